// The standard file and font dialogs. Their windows and the scripted user's
// choices live in the window system, where the simulation reads and queues
// them; the module "qwctls" (platform/modules/qwctls) is their door.
#ifndef NEXA_WIN_STDDLG_HPP
#define NEXA_WIN_STDDLG_HPP

#include <nexa/sim.h>
#include <nexa/win.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nexa::stddlg {

HWND fileDialog(HWND parent, HWND owner, PFILEDLG record);
MRESULT defaultFileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL freeFileDialogList(PSZ* list);
// Frees a list of names that the dialog set in the record (with Apply)
// when the record still holds it; true when it did.
bool dropChosenList(FILEDLG& record, PSZ* list);
HWND fontDialog(HWND parent, HWND owner, PFONTDLG record);
MRESULT defaultFontDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- What the two dialogs share (stddlg.cpp) ----------------------------------

// A dialog that is up: its kind, where its call is recorded, the session
// the scripted user is pressing a button of (while that press lasts), where
// a file dialog is, and what a font dialog opened with.
struct Dialog {
  bool font = false;
  size_t call = 0;
  std::optional<nexa::sim::FileDialogSession> fileChoice;
  std::optional<nexa::sim::FontDialogSession> fontChoice;
  std::string folder;   // a file dialog's folder, "C:\DATA\" (ending with the backslash)
  std::string pattern;  // and the pattern of the files it lists, "*.TXT"
  std::string start;    // the folder the record names: a drive chosen opens it on its drive
  bool refusing = false;  // a message box about a name is up
  PSZ* chosenList = nullptr;  // the list of names Apply set in the record, the dialog's to free
  std::string openedFace, openedSize;  // a font dialog's fields as it opened (Reset)
  USHORT openedEmphasis = 0;
};

// The dialog's entry (a copy); none once it has ended.
std::optional<Dialog> dialogOf(HWND hwnd);
// Changes the dialog's entry; false when it has none.
bool changeDialog(HWND hwnd, const std::function<void(Dialog&)>& change);
// The entry of a dialog being made, and the end of one: its entry, taken out.
void enterDialog(HWND hwnd, Dialog dialog);
std::optional<Dialog> takeDialog(HWND hwnd);

// The record of a call (nexa/sim.h), and what the dialog of call `call`
// sent: FDM_FILTER and FDM_VALIDATE with their answers.
size_t recordCall(nexa::sim::FileDialogCall call);
size_t recordCall(nexa::sim::FontDialogCall call);
void noteFiltered(size_t call, const std::string& name, bool listed);
void noteValidated(size_t call, const std::string& name, bool valid);

// The dialog's item of the id, or 0 (a custom template may leave any out),
// found without an error set.
HWND itemOf(HWND dialog, USHORT id);

std::string text(PCSZ value);
// Copies text into a buffer of `size` bytes, cut so that its zero fits.
void copyCut(PSZ buffer, size_t size, const std::string& value);
// A window's text, and an entry field's text set and selected whole.
std::string windowText(HWND hwnd);
void setFieldText(HWND field, const std::string& value);
// The focus goes to an entry field, its text selected, to be typed over.
void focusField(HWND field);
// The text of a list box's item.
std::string itemText(HWND list, LONG index);

// How a dialog's frame is made: from the template when it is custom, else
// as a frame of `cx` by `cy` whose items `addItems` adds.
struct FrameSpec {
  HWND parent = 0, owner = 0;
  USHORT id = 0;  // a standard frame's
  std::string title;
  bool custom = false;
  HMODULE module = 0;
  USHORT templateId = 0;
  bool centre = false;
  SHORT x = 0, y = 0;
  LONG cx = 0, cy = 0;
  PVOID record = nullptr;
  PFNWP proc = nullptr;
};

// Whether the module takes the record: not when a failure of `call` is
// injected, nor (PMERR_INVALID_PARAMETER) a record of another size.
bool takesRecord(const char* call, bool rightSize);

// The frame for a file or font record; `customBit` and `centreBit` are its
// kind's FDS_ or FNTS_ bits, `id` its FDID_DIALOG or FNID_DIALOG.
template <class Record>
FrameSpec frameFor(HWND parent, HWND owner, Record& record, USHORT id, ULONG customBit, ULONG centreBit,
                   const char* defaultTitle, LONG cx, LONG cy, PFNWP defaultProcedure)
{
  FrameSpec spec;
  spec.parent = parent;
  spec.owner = owner;
  spec.id = id;
  spec.title = record.pszTitle ? record.pszTitle : defaultTitle;
  spec.custom = record.fl & customBit;
  spec.module = record.hMod;
  spec.templateId = record.usDlgId;
  spec.centre = record.fl & centreBit;
  spec.x = record.x, spec.y = record.y;
  spec.cx = cx, spec.cy = cy;
  spec.record = &record;
  spec.proc = record.pfnDlgProc ? record.pfnDlgProc : defaultProcedure;
  return spec;
}

// The items of a dialog being made, each behind those made before it, so
// that the order they are made in is the order Tab takes; each begins a
// group of the arrow keys unless it joins the one before.
class Items {
public:
  explicit Items(HWND dialog);
  // An item owned by the dialog, `left` and `top` from the top left corner
  // of the area inside the border and the title bar.
  HWND add(PCSZ windowClass, const std::string& text, ULONG style, LONG left, LONG top, LONG cx,
           LONG cy, USHORT id = 0, bool joinsGroup = false);
  // A label with a mnemonic ("File ~name:"), for the item made after it.
  HWND label(const std::string& text, LONG left, LONG top, LONG cx);
  // A push button after OK and Cancel: its id, its text with a mnemonic
  // and its BS_ style.
  struct Button {
    USHORT id;
    PCSZ text;
    ULONG style = 0;
  };
  // The Help button: a BS_HELP push button that leaves the focus where it
  // is at a press of the pointer, so that help is asked on that item.
  static Button helpButton(USHORT id) { return {id, "~Help", BS_HELP | BS_NOPOINTERFOCUS}; }
  // The OK and Cancel push buttons along the bottom, then `more`; OK is the
  // default.
  void buttons(PCSZ okText, const std::vector<Button>& more = {});
  HWND dialogWindow() const { return dialog; }
  LONG width() const { return inside.xRight - inside.xLeft; }
  LONG height() const { return inside.yTop - inside.yBottom; }

  static constexpr LONG margin = 8;
  static constexpr LONG lineHeight = 18;
  static constexpr LONG fieldHeight = 22;
  static constexpr LONG buttonHeight = 26;

private:
  HWND dialog;
  RECTL inside{};
};

// The hidden dialog frame, with the record in word 0 and the record's
// procedure; its items are added (and filled) before that procedure is
// installed. 0 when it cannot be made.
HWND makeDialog(const FrameSpec& spec, const std::function<void(Items&)>& addItems);

// What a dialog's default processing does for its kind.
struct Kind {
  void (*ok)(HWND dialog);      // OK pressed: end the dialog, or leave it up
  void (*cancel)(HWND dialog);  // ends the dialog
  void (*control)(HWND dialog, USHORT id, USHORT code);  // an item's notice
  // Another button of the dialog pressed (Apply, Reset); a command of an
  // id the dialog has no item of does nothing.
  void (*command)(HWND dialog, USHORT id);
};
MRESULT defaultProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const Kind& kind);

// Shows the dialog and gives it the focus; a modal one then runs its modal
// loop, playing the scripted user's sessions when it has nothing to read,
// until it has ended.
void runDialog(HWND dialog, bool modal);

}  // namespace nexa::stddlg

#endif
