// Dialogs: windows made from dialog templates, their default processing and
// their modal loop, and the keys of a dialog and of a frame: the keyboard
// moves the focus among the items, chooses by mnemonic, presses the default
// button and cancels. The loop and the result live in the frame's words: a
// dialog to be run or dismissed is a frame.
#include "kernel/modules.hpp"
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/sim.h>
#include <nexa/templates.h>

#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace nexa::win;

namespace {

// One window of a template, its children after it.
struct DialogWindow {
  ULONG style = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  USHORT id = 0;
  std::string windowClass;
  std::string text;
  std::vector<DialogWindow> children;
};

// Reads a window of the template and its children; `level` counts from 1 for
// the outermost window.
bool parseWindow(const BYTE* data, ULONG size, ULONG& at, DialogWindow& window, int level)
{
  using namespace nexa::templates;
  DialogWindowRecord record{};
  if (level > maxLevels || !readRecord(data, size, at, record))
    return false;
  if (size - at < ULONG(record.classLength) + record.textLength)
    return false;
  window.style = record.style;
  window.x = record.x, window.y = record.y, window.cx = record.cx, window.cy = record.cy;
  window.id = record.id;
  window.windowClass.assign(reinterpret_cast<const char*>(data + at), record.classLength);
  at += record.classLength;
  window.text.assign(reinterpret_cast<const char*>(data + at), record.textLength);
  at += record.textLength;
  // The children a record claims must fit in what is left before any is made.
  if (!fitsRecords(size, at, record.children, sizeof(DialogWindowRecord)))
    return false;
  window.children.reserve(record.children);
  for (USHORT n = 0; n < record.children; ++n)
    if (!parseWindow(data, size, at, window.children.emplace_back(), level + 1))
      return false;
  return true;
}

// The class argument of a template's class: "#n" names predefined class n.
PCSZ classArgument(const std::string& name)
{
  if (name.size() > 1 && name[0] == '#') {
    const char* end = name.data() + name.size();
    unsigned long number = 0;
    auto [stop, error] = std::from_chars(name.data() + 1, end, number);
    if (error == std::errc() && stop == end && number <= 0xFFFF)
      return WC_PREDEFINED(number);
  }
  return name.c_str();
}

bool makeChildren(HWND parent, HWND owner, const std::vector<DialogWindow>& children)
{
  for (const DialogWindow& child : children) {
    HWND made = WinCreateWindow(parent, classArgument(child.windowClass), child.text.c_str(),
                                child.style, child.x, child.y, child.cx, child.cy, owner,
                                HWND_BOTTOM, child.id, nullptr, nullptr);
    if (!made || !makeChildren(made, owner, child.children))
      return false;
  }
  return true;
}

// The windows whose modal loops run on this thread, innermost last.
thread_local std::vector<HWND> modalLoopWindows;

struct ModalLoopMark {
  explicit ModalLoopMark(HWND hwnd) { modalLoopWindows.push_back(hwnd); }
  ~ModalLoopMark() { modalLoopWindows.pop_back(); }
  ModalLoopMark(const ModalLoopMark&) = delete;
  ModalLoopMark& operator=(const ModalLoopMark&) = delete;
};

void setFrameFlags(HWND hwnd, USHORT on, USHORT off)
{
  const USHORT flags = WinQueryWindowUShort(hwnd, QWS_FLAGS);
  WinSetWindowUShort(hwnd, QWS_FLAGS, static_cast<USHORT>((flags & ~off) | on));
}

// ---- The keyboard in a dialog --------------------------------------------

ULONG dialogCode(HWND hwnd)
{
  return static_cast<ULONG>(WinSendMsg(hwnd, WM_QUERYDLGCODE, 0, 0));
}

// The keyboard brings the focus to an item: a radio button is chosen as
// the cursor reaches it (unless BS_NOCURSORSELECT), as on a canvas.
void reachItem(HWND item)
{
  if ((dialogCode(item) & DLGC_RADIOBUTTON) && !(WinQueryWindowULong(item, QWL_STYLE) & BS_NOCURSORSELECT))
    WinSendMsg(item, BM_CLICK, TRUE, 0);
  WinSetFocus(HWND_DESKTOP, item);
}

// The first window inside `window` (its children first, then theirs) that
// passes the test.
template <class Test>
HWND findInside(HWND window, Test test)
{
  for (HWND child = WinQueryWindow(window, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
    if (test(child))
      return child;
  for (HWND child = WinQueryWindow(window, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
    if (HWND deeper = findInside(child, test))
      return deeper;
  return 0;
}

// The window whose mnemonic the character is, a label or an item.
HWND mnemonicOwner(HWND dialog, MPARAM character)
{
  return findInside(dialog, [character](HWND w) { return WinSendMsg(w, WM_MATCHMNEMONIC, character, 0) != 0; });
}

// The item a label names: the window after it among its siblings (other
// labels passed over), or for a radio group the group's tab item; none when
// that item is hidden or disabled.
HWND labelledItem(HWND label)
{
  HWND next = WinQueryWindow(label, QW_NEXT);
  while (next && (dialogCode(next) & DLGC_STATIC))
    next = WinQueryWindow(next, QW_NEXT);
  if (!next || !WinIsWindowVisible(next) || !WinIsWindowEnabled(next))
    return 0;
  if (dialogCode(next) & DLGC_RADIOBUTTON)
    return WinEnumDlgItem(WinQueryWindow(label, QW_PARENT), label, EDI_NEXTTABITEM);
  return next;
}

// The push button Enter presses: the dialog's default push button while it
// shows the emphasis, else the one that shows it.
HWND defaultItem(HWND dialog)
{
  const auto isDefault = [](HWND w) { return WinIsWindowVisible(w) && (dialogCode(w) & DLGC_DEFAULT); };
  const auto recorded = static_cast<HWND>(WinQueryWindowULong(dialog, QWL_DEFBUTTON));
  if (recorded && WinIsWindow(0, recorded) && isDefault(recorded))
    return recorded;
  return findInside(dialog, isDefault);
}

// The frame's client while it can take the focus, else 0.
HWND clientOf(HWND frame)
{
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  return client && WinIsWindowVisible(client) && WinIsWindowEnabled(client) ? client : 0;
}

// Tab and back-tab: the next or previous tab item, round from the last to
// the first, else the client; a canvas reached passes the focus on to its
// own first (with back-tab, last) item.
bool tabKey(HWND owner, ULONG vk)
{
  if (vk != VK_TAB && vk != VK_BACKTAB)
    return false;
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  HWND next = WinEnumDlgItem(owner, focus, vk == VK_TAB ? EDI_NEXTTABITEM : EDI_PREVTABITEM);
  if (!next)
    next = clientOf(owner);
  if (next && next != focus)
    reachItem(next);
  return true;
}

// Esc cancels a dialog and a frame run modally: WM_COMMAND with DID_CANCEL.
bool cancelKey(HWND frame, ULONG vk)
{
  if (vk != VK_ESC || !(WinQueryWindowUShort(frame, QWS_FLAGS) & (FF_DIALOGBOX | FF_MODALLOOP)))
    return false;
  WinPostMsg(frame, WM_COMMAND, DID_CANCEL, CMDSRC_OTHER);
  return true;
}

// The dialog procedure's keys, those its items did not use: mnemonics (a
// character typed, or with Ctrl or Alt; a label's leads to the item after
// it), Tab, back-tab, the arrows within a group, Enter for the default push
// button, Esc.
bool dialogKey(HWND dialog, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const MPARAM character = mp2 & 0xFFFFu;
  const ULONG vk = (mp2 >> 16) & 0xFFFFu;
  if (flags & KC_KEYUP)
    return false;
  const bool mnemonicKey = (flags & KC_CHAR) || ((flags & (KC_CTRL | KC_ALT)) && (character & 0xFFu));
  if (mnemonicKey && character)
    if (HWND item = mnemonicOwner(dialog, character)) {
      if (dialogCode(item) & DLGC_STATIC) {
        // A label's mnemonic brings the focus to the item after it, as Tab
        // would reach it.
        if (HWND named = labelledItem(item))
          reachItem(named);
        return true;
      }
      WinSetFocus(HWND_DESKTOP, item);
      WinSendMsg(item, BM_CLICK, TRUE, 0);
      return true;
    }
  if (!(flags & KC_VIRTUALKEY))
    return false;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      const HWND focus = WinQueryFocus(HWND_DESKTOP);
      const HWND next = WinEnumDlgItem(dialog, focus, vk == VK_LEFT || vk == VK_UP
                                                          ? EDI_PREVGROUPITEM
                                                          : EDI_NEXTGROUPITEM);
      if (!next)
        return false;
      if (next != focus)
        reachItem(next);
      return true;
    }
    case VK_ENTER:
    case VK_NEWLINE:
      if (HWND button = defaultItem(dialog)) {
        WinSendMsg(button, BM_CLICK, FALSE, 0);
        return true;
      }
      return false;
    default:
      return tabKey(dialog, vk) || cancelKey(dialog, vk);
  }
}

}  // namespace

namespace nexa::win {

bool frameKey(HWND frame, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG vk = (mp2 >> 16) & 0xFFFFu;
  if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
    return false;
  return tabKey(frame, vk) || cancelKey(frame, vk);
}

bool dialogKeys(HWND dialog, MPARAM mp1, MPARAM mp2)
{
  return dialogKey(dialog, mp1, mp2);
}

void frameFocused(HWND frame)
{
  const HWND client = clientOf(frame);
  if (HWND target = client ? client : WinEnumDlgItem(frame, 0, EDI_FIRSTTABITEM))
    WinSetFocus(HWND_DESKTOP, target);
}

void frameShown(HWND frame)
{
  if (WinQueryWindow(frame, QW_PARENT) == HWND_DESKTOP && !WinQueryFocus(HWND_DESKTOP))
    WinSetFocus(HWND_DESKTOP, frame);
}

}  // namespace nexa::win

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP proc, HMODULE module, ULONG id,
                PVOID pCreateParams)
{
  if (injectedFailure("WinLoadDlg"))
    return 0;
  APIRET rc = NO_ERROR;
  auto resource = nexa::detail::findResource(module, RT_DIALOG, id, &rc);
  if (!resource) {
    fail(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  DialogWindow top;
  ULONG at = 0;
  if (!parseWindow(static_cast<const BYTE*>(resource->data), resource->size, at, top, 1) ||
      at != resource->size) {
    fail(PMERR_INVALID_RESOURCE);
    return 0;
  }
  PCSZ cls = classArgument(top.windowClass);
  const bool frame = cls == WC_FRAME;
  // Templates carry no creation flags: a frame gets title bar, system menu
  // and a dialog border.
  FRAMECDATA frameData{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU, static_cast<USHORT>(module),
                       static_cast<USHORT>(id)};
  const ULONG style = (top.style & ~WS_VISIBLE) | (frame ? FS_DLGBORDER : 0);
  HWND dialog = WinCreateWindow(hwndParent, cls, top.text.c_str(), style, top.x, top.y, top.cx,
                                top.cy, hwndOwner, HWND_TOP, top.id, frame ? &frameData : nullptr,
                                nullptr);
  if (!dialog)
    return 0;
  if (frame)
    setFrameFlags(dialog, FF_DIALOGBOX, 0);
  if (!makeChildren(dialog, dialog, top.children)) {
    ERRORID error = nexa::sim::pendingWinError();
    WinDestroyWindow(dialog);
    nexa::sim::setWinError(error);
    return 0;
  }
  if (frame)
    formatFrame(dialog);
  if (proc)
    WinSubclassWindow(dialog, proc);
  // The first child of the template (the front-most one that is not a frame
  // control), and the first push button that shows the default emphasis,
  // which is the dialog's default push button.
  HENUM henum = WinBeginEnumWindows(dialog);
  HWND first = 0;
  while (HWND child = WinGetNextWindow(henum)) {
    const USHORT childId = WinQueryWindowUShort(child, QWS_ID);
    if (childId >= FID_SYSMENU && childId <= FID_CLIENT)
      continue;
    if (!first)
      first = child;
    if (!WinQueryWindowULong(dialog, QWL_DEFBUTTON) && (dialogCode(child) & DLGC_DEFAULT))
      WinSetWindowULong(dialog, QWL_DEFBUTTON, child);
  }
  WinEndEnumWindows(henum);
  // The focus goes to the first tab item, else to the first child.
  if (HWND tabItem = WinEnumDlgItem(dialog, 0, EDI_FIRSTTABITEM))
    first = tabItem;
  const bool focusSet = WinSendMsg(dialog, WM_INITDLG, first, reinterpret_cast<MPARAM>(pCreateParams));
  if (!WinIsWindow(0, dialog))
    return 0;
  if (top.style & WS_VISIBLE) {
    WinShowWindow(dialog, TRUE);
    if (!focusSet && first)
      WinSetFocus(HWND_DESKTOP, first);
  }
  return dialog;
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (injectedFailure("WinDefDlgProc"))
    return 0;
  switch (msg) {
    case WM_COMMAND:
      WinDismissDlg(hwnd, static_cast<ULONG>(mp1 & 0xFFFFu));
      return 0;
    case WM_CLOSE:
      WinDismissDlg(hwnd, DID_CANCEL);
      return 0;
    case WM_INITDLG:
      return FALSE;
    case WM_CHAR:
      if (dialogKey(hwnd, mp1, mp2))
        return TRUE;
      [[fallthrough]];
    default: {
      PFNWP classProc = nullptr;
      {
        auto locked = lockWindow(hwnd);
        if (!locked)
          return 0;
        classProc = locked.window->wclass->proc;
      }
      return classProc(hwnd, msg, mp1, mp2);
    }
  }
}

namespace {

// The scripted user's steps inside modal loops, taken in order by whichever
// loop next has nothing to read.
std::mutex modalStepMutex;
std::deque<std::function<void(HWND)>>& modalSteps()
{
  static auto* steps = new std::deque<std::function<void(HWND)>>;  // lives as long as the process
  return *steps;
}

std::function<void(HWND)> nextModalStep()
{
  std::lock_guard lock(modalStepMutex);
  if (modalSteps().empty())
    return {};
  std::function<void(HWND)> step = std::move(modalSteps().front());
  modalSteps().pop_front();
  return step;
}

bool dismissed(HWND dialog)
{
  return !WinIsWindow(0, dialog) || (WinQueryWindowUShort(dialog, QWS_FLAGS) & FF_DLGDISMISSED);
}

}  // namespace

ULONG nexa::win::runModalLoop(HWND dialog, const std::function<bool(HWND)>& whenIdle)
{
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  setFrameFlags(dialog, FF_MODALLOOP, 0);
  WinShowWindow(dialog, TRUE);
  WinSetFocus(HWND_DESKTOP, dialog);
  QMSG qmsg{};
  ModalLoopMark mark(dialog);
  bool stepTaken = false, closeAsked = false;
  while (!dismissed(dialog)) {
    if (!WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_NOREMOVE)) {
      // Nothing to read: the scripted user acts, else the window's own idle
      // work; what either does is read before the next step.
      if (std::function<void(HWND)> step = nextModalStep()) {
        step(dialog);
        stepTaken = true;
        continue;
      }
      if (whenIdle && whenIdle(dialog))
        continue;
      // The script is over and its dialog still up: the scripted user
      // closes it once, as a person would, rather than leave it waiting.
      if (stepTaken && !closeAsked) {
        closeAsked = true;
        WinPostMsg(dialog, WM_CLOSE, 0, 0);
        continue;
      }
    }
    if (!WinGetMsg(hab, &qmsg, 0, 0, 0)) {
      // The program is ending: the loop outside sees the quit as well.
      WinPostQueueMsg(HMQ_CURRENT, WM_QUIT, qmsg.mp1, qmsg.mp2);
      break;
    }
    WinDispatchMsg(hab, &qmsg);
  }
  if (!WinIsWindow(0, dialog)) {
    nexa::sim::setWinError(0);
    return DID_CANCEL;
  }
  setFrameFlags(dialog, 0, FF_MODALLOOP);
  return WinQueryWindowULong(dialog, QWL_DLGRESULT);
}

ULONG WinProcessDlg(HWND hwndDlg)
{
  if (injectedFailure("WinProcessDlg"))
    return 0;
  if (!WinIsWindow(0, hwndDlg))
    return 0;
  return runModalLoop(hwndDlg, {});
}

void nexa::sim::queueModalStep(std::function<void(HWND dialog)> step)
{
  std::lock_guard lock(modalStepMutex);
  modalSteps().push_back(std::move(step));
}

void nexa::sim::clearModalSteps()
{
  std::lock_guard lock(modalStepMutex);
  modalSteps().clear();
}

HWND nexa::win::modalDialogOver(HWND frame)
{
  for (auto loop = modalLoopWindows.rbegin(); loop != modalLoopWindows.rend(); ++loop) {
    if (*loop == frame || dismissed(*loop))
      continue;
    std::lock_guard lock(desktop().lock);
    const Window* dialog = findWindow(*loop);
    const Window* waiting = findWindow(frame);
    if (dialog && waiting && ownedByLocked(*dialog, *waiting))
      return *loop;
  }
  return 0;
}

bool nexa::win::runsModalLoop(HWND h)
{
  for (HWND running : modalLoopWindows)
    if (running == h)
      return true;
  return false;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG result)
{
  if (injectedFailure("WinDismissDlg"))
    return FALSE;
  if (!WinIsWindow(0, hwndDlg))
    return FALSE;
  WinSetWindowULong(hwndDlg, QWL_DLGRESULT, result);
  setFrameFlags(hwndDlg, FF_DLGDISMISSED, 0);
  WinShowWindow(hwndDlg, FALSE);
  WinPostMsg(hwndDlg, WM_NULL, 0, 0);  // wakes a loop waiting for a message
  return TRUE;
}
