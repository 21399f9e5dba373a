// Message boxes and the help hook.
//
// A box is a frame with a title bar whose client holds the icon, the text
// and a row of push buttons owned by the client; a button's WM_COMMAND ends
// the box with the button's id, the Help button's WM_HELP goes to the help
// hooks. The box runs in the modal loop of dialogs and is worked from the
// keyboard as one: its keys are read from the desktop's line of keys, and
// those it does not read stay there for the window that has the focus after
// it. When the loop has nothing to read, the scripted user's modal steps run
// first, then its answers (nexa/sim.h answerMessageBox); with none left the
// default button ends the box, so a box never waits.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"
#include <nexa/sim.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

namespace nexa::win {

namespace {

// ---- Hooks ----

std::mutex hookMutex;
std::map<HMQ, std::vector<PFNHELPHOOK>>& helpHooks()
{
  static auto* hooks = new std::map<HMQ, std::vector<PFNHELPHOOK>>;  // lives as long as the process
  return *hooks;
}

// The caller's queue for a hook call's queue argument; 0 with the error set.
HMQ hookQueue(HMQ hmq, LONG hookType)
{
  const HMQ own = self().hmq;
  if (!own) {
    fail(PMERR_NO_MSG_QUEUE);
    return 0;
  }
  if (hookType != HK_HELP || (hmq != HMQ_CURRENT && hmq != own)) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  return own;
}

// Calls the caller's help hooks, the one set last first, until one takes
// the request.
bool callHelpHooks(HAB hab, SHORT mode, USHORT topic, USHORT subtopic, PRECTL position)
{
  std::vector<PFNHELPHOOK> hooks;
  {
    std::lock_guard lock(hookMutex);
    auto found = helpHooks().find(self().hmq);
    if (found != helpHooks().end())
      hooks = found->second;
  }
  for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook)
    if ((*hook)(hab, mode, topic, subtopic, position))
      return true;
  return false;
}

// ---- Boxes ----

struct ButtonKind {
  ULONG id;
  PCSZ label;
};

std::vector<ButtonKind> buttonsOf(ULONG style)
{
  // Each label's first letter is its mnemonic, distinct within every set.
  static const ButtonKind ok{MBID_OK, "~OK"}, cancel{MBID_CANCEL, "~Cancel"},
      retry{MBID_RETRY, "~Retry"}, abort{MBID_ABORT, "~Abort"}, ignore{MBID_IGNORE, "~Ignore"},
      yes{MBID_YES, "~Yes"}, no{MBID_NO, "~No"}, enter{MBID_ENTER, "~Enter"};
  static const std::vector<ButtonKind> sets[] = {
      {ok},  {ok, cancel}, {retry, cancel}, {abort, retry, ignore}, {yes, no},
      {yes, no, cancel}, {cancel}, {enter}, {enter, cancel}};
  const ULONG kind = style & MB_BUTTONS;
  if (kind >= std::size(sets))
    return {};
  std::vector<ButtonKind> buttons = sets[kind];
  if (style & MB_HELP)
    buttons.push_back({MBID_HELP, "~Help"});
  return buttons;
}

LONG iconOf(ULONG style)
{
  switch (style & MB_ICONS) {
    case MB_ICONQUESTION:
      return SPTR_ICONQUESTION;
    case MB_ICONEXCLAMATION:
      return SPTR_ICONWARNING;
    case MB_ICONASTERISK:
      return SPTR_ICONINFORMATION;
    case MB_ICONHAND:
      return SPTR_ICONERROR;
    default:
      return 0;
  }
}

// The answer buttons of a box (the Help button not counted).
std::vector<ULONG> answerIds(const std::vector<ButtonKind>& buttons)
{
  std::vector<ULONG> ids;
  for (const ButtonKind& button : buttons)
    if (button.id != MBID_HELP)
      ids.push_back(button.id);
  return ids;
}

// The button Esc and closing the box press: Cancel where the box has one,
// OK or Enter where that is its only answer, else none (0): a box that asks
// Yes or No, or Abort, Retry or Ignore, waits for an answer.
ULONG escapeId(const std::vector<ButtonKind>& buttons)
{
  const std::vector<ULONG> ids = answerIds(buttons);
  if (std::find(ids.begin(), ids.end(), MBID_CANCEL) != ids.end())
    return MBID_CANCEL;
  if (ids.size() == 1 && (ids[0] == MBID_OK || ids[0] == MBID_ENTER))
    return ids[0];
  return 0;
}

// The button of the style's default (MB_DEFBUTTON1 to 3), the first when
// the style names one the box does not have.
ULONG defaultId(ULONG style, const std::vector<ButtonKind>& buttons)
{
  const std::vector<ULONG> ids = answerIds(buttons);
  const size_t index = (style >> 8) & 0xF;
  return ids[index < ids.size() ? index : 0];
}

// What the box's client and frame know, through their first window words.
struct Box {
  HAB hab = 0;
  USHORT id = 0;
  HWND frame = 0;
  HWND client = 0;
  ULONG defaultButton = 0;  // the id of the default button
  ULONG escapeButton = 0;   // the id of the button Esc presses, 0 for none
  bool help = false;        // the box has a Help button
};

constexpr PCSZ kClientClass = "MessageBoxClient";
constexpr LONG kClientWidth = 400;
constexpr LONG kMargin = 12;
constexpr LONG kIconSide = 32;
constexpr LONG kButtonWidth = 72;
constexpr LONG kButtonHeight = 26;
constexpr LONG kButtonGap = 8;
constexpr LONG kLineHeight = 20;
constexpr LONG kAverageCharWidth = 8;

bool ended(const Box& box)
{
  return WinQueryWindowUShort(box.frame, QWS_FLAGS) & FF_DLGDISMISSED;
}

// The box ends with the answer; the first answer holds.
void endBox(const Box& box, ULONG answer)
{
  if (!ended(box))
    WinDismissDlg(box.frame, answer);
}

// Presses the button of the client as the keyboard does (0: none).
void pressButton(HWND client, ULONG id)
{
  if (HWND button = id ? WinWindowFromID(client, id) : 0)
    WinSendMsg(button, BM_CLICK, FALSE, 0);
}

// A key of the box's, one that its focused button did not use (Space and
// Enter press that button): Esc presses the escape button, F1 the Help
// button; mnemonics, Tab, back-tab and the arrows are a dialog's keys among
// the buttons. The box reads every key that reaches it, and one it has no
// use for (a letter that is no mnemonic, Esc in a box that waits for an
// answer) does nothing, as in a desktop's box.
void boxKey(HWND client, const Box& box, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG vk = (mp2 >> 16) & 0xFFFFu;
  if (flags & KC_KEYUP)
    return;
  if (flags & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_ESC:
        pressButton(client, box.escapeButton);
        return;
      case VK_F1:
        pressButton(client, box.help ? MBID_HELP : 0);
        return;
      case VK_ENTER:
      case VK_NEWLINE:
        return;  // with Ctrl or Alt, which no button takes
      default:
        break;
    }
  }
  dialogKeys(client, mp1, mp2);
}

MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  auto* box = static_cast<Box*>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_PAINT: {
      RECTL rect{};
      HPS hps = WinBeginPaint(hwnd, 0, &rect);
      WinFillRect(hps, &rect, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return 0;
    }
    case WM_COMMAND:
      if (box)
        endBox(*box, static_cast<USHORT>(mp1));
      return 0;
    case WM_HELP:
      if (box && !ended(*box)) {
        RECTL where{};
        WinQueryWindowRect(hwnd, &where);
        if (!callHelpHooks(box->hab, HLPM_WINDOW, box->id, 0, &where))
          endBox(*box, MBID_HELP);
      }
      return 0;
    case WM_SETFOCUS:
      // The focus the frame passes on goes to the default button.
      if (box && mp2)
        if (HWND button = WinWindowFromID(hwnd, box->defaultButton))
          WinSetFocus(HWND_DESKTOP, button);
      return 0;
    case WM_CHAR:
      if (box)
        boxKey(hwnd, *box, mp1, mp2);
      return TRUE;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The box's frame: the keys that reach it go to its client; help asked of
// it (the help key of an owner with help) is the Help button's; closing it
// (the system's close command) is Esc.
MRESULT boxFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (auto* box = static_cast<Box*>(WinQueryWindowPtr(hwnd, QWL_USER))) {
    switch (msg) {
      case WM_CHAR:
        return WinSendMsg(box->client, WM_CHAR, mp1, mp2);
      case WM_HELP:
        pressButton(box->client, box->help ? MBID_HELP : 0);
        return 0;
      case WM_CLOSE:
        pressButton(box->client, box->escapeButton);
        return 0;
      default:
        break;
    }
  }
  return frameProc(hwnd, msg, mp1, mp2);
}

// Lines the text takes in the box, wrapped at the text area's width.
LONG lineCount(const std::string& text, LONG width)
{
  const LONG perLine = std::max<LONG>(1, width / kAverageCharWidth);
  LONG lines = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    lines += 1 + static_cast<LONG>(end - at) / perLine;
    at = end + 1;
  }
  return lines;
}

