// What the standard file and font dialogs share (filedlg.cpp, fontdlg.cpp).
//
// A dialog is a frame whose window word 0 holds the caller's record and
// whose procedure is the record's, with items of the predefined classes that
// a person works from the keyboard as in any dialog. A modal dialog runs the
// modal loop of dialogs: when it has nothing to read, the scripted user's
// modal steps run, then the next of its sessions (nexa/sim.h
// queueFileDialogSession, queueFontDialogSession), one per press of OK,
// Cancel or Apply; with neither keys nor sessions left it is cancelled.
#include "win/stddlg.hpp"

#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace nexa::stddlg {

namespace {

using nexa::sim::FileDialogCall;
using nexa::sim::FileDialogSession;
using nexa::sim::FontDialogCall;
using nexa::sim::FontDialogSession;

struct State {
  std::mutex mutex;
  std::deque<FileDialogSession> fileSessions;
  std::deque<FontDialogSession> fontSessions;
  std::vector<FileDialogCall> fileCalls;
  std::vector<FontDialogCall> fontCalls;
  std::map<HWND, Dialog> dialogs;
};

State& state()
{
  static auto* shared = new State;  // lives as long as the process
  return *shared;
}

bool inside(HWND window, HWND dialog)
{
  for (HWND w = window; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT))
    if (w == dialog)
      return true;
  return false;
}

// Whether the focus is the dialog's: the dialog's, one of its items' or of
// a part an item owns (a drop-down list). A key passed on from a window
// the dialog itself owns (a message box) is not the dialog's.
bool holdsFocus(HWND dialog)
{
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (inside(focus, dialog))
    return true;
  const HWND owner = focus ? WinQueryWindow(focus, QW_OWNER) : 0;
  return owner && owner != dialog && inside(owner, dialog);
}

// Plays the scripted user's next session on the dialog: one press of OK,
// Cancel or Apply, whose choice the dialog's OK and Apply read while the
// press lasts; with no session left, Cancel. Answers false when the dialog
// has ended.
bool playNextSession(HWND dialog)
{
  bool font = false, session = false;
  ULONG button = DID_CANCEL;
  const auto pressed = [&button](const auto& choice, ULONG apply) {
    button = choice.apply ? apply : choice.ok ? DID_OK : DID_CANCEL;
  };
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.dialogs.find(dialog);
    if (found == s.dialogs.end())
      return false;
    Dialog& up = found->second;
    font = up.font;
    if (font && !s.fontSessions.empty()) {
      up.fontChoice = s.fontSessions.front();
      s.fontSessions.pop_front();
      session = true;
      pressed(*up.fontChoice, FNID_APPLY);
    } else if (!font && !s.fileSessions.empty()) {
      up.fileChoice = s.fileSessions.front();
      s.fileSessions.pop_front();
      session = true;
      pressed(*up.fileChoice, FDID_APPLY);
    }
  }
  WinSendMsg(dialog, WM_COMMAND, button, CMDSRC_PUSHBUTTON);
  if (!session) {
    if (dialogOf(dialog))
      WinDestroyWindow(dialog);  // a procedure that keeps a cancelled dialog up
    return false;
  }
  return changeDialog(dialog, [](Dialog& up) {
    up.fileChoice.reset();
    up.fontChoice.reset();
  });
}

// A dialog destroyed before it ended (with its owner, say) ends cancelled,
// with no list of names that an Apply left.
void forget(HWND dialog)
{
  std::optional<Dialog> ended = takeDialog(dialog);
  void* record = ended ? WinQueryWindowPtr(dialog, QWL_USER) : nullptr;
  if (!record)
    return;
  if (ended->font) {
    static_cast<PFONTDLG>(record)->lReturn = DID_CANCEL;
    return;
  }
  auto* file = static_cast<PFILEDLG>(record);
  file->lReturn = DID_CANCEL;
  if (dropChosenList(*file, ended->chosenList))
    file->ulFQFCount = 0;
}

}  // namespace

std::optional<Dialog> dialogOf(HWND hwnd)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto found = s.dialogs.find(hwnd);
  if (found == s.dialogs.end())
    return std::nullopt;
  return found->second;
}

bool changeDialog(HWND hwnd, const std::function<void(Dialog&)>& change)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto found = s.dialogs.find(hwnd);
  if (found == s.dialogs.end())
    return false;
  change(found->second);
  return true;
}

void enterDialog(HWND hwnd, Dialog dialog)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.dialogs[hwnd] = std::move(dialog);
}

std::optional<Dialog> takeDialog(HWND hwnd)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto found = s.dialogs.find(hwnd);
  if (found == s.dialogs.end())
    return std::nullopt;
  Dialog taken = std::move(found->second);
  s.dialogs.erase(found);
  return taken;
}

