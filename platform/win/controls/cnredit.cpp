// In-place editing in the container: one edit per container at a time, in a
// multi-line edit window (class 10) that is the container's child and owned
// by it, so that the keys it does not use go on to the container. An edit
// whose end notifications are on their way is no longer the open one: the
// owner may open its next edit meanwhile, which it hears begin once that
// end is over. The owner hears an edit begin before its window takes the
// focus, and the begins of edits opened one after another come one after
// another, however many the owner ends again at once.
#include "win/controls/cnredit.hpp"

#include "win/controls/controls.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace nexa::win {
namespace {

struct EditSession {
  HWND edit = 0;
  CNREDITDATA block{};   // as sent with the notifications
  EditTarget target;     // what the edited text lives in
  std::string original;  // the text when the edit opened
  bool begun = false;    // CN_BEGINEDIT sent
};

// A container's edits: the open one, whether an earlier one's end
// notifications are on their way, and whether the owner is being told that
// edits begin (beginEdits).
struct EditState {
  std::optional<EditSession> open;
  bool ending = false;
  bool beginning = false;
};

// The edits of every container by its window.
PerWindowState<EditState>& sessions()
{
  static auto* store = new PerWindowState<EditState>;  // never freed: containers of any thread
  return *store;
}

MRESULT notify(HWND container, ULONG code, MPARAM mp2)
{
  const HWND owner = WinQueryWindow(container, QW_OWNER);
  if (!owner)
    return 0;
  return WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(container, QWS_ID) | (code << 16), mp2);
}

// The edit window has a border, and the multi-line edit keeps its text a
// pixel inside it.
LONG editMargin()
{
  return WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER) + 1;
}

// The virtual key of a WM_CHAR, 0 for none.
ULONG virtualKeyOf(MPARAM mp1, MPARAM mp2)
{
  return (mp1 & KC_VIRTUALKEY) ? (mp2 >> 16) & 0xFFFFu : 0;
}

// The room the edit window needs round its text: the edit's own margin on
// each side, and a character's room for the cursor after the last one.
LONG editRoom(HWND edit)
{
  return 2 * editMargin() + textWidth(edit, "n");
}

// Widens the edit window so that the whole text shows, as far as the
// container's right edge.
void fitToText(HWND edit)
{
  SWP place{};
  RECTL container{};
  if (!WinQueryWindowPos(edit, &place) || !WinQueryWindowRect(WinQueryWindow(edit, QW_PARENT), &container))
    return;
  const LONG wanted = std::min(textWidth(edit, windowText(edit)) + editRoom(edit), container.xRight - place.x);
  if (wanted > place.cx)
    WinSetWindowPos(edit, 0, 0, 0, wanted, place.cy, SWP_SIZE);
}

// The edit window's procedure in front of the multi-line edit's own: F1
// (down; its release is swallowed) asks for help on the record edited
// (CN_HELP), not on the cursored one. Enter, Tab and Shift+Tab end the
// edit as CM_CLOSEEDIT does, and Esc ends it leaving the text as it was;
// none reaches the text (the window is a multi-line edit, which would take
// Enter and Tab as characters). What the user types widens the window as
// the text grows.
MRESULT editProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  const ULONG key = msg == WM_CHAR ? virtualKeyOf(mp1, mp2) : 0;
  if (key == VK_NEWLINE || key == VK_ENTER || key == VK_TAB || key == VK_BACKTAB || key == VK_ESC) {
    if (!(mp1 & KC_KEYUP))
      closeContainerEdit(WinQueryWindow(hwnd, QW_PARENT), key != VK_ESC);
    return TRUE;
  }
  // WM_HELP: F1 in a frame with help, translated.
  if (key == VK_F1 || msg == WM_HELP) {
    if (msg == WM_HELP || !(mp1 & KC_KEYUP)) {
      // An edit that is ending names none: its record may be gone.
      const HWND container = WinQueryWindow(hwnd, QW_PARENT);
      const PMINIRECORDCORE record = sessions().read(container, [hwnd](const EditState* s) {
        return s && s->open && s->open->edit == hwnd ? s->open->block.pRecord : nullptr;
      });
      notify(container, CN_HELP, reinterpret_cast<MPARAM>(record));
    }
    return TRUE;
  }
  const MRESULT reply = mleProc(hwnd, msg, mp1, mp2);
  if (msg == WM_CHAR && WinIsWindow(0, hwnd))
    fitToText(hwnd);
  return reply;
}