// Makes the box's frame, hidden, with its client and children: the icon,
// the text and the buttons from left to right, in that order for the
// keyboard, the first button beginning the group the arrows move in. The
// box record is the client's.
HWND makeBox(HWND parent, HWND owner, const std::string& text, const std::string& caption,
             ULONG id, ULONG style, const std::vector<ButtonKind>& buttons, Box& box)
{
  static std::once_flag once;
  std::call_once(once, [&] { WinRegisterClass(box.hab, kClientClass, clientProc, 0, sizeof(void*)); });

  const LONG icon = iconOf(style);
  const LONG textLeft = icon ? kMargin * 2 + kIconSide : kMargin;
  const LONG textWidth = kClientWidth - textLeft - kMargin;
  const LONG textHeight = std::max(kIconSide, lineCount(text, textWidth) * kLineHeight);
  const LONG buttonsTop = kMargin + kButtonHeight;
  const LONG height = buttonsTop + kMargin + textHeight + kMargin;

  RECTL desk{};
  WinQueryWindowRect(HWND_DESKTOP, &desk);
  FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 0};
  HWND frame = WinCreateWindow(parent, WC_FRAME, caption.c_str(), FS_DLGBORDER, 0, 0, 0, 0, owner,
                               HWND_TOP, id, &data, nullptr);
  if (!frame)
    return 0;
  box.frame = frame;
  if (!(style & MB_MOVEABLE))  // its title bar does not move it
    WinSetWindowUShort(frame, QWS_FLAGS, static_cast<USHORT>(WinQueryWindowUShort(frame, QWS_FLAGS) | FF_NOMOVE));
  RECTL rect{0, 0, kClientWidth, height};
  WinCalcFrameRect(frame, &rect, FALSE);
  const LONG cx = rect.xRight - rect.xLeft;
  const LONG cy = rect.yTop - rect.yBottom;
  WinSetWindowPos(frame, HWND_TOP, (desk.xRight - cx) / 2, (desk.yTop - cy) / 2, cx, cy,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER);
  HWND client = WinCreateWindow(frame, kClientClass, "", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0,
                                0, frame, HWND_TOP, FID_CLIENT, nullptr, nullptr);
  box.client = client;
  WinSetWindowPtr(client, QWL_USER, &box);
  WinSetWindowPtr(frame, QWL_USER, &box);
  WinSubclassWindow(frame, boxFrameProc);
  WinSendMsg(frame, WM_UPDATEFRAME, FCF_TITLEBAR, 0);

  if (icon) {
    HWND image = WinCreateWindow(client, WC_STATIC, "", WS_VISIBLE | SS_ICON, kMargin,
                                 height - kMargin - kIconSide, kIconSide, kIconSide, client,
                                 HWND_BOTTOM, 0, nullptr, nullptr);
    WinSendMsg(image, SM_SETHANDLE, WinQuerySysPointer(HWND_DESKTOP, icon, FALSE), 0);
  }
  WinCreateWindow(client, WC_STATIC, text.c_str(), WS_VISIBLE | SS_TEXT | DT_WORDBREAK, textLeft,
                  buttonsTop + kMargin, textWidth, textHeight, client, HWND_BOTTOM, 0, nullptr,
                  nullptr);

  box.defaultButton = defaultId(style, buttons);
  box.escapeButton = escapeId(buttons);
  const LONG rowWidth = static_cast<LONG>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  LONG x = (kClientWidth - rowWidth) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    ULONG buttonStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0);
    if (buttons[i].id == MBID_HELP)
      buttonStyle |= BS_HELP | BS_NOPOINTERFOCUS;
    else if (buttons[i].id == box.defaultButton)
      buttonStyle |= BS_DEFAULT;
    HWND button = WinCreateWindow(client, WC_BUTTON, buttons[i].label, buttonStyle, x, kMargin,
                                  kButtonWidth, kButtonHeight, client, HWND_BOTTOM, buttons[i].id,
                                  nullptr, nullptr);
    // The default emphasis goes with the focus and back to this button.
    if (buttons[i].id == box.defaultButton)
      WinSetWindowULong(frame, QWL_DEFBUTTON, button);
    box.help = box.help || buttons[i].id == MBID_HELP;
    x += kButtonWidth + kButtonGap;
  }
  return frame;
}

// ---- The scripted user's answers and the record of boxes ----

struct Answer {
  ULONG button;
  std::function<void(HWND)> whileShown;
};

std::mutex scriptMutex;
std::deque<Answer>& answers()
{
  static auto* queued = new std::deque<Answer>;
  return *queued;
}
std::vector<sim::MessageBoxRecord>& records()
{
  static auto* shown = new std::vector<sim::MessageBoxRecord>;
  return *shown;
}

std::optional<Answer> nextAnswer()
{
  std::lock_guard lock(scriptMutex);
  if (answers().empty())
    return std::nullopt;
  Answer answer = std::move(answers().front());
  answers().pop_front();
  return answer;
}