size_t recordCall(FileDialogCall call)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.fileCalls.push_back(std::move(call));
  return s.fileCalls.size() - 1;
}

size_t recordCall(FontDialogCall call)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.fontCalls.push_back(std::move(call));
  return s.fontCalls.size() - 1;
}

void noteFiltered(size_t call, const std::string& name, bool listed)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (call < s.fileCalls.size())
    s.fileCalls[call].filtered.emplace_back(name, listed);
}

void noteValidated(size_t call, const std::string& name, bool valid)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (call < s.fileCalls.size())
    s.fileCalls[call].validated.emplace_back(name, valid);
}

HWND itemOf(HWND dialog, USHORT id)
{
  for (HWND child = WinQueryWindow(dialog, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
    if (WinQueryWindowUShort(child, QWS_ID) == id)
      return child;
  return 0;
}

std::string text(PCSZ value)
{
  return value ? value : "";
}

void copyCut(PSZ buffer, size_t size, const std::string& value)
{
  if (!buffer || size == 0)
    return;
  const size_t n = std::min(value.size(), size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
}

std::string windowText(HWND hwnd)
{
  const LONG length = hwnd ? WinQueryWindowTextLength(hwnd) : 0;
  if (length <= 0)
    return {};
  std::string value(static_cast<size_t>(length) + 1, '\0');
  value.resize(static_cast<size_t>(WinQueryWindowText(hwnd, length + 1, value.data())));
  return value;
}

namespace {

void selectAll(HWND field)
{
  WinSendMsg(field, EM_SETSEL, static_cast<MPARAM>(0xFFFFu) << 16, 0);
}

}  // namespace

void setFieldText(HWND field, const std::string& value)
{
  if (!field)
    return;
  WinSetWindowText(field, value.c_str());
  selectAll(field);
}

void focusField(HWND field)
{
  if (!field)
    return;
  WinSetFocus(HWND_DESKTOP, field);
  selectAll(field);
}

std::string itemText(HWND list, LONG index)
{
  if (!list || index < 0)
    return {};
  const auto length = static_cast<ULONG>(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, index, 0));
  std::string value(length + 1, '\0');
  WinSendMsg(list, LM_QUERYITEMTEXT, static_cast<MPARAM>(index) | ((length + 1) << 16),
             reinterpret_cast<MPARAM>(value.data()));
  value.resize(length);
  return value;
}

bool takesRecord(const char* call, bool rightSize)
{
  if (nexa::win::injectedFailure(call))
    return false;
  if (!rightSize)
    nexa::win::fail(PMERR_INVALID_PARAMETER);
  return rightSize;
}

Items::Items(HWND dialog) : dialog(dialog)
{
  WinQueryWindowRect(dialog, &inside);
  WinCalcFrameRect(dialog, &inside, TRUE);
}

HWND Items::add(PCSZ windowClass, const std::string& text, ULONG style, LONG left, LONG top,
                LONG cx, LONG cy, USHORT id, bool joinsGroup)
{
  style |= WS_VISIBLE | (joinsGroup ? 0 : WS_GROUP);
  return WinCreateWindow(dialog, windowClass, text.c_str(), style, inside.xLeft + left,
                         inside.yTop - top - cy, cx, cy, dialog, HWND_BOTTOM, id, nullptr, nullptr);
}

HWND Items::label(const std::string& text, LONG left, LONG top, LONG cx)
{
  return add(WC_STATIC, text, SS_TEXT | DT_MNEMONIC | DT_VCENTER, left, top, cx, lineHeight);
}

void Items::buttons(PCSZ okText, const std::vector<Button>& more)
{
  std::vector<Button> row{{DID_OK, okText ? okText : "~OK", BS_DEFAULT}, {DID_CANCEL, "~Cancel"}};
  row.insert(row.end(), more.begin(), more.end());
  const auto count = static_cast<LONG>(row.size());
  const LONG buttonWidth = std::min<LONG>(80, (width() - (count + 1) * margin) / count);
  const LONG top = height() - margin - buttonHeight;
  for (LONG i = 0; i < count; ++i)
    add(WC_BUTTON, row[i].text, BS_PUSHBUTTON | WS_TABSTOP | row[i].style, margin + i * (margin + buttonWidth),
        top, buttonWidth, buttonHeight, row[i].id, i > 0);
}

HWND makeDialog(const FrameSpec& spec, const std::function<void(Items&)>& addItems)
{
  HWND dialog = 0;
  if (spec.custom) {
    dialog = WinLoadDlg(spec.parent, spec.owner, nullptr, spec.module, spec.templateId, nullptr);
    if (!dialog)
      return 0;
    if (!spec.title.empty())
      WinSetWindowText(dialog, spec.title.c_str());
  } else {
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU, 0, 0};
    dialog = WinCreateWindow(spec.parent, WC_FRAME, spec.title.c_str(), FS_DLGBORDER, 0, 0, spec.cx,
                             spec.cy, spec.owner, HWND_TOP, spec.id, &data, nullptr);
    if (!dialog)
      return 0;
    // A dialog box: Esc cancels it also while no modal loop runs for it.
    WinSetWindowUShort(dialog, QWS_FLAGS,
                       static_cast<USHORT>(WinQueryWindowUShort(dialog, QWS_FLAGS) | FF_DIALOGBOX));
    // The items' notices of their start reach the frame, not the record's
    // procedure, which hears of the dialog first at WM_INITDLG.
    WinSetWindowPtr(dialog, QWL_USER, spec.record);
    Items items(dialog);
    addItems(items);
  }
  SWP size{};
  WinQueryWindowPos(dialog, &size);
  LONG left = spec.x, bottom = spec.y;
  if (spec.centre) {
    RECTL area{};
    WinQueryWindowRect(spec.parent ? spec.parent : HWND_DESKTOP, &area);
    left = (area.xRight - size.cx) / 2;
    bottom = (area.yTop - size.cy) / 2;
  }
  WinSetWindowPos(dialog, HWND_TOP, left, bottom, 0, 0, SWP_MOVE);
  WinSetWindowPtr(dialog, QWL_USER, spec.record);
  WinSubclassWindow(dialog, spec.proc);
  return dialog;
}

MRESULT defaultProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const Kind& kind)
{
  switch (msg) {
    case WM_COMMAND: {
      const auto id = static_cast<USHORT>(mp1 & 0xFFFFu);
      if (id == DID_OK)
        kind.ok(hwnd);
      else if (id == DID_CANCEL)
        kind.cancel(hwnd);
      else if (id != 0 && itemOf(hwnd, id))
        kind.command(hwnd, id);
      return 0;
    }
    case WM_CLOSE:
      kind.cancel(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((mp1 & 0xFFFFu) == SC_CLOSE) {
        kind.cancel(hwnd);
        return 0;
      }
      break;
    case WM_INITDLG:
      return FALSE;
    case WM_DESTROY:
      forget(hwnd);
      break;
    case WM_CONTROL:
      kind.control(hwnd, static_cast<USHORT>(mp1 & 0xFFFFu), static_cast<USHORT>((mp1 >> 16) & 0xFFFFu));
      return 0;
    case WM_CHAR:
      // The keys its items did not use are the dialog's, as any dialog's;
      // none goes on to the window below it.
      if (holdsFocus(hwnd))
        nexa::win::dialogKeys(hwnd, mp1, mp2);
      return TRUE;
    case FDM_FILTER:
    case FDM_VALIDATE:
      return TRUE;
    default:
      break;
  }
  PFNWP classProc = nullptr;
  {
    auto locked = nexa::win::lockWindow(hwnd);
    if (!locked)
      return 0;
    classProc = locked.window->wclass->proc;
  }
  return classProc(hwnd, msg, mp1, mp2);
}

void runDialog(HWND dialog, bool modal)
{
  if (!modal) {
    WinShowWindow(dialog, TRUE);
    WinSetFocus(HWND_DESKTOP, dialog);
    return;
  }
  nexa::win::runModalLoop(dialog, [](HWND up) {
    if (!playNextSession(up) && WinIsWindow(0, up))
      WinDestroyWindow(up);  // ended, or kept up by its procedure with no session left
    return true;
  });
}

}  // namespace nexa::stddlg

namespace nexa::sim {

using nexa::stddlg::state;

void queueFileDialogSession(FileDialogSession session)
{
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.fileSessions.push_back(std::move(session));
}

void queueFontDialogSession(FontDialogSession session)
{
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.fontSessions.push_back(std::move(session));
}

void clearDialogSessions()
{
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.fileSessions.clear();
  s.fontSessions.clear();
}

void endModelessDialog(HWND dialog)
{
  while (WinIsWindow(0, dialog) && nexa::stddlg::playNextSession(dialog)) {
  }
}

std::vector<FileDialogCall> fileDialogCalls()
{
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.fileCalls;
}

std::vector<FontDialogCall> fontDialogCalls()
{
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.fontCalls;
}

void clearDialogCalls()
{
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.fileCalls.clear();
  s.fontCalls.clear();
}

}  // namespace nexa::sim