// Where the edit window goes over a text (the container's coordinates): its
// border and margin round the text, as high as a line. A text at the edge
// of what shows it (the rows' part of a split window for a record, else the
// container) moves it inside, so that its border shows whole: a row that
// scrolled partly under the headings is edited below them.
RECTL editArea(HWND container, const EditTarget& target)
{
  const RECTL& text = target.area;
  const LONG margin = editMargin();
  FONTMETRICS metrics{};
  if (HPS hps = WinGetPS(container)) {
    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    WinReleasePS(hps);
  }
  RECTL a{text.xLeft - margin, 0, text.xRight + margin, text.yTop + margin};
  a.yBottom = std::min(text.yBottom - margin, a.yTop - metrics.lMaxBaselineExt - 2 * margin);
  RECTL inside = target.shownIn;
  if (inside.xRight <= inside.xLeft || inside.yTop <= inside.yBottom)
    WinQueryWindowRect(container, &inside);
  const LONG up = std::max<LONG>(inside.yBottom - a.yBottom, std::min<LONG>(inside.yTop - a.yTop, 0));
  const LONG right = std::max<LONG>(inside.xLeft - a.xLeft, 0);
  return {a.xLeft + right, a.yBottom + up, a.xRight + right, a.yTop + up};
}

// An edit window goes; the focus it had goes back to the container.
void dropEditWindow(HWND container, HWND edit)
{
  const bool focused = WinQueryFocus(HWND_DESKTOP) == edit;
  WinDestroyWindow(edit);
  if (focused && WinIsWindow(0, container))
    WinSetFocus(HWND_DESKTOP, container);
}

// Whether `edit` is the window of the container's open edit still.
bool isOpenEdit(HWND container, HWND edit)
{
  return sessions().read(container, [edit](const EditState* s) { return s && s->open && s->open->edit == edit; });
}

// An edit the owner opened as another ended, or as it heard one begin, and
// has not heard begin: its block and window.
using Unbegun = std::pair<CNREDITDATA, HWND>;

// That edit, marked begun, once nothing of the container's edits is on its
// way.
std::optional<Unbegun> nextToBegin(HWND container)
{
  return sessions().read(container, [](EditState* s) -> std::optional<Unbegun> {
    if (!s || !s->open || s->open->begun || s->ending || s->beginning)
      return std::nullopt;
    s->open->begun = true;
    return Unbegun(s->open->block, s->open->edit);
  });
}

// That edit goes without a word: the owner raised out of what it was told.
void dropUnheard(HWND container)
{
  HWND unheard = 0;
  sessions().read(container, [&](EditState* s) {
    if (s && s->open && !s->open->begun) {
      unheard = s->open->edit;
      s->open.reset();
    }
  });
  if (unheard)
    dropEditWindow(container, unheard);
}

// The end of an edit, from the moment it is no longer the open one: its
// window goes, and an edit the owner opened meanwhile begins. An exception
// from the owner ends it too, and then the edit opened meanwhile, of which
// the owner has not heard, goes as well.
class SessionEnd {
public:
  SessionEnd(HWND container, HWND edit) : container(container), edit(edit) {}
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;
  ~SessionEnd()
  {
    if (!finished)
      finish();
  }

  // Answers the edit opened meanwhile, to begin now, unless the owner is
  // being told of begins already (beginEdits goes on with it).
  std::optional<Unbegun> finish()
  {
    finished = true;
    const bool thrown = std::uncaught_exceptions() > exceptions;
    dropEditWindow(container, edit);
    sessions().read(container, [](EditState* s) {
      if (s)
        s->ending = false;
    });
    if (thrown)
      dropUnheard(container);
    if (WinIsWindow(0, container))
      WinInvalidateRect(container, nullptr, FALSE);
    return thrown ? std::nullopt : nextToBegin(container);
  }

private:
  HWND container;
  HWND edit;
  bool finished = false;
  const int exceptions = std::uncaught_exceptions();
};

// Tells the owner that the edit began, then gives its window the focus, so
// that what the owner does as its own windows lose the focus comes after
// the begin. Each edit the owner opens meanwhile (as it ends this one
// again, say) begins here after it, in turn and not a call deeper: an
// owner that ends edit after edit as it hears each begin does not nest. An
// exception from the owner ends the telling, and an edit opened meanwhile,
// of which the owner has not heard, goes as well.
void beginEdits(HWND container, Unbegun edit)
{
  class Telling {
  public:
    explicit Telling(HWND container) : container(container) { sessions().at(container)->beginning = true; }
    Telling(const Telling&) = delete;
    Telling& operator=(const Telling&) = delete;
    ~Telling()
    {
      sessions().read(container, [](EditState* s) {
        if (s)
          s->beginning = false;
      });
      if (std::uncaught_exceptions() > exceptions)
        dropUnheard(container);
    }

  private:
    HWND container;
    const int exceptions = std::uncaught_exceptions();
  };
  for (std::optional<Unbegun> next = edit; next; next = nextToBegin(container)) {
    auto& [block, window] = *next;
    {
      const Telling telling(container);
      notify(container, CN_BEGINEDIT, reinterpret_cast<MPARAM>(&block));
      if (isOpenEdit(container, window))
        WinSetFocus(HWND_DESKTOP, window);
    }
  }
}

}  // namespace