// The box's work when its loop has nothing to read and no modal step is
// left: the scripted user's next answer, else the default button ends it.
bool boxIdle(HWND frame, const Box& box)
{
  std::optional<Answer> answer = nextAnswer();
  if (!answer) {
    endBox(box, box.defaultButton);
    return true;
  }
  if (answer->whileShown)
    answer->whileShown(frame);
  if (answer->button && !ended(box))
    if (HWND button = WinWindowFromID(box.client, answer->button))
      sim::click(sim::screenPoint(button));
  return true;
}

// Whether the handle names a window now, without an error for one that
// went.
bool isWindow(HWND h)
{
  std::lock_guard lock(desktop().lock);
  return h && findWindow(h);
}

// Destroys the box and records it, also when a hook's exception passes.
struct BoxScope {
  HWND frame;
  sim::MessageBoxRecord& record;
  ~BoxScope()
  {
    if (frame)
      WinDestroyWindow(frame);
    std::lock_guard lock(scriptMutex);
    records().push_back(record);
  }
};

}  // namespace

}  // namespace nexa::win

using namespace nexa::win;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ text, PCSZ caption, ULONG id, ULONG style)
{
  if (injectedFailure("WinMessageBox"))
    return MBID_ERROR;
  if (!self().hmq) {
    fail(PMERR_NO_MSG_QUEUE);
    return MBID_ERROR;
  }
  const HWND parent = hwndParent ? hwndParent : HWND_DESKTOP;
  if ((hwndOwner && !WinIsWindow(0, hwndOwner)) || !WinIsWindow(0, parent))
    return MBID_ERROR;  // WinIsWindow set PMERR_INVALID_HWND
  const std::vector<ButtonKind> buttons = buttonsOf(style);
  if (buttons.empty()) {
    fail(PMERR_INVALID_PARAMETER);
    return MBID_ERROR;
  }
  nexa::sim::MessageBoxRecord record{parent, hwndOwner, text ? text : "", caption ? caption : "",
                                     id, style, {}, MBID_ERROR};
  for (const ButtonKind& button : buttons)
    record.buttons.push_back(button.id);

  Box box;
  box.hab = WinQueryAnchorBlock(HWND_DESKTOP);
  box.id = static_cast<USHORT>(id);
  const HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
  ULONG result = MBID_ERROR;
  {
    BoxScope scope{makeBox(parent, hwndOwner, record.text, record.caption, id, style, buttons, box),
                   record};
    if (!scope.frame)
      return MBID_ERROR;
    result = runModalLoop(scope.frame, [&box](HWND frame) { return boxIdle(frame, box); });
    record.result = result;
  }
  // The keys typed after the answer go where the focus was: to the owner's
  // window that had it (the owner is activated again), else back to it.
  if (!WinQueryFocus(HWND_DESKTOP) && isWindow(focusBefore))
    WinSetFocus(HWND_DESKTOP, focusBefore);
  return result;
}

BOOL WinSetHook(HAB, HMQ hmq, LONG hookType, PFN hook, HMODULE)
{
  if (injectedFailure("WinSetHook"))
    return FALSE;
  const HMQ queue = hookQueue(hmq, hookType);
  if (!queue || !hook) {
    if (queue)
      fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(hookMutex);
  helpHooks()[queue].push_back(reinterpret_cast<PFNHELPHOOK>(hook));
  return TRUE;
}

BOOL WinReleaseHook(HAB, HMQ hmq, LONG hookType, PFN hook, HMODULE)
{
  if (injectedFailure("WinReleaseHook"))
    return FALSE;
  const HMQ queue = hookQueue(hmq, hookType);
  if (!queue)
    return FALSE;
  std::lock_guard lock(hookMutex);
  std::vector<PFNHELPHOOK>& hooks = helpHooks()[queue];
  auto found = std::find(hooks.rbegin(), hooks.rend(), reinterpret_cast<PFNHELPHOOK>(hook));
  if (found == hooks.rend()) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  hooks.erase(std::next(found).base());
  return TRUE;
}

namespace nexa::sim {

void answerMessageBox(ULONG button, std::function<void(HWND box)> whileShown)
{
  std::lock_guard lock(win::scriptMutex);
  win::answers().push_back({button, std::move(whileShown)});
}

void clearMessageBoxAnswers()
{
  std::lock_guard lock(win::scriptMutex);
  win::answers().clear();
}

std::vector<MessageBoxRecord> messageBoxes()
{
  std::lock_guard lock(win::scriptMutex);
  return win::records();
}

void clearMessageBoxes()
{
  std::lock_guard lock(win::scriptMutex);
  win::records().clear();
}

ULONG helpHookCount()
{
  std::lock_guard lock(win::hookMutex);
  auto found = win::helpHooks().find(win::self().hmq);
  return found == win::helpHooks().end() ? 0 : static_cast<ULONG>(found->second.size());
}

}  // namespace nexa::sim