bool isContainerEditOpen(HWND container)
{
  return sessions().read(container, [](const EditState* s) { return s && s->open; });
}

std::optional<EditTarget> openEditTarget(HWND container)
{
  return sessions().read(container, [](const EditState* s) {
    return s && s->open ? std::optional<EditTarget>(s->open->target) : std::nullopt;
  });
}

MRESULT openContainerEdit(HWND container, const CNREDITDATA& request, const EditTarget& target)
{
  if (!WinIsWindow(0, container))
    return 0;
  if (isContainerEditOpen(container))
    return refuse(0, PMERR_INVALID_PARAMETER);  // the owner opened another as it heard of the last one's end
  EditSession session;
  session.target = target;
  session.block = request;
  session.block.cb = sizeof(CNREDITDATA);
  session.block.ppszText = target.text;
  session.original = *target.text ? *target.text : "";
  session.block.cbText = static_cast<ULONG>(session.original.size() + 1);
  const RECTL a = editArea(container, target);
  session.edit = WinCreateWindow(container, WC_MLE, session.original.c_str(), WS_VISIBLE | MLS_BORDER, a.xLeft,
                                 a.yBottom, a.xRight - a.xLeft, a.yTop - a.yBottom, container, HWND_TOP,
                                 CNRID_EDIT, nullptr, nullptr);
  if (!session.edit)
    return 0;
  WinSubclassWindow(session.edit, editProc);
  fitToText(session.edit);
  // Opened as another edit's end notifications are on their way, or as the
  // owner hears an edit begin, it begins once that is over: its window
  // takes the focus at once, and should the owner end it meanwhile, it did
  // not open.
  const auto state = sessions().at(container);
  session.begun = !state->ending && !state->beginning;
  state->open = session;
  // Typing replaces the whole text.
  WinSendMsg(session.edit, MLM_SETSEL, 0, session.original.size());
  if (session.begun) {
    beginEdits(container, Unbegun(session.block, session.edit));
    // The owner may have ended it as it heard it begin, or as its window
    // took the focus: without an edit open now, none opened.
    return isContainerEditOpen(container) ? TRUE : refuse(0, PMERR_INVALID_PARAMETER);
  }
  WinSetFocus(HWND_DESKTOP, session.edit);
  return isOpenEdit(container, session.edit) ? TRUE : refuse(0, PMERR_INVALID_PARAMETER);
}

MRESULT closeContainerEdit(HWND container, bool keepText)
{
  std::optional<EditSession> taken;
  sessions().read(container, [&](EditState* s) {
    if (!s || !s->open)
      return;
    taken = std::move(s->open);
    s->open.reset();
    if (taken->begun)
      s->ending = true;
  });
  if (!taken)
    return TRUE;
  if (!taken->begun) {
    // Opened as another edit ended, and ended before its owner heard that
    // it began: it goes without a word.
    dropEditWindow(container, taken->edit);
    return TRUE;
  }
  const EditSession& session = *taken;
  SessionEnd end(container, session.edit);
  CNREDITDATA block = session.block;
  std::string text;
  bool roomMade = false;
  if (!keepText && WinIsWindow(0, session.edit))
    WinSetWindowText(session.edit, session.original.c_str());  // the end names the text kept
  if (keepText && WinIsWindow(0, session.edit)) {
    text = windowText(session.edit);
    if (text != session.original) {
      block.cbText = static_cast<ULONG>(text.size() + 1);
      // The owner makes room for exactly cbText bytes and answers TRUE.
      roomMade = notify(container, CN_REALLOCTEXT, reinterpret_cast<MPARAM>(&block));
    }
  }
  // The owner may have taken the record or the column the text lives in
  // out as it made room: the text goes only into what is still held,
  // through the pointer as it now is, and the end names nothing taken out.
  const EditTarget held = heldPartOf(container, session.target);
  if (roomMade && held.text && *held.text)
    std::memcpy(*held.text, text.c_str(), text.size() + 1);  // the size asked for, whatever the owner wrote back
  if (held.text != session.target.text)
    block.ppszText = nullptr;
  if (held.record != session.target.record)
    block.pRecord = nullptr;
  if (held.column != session.target.column)
    block.pFieldInfo = nullptr;
  notify(container, CN_ENDEDIT, reinterpret_cast<MPARAM>(&block));
  if (auto next = end.finish())
    beginEdits(container, *next);
  return TRUE;
}

void containerFocused(HWND container, HWND from)
{
  const bool leftBehind = sessions().read(container, [from](const EditState* s) {
    return s && s->open && s->open->begun && s->open->edit != from && !s->ending && !s->beginning;
  });
  if (leftBehind && WinQueryFocus(HWND_DESKTOP) == container)
    closeContainerEdit(container);
}

void forgetContainerEdit(HWND container)
{
  sessions().erase(container);
}

}  // namespace nexa::win
