// The frame class (predefined class 1): the frame controls it makes from
// its creation data, their layout around the client, the minimized,
// maximized and restored states, the icon, the border and the frame's
// picture. Sizes of the title bar, menu bar and borders are system values.
#include "win/controls/controls.hpp"
#include "win/helpmgr.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

namespace nexa::win {
namespace {

// The frame's own window words beyond the public ones (win.h).
constexpr LONG kBorderCx = 24;  // USHORT: the border's width
constexpr LONG kBorderCy = 26;  // USHORT: the border's height
constexpr LONG kIcon = 28;      // ULONG: the icon WM_SETICON gave
constexpr LONG kOwnIcon = 32;   // ULONG: the icon the frame loaded itself, destroyed with it
constexpr LONG kOwnAccel = 36;  // ULONG: the accelerator table the frame loaded itself

constexpr ULONG kControlIds[] = {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU,
                                 FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT};

HWND control(HWND frame, ULONG id)
{
  return WinWindowFromID(frame, id);
}

LONG sysValue(LONG id)
{
  return WinQuerySysValue(HWND_DESKTOP, id);
}

// How far the client lies inside the frame on each side.
struct Insets {
  LONG left = 0, bottom = 0, right = 0, top = 0;
};

Insets insetsOf(HWND frame)
{
  Insets in;
  in.left = in.right = WinQueryWindowUShort(frame, kBorderCx);
  in.bottom = in.top = WinQueryWindowUShort(frame, kBorderCy);
  if (control(frame, FID_TITLEBAR) || control(frame, FID_SYSMENU) || control(frame, FID_MINMAX))
    in.top += sysValue(SV_CYTITLEBAR);
  if (control(frame, FID_MENU))
    in.top += sysValue(SV_CYMENU);
  if (control(frame, FID_VERTSCROLL))
    in.right += sysValue(SV_CXVSCROLL);
  if (control(frame, FID_HORZSCROLL))
    in.bottom += sysValue(SV_CYHSCROLL);
  return in;
}

// One record per frame control and the client, for a frame rectangle `box`
// (frame coordinates); `client` gets the client's rectangle.
std::vector<SWP> layout(HWND frame, const RECTL& box, RECTL& client)
{
  const LONG bx = WinQueryWindowUShort(frame, kBorderCx);
  const LONG by = WinQueryWindowUShort(frame, kBorderCy);
  const LONG title = sysValue(SV_CYTITLEBAR);
  const Insets in = insetsOf(frame);
  std::vector<SWP> records;
  // Worked out in 64 bits: each record is a rectangle of the checked kind,
  // its edges clamped to the 32-bit range however large the frame.
  auto place = [&](ULONG id, long long x0, long long y0, long long x1, long long y1) {
    // The menu bar is loaded hidden: the frame shows it.
    const ULONG show = id == FID_MENU ? SWP_SHOW : 0;
    const RECTL r = rectFrom(x0, y0, std::max(x1 - x0, 0ll), std::max(y1 - y0, 0ll));
    if (HWND hwnd = control(frame, id))
      records.push_back({SWP_SIZE | SWP_MOVE | SWP_NOADJUST | show,
                         clampedEdge(static_cast<long long>(r.yTop) - r.yBottom),
                         clampedEdge(static_cast<long long>(r.xRight) - r.xLeft), r.yBottom,
                         r.xLeft, HWND_TOP, hwnd, 0, 0});
  };
  const long long left = static_cast<long long>(box.xLeft) + bx;
  const long long right = static_cast<long long>(box.xRight) - bx;
  const long long top = static_cast<long long>(box.yTop) - by;
  // The title row: system menu, title bar, buttons.
  HWND minmax = control(frame, FID_MINMAX);
  const long long sysWidth = control(frame, FID_SYSMENU) ? title : 0;
  const long long buttonsWidth = minmax ? static_cast<long long>(title) * menuItemCount(minmax) : 0;
  place(FID_SYSMENU, left, top - title, left + sysWidth, top);
  place(FID_TITLEBAR, left + sysWidth, top - title, right - buttonsWidth, top);
  place(FID_MINMAX, right - buttonsWidth, top - title, right, top);
  const long long clientLeft = static_cast<long long>(box.xLeft) + in.left;
  const long long clientBottom = static_cast<long long>(box.yBottom) + in.bottom;
  client = rectFrom(clientLeft, clientBottom,
                    std::max(static_cast<long long>(box.xRight) - in.right - clientLeft, 0ll),
                    std::max(static_cast<long long>(box.yTop) - in.top - clientBottom, 0ll));
  place(FID_MENU, left, client.yTop, right, static_cast<long long>(client.yTop) + sysValue(SV_CYMENU));
  place(FID_VERTSCROLL, client.xRight, client.yBottom,
        static_cast<long long>(client.xRight) + sysValue(SV_CXVSCROLL), client.yTop);
  place(FID_HORZSCROLL, client.xLeft, static_cast<long long>(client.yBottom) - sysValue(SV_CYHSCROLL),
        client.xRight, client.yBottom);
  place(FID_CLIENT, client.xLeft, client.yBottom, client.xRight, client.yTop);
  return records;
}

ULONG controlCount(HWND frame)
{
  return static_cast<ULONG>(std::count_if(std::begin(kControlIds), std::end(kControlIds),
                                          [&](ULONG id) { return control(frame, id) != 0; }));
}

// The number of records the array of a WM_FORMATFRAME has room for: the
// count the running layout made it for, else (the message sent outside a
// layout) what the frame's procedure answers for its count now, which is
// what a sender is to make the array for.
ULONG formatRoom(HWND frame)
{
  if (const ULONG room = WinQueryWindowULong(frame, QWL_FORMATROOM))
    return room;
  return static_cast<ULONG>(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, 0, 0));
}

void setBorder(HWND frame, ULONG style)
{
  LONG cx = 0, cy = 0;
  if (style & FS_SIZEBORDER)
    cx = cy = sysValue(SV_CXSIZEBORDER);
  else if (style & FS_DLGBORDER)
    cx = cy = sysValue(SV_CXDLGFRAME);
  else if (style & FS_BORDER)
    cx = sysValue(SV_CXBORDER), cy = sysValue(SV_CYBORDER);
  WinSetWindowUShort(frame, kBorderCx, static_cast<USHORT>(cx));
  WinSetWindowUShort(frame, kBorderCy, static_cast<USHORT>(cy));
}

std::vector<MenuItemSpec> systemMenuItems()
{
  auto item = [](USHORT id, const char* text) {
    return MenuItemSpec{MIS_TEXT | MIS_SYSCOMMAND, 0, id, text, {}};
  };
  MenuItemSpec holder{MIS_TEXT | MIS_SUBMENU | MIS_SYSCOMMAND, 0, SC_SYSMENU, "", {}};
  holder.items = {item(SC_RESTORE, "~Restore"),   item(SC_MOVE, "~Move"),
                  item(SC_SIZE, "~Size"),         item(SC_MINIMIZE, "Mi~nimize"),
                  item(SC_MAXIMIZE, "Ma~ximize"), item(SC_HIDE, "~Hide"),
                  item(SC_CLOSE, "~Close"),       item(SC_TASKMANAGER, "~Window list")};
  return {holder};
}

std::vector<MenuItemSpec> buttonItems(ULONG flags)
{
  std::vector<MenuItemSpec> items;
  auto add = [&](ULONG flag, USHORT id) {
    if (flags & flag)
      items.push_back({MIS_TEXT | MIS_SYSCOMMAND, 0, id, "", {}});
  };
  add(FCF_HIDEBUTTON, SC_HIDE);
  add(FCF_MINBUTTON, SC_MINIMIZE);
  add(FCF_MAXBUTTON, SC_MAXIMIZE);
  return items;
}

// Makes the frame controls the creation data asks for; false refuses the
// frame (a menu resource that cannot be loaded).
bool makeControls(HWND frame, const FRAMECDATA& data, const CREATESTRUCT* create)
{
  const ULONG flags = data.flCreateFlags;
  const ULONG style = create ? create->flStyle : WinQueryWindowULong(frame, QWL_STYLE);
  const HMODULE module = data.hmodResources;
  auto child = [&](PCSZ cls, PCSZ text, ULONG childStyle, ULONG id) {
    return WinCreateWindow(frame, cls, text, WS_VISIBLE | childStyle, 0, 0, 0, 0, frame, HWND_TOP,
                           id, nullptr, nullptr) != 0;
  };
  if ((flags & FCF_SYSMENU) && !createMenu(frame, frame, FID_SYSMENU, WS_VISIBLE, systemMenuItems()))
    return false;
  if ((flags & FCF_TITLEBAR) && !child(WC_TITLEBAR, create ? create->pszText : nullptr, 0, FID_TITLEBAR))
    return false;
  const std::vector<MenuItemSpec> buttons = buttonItems(flags);
  if (!buttons.empty() && !createMenu(frame, frame, FID_MINMAX, WS_VISIBLE, buttons))
    return false;
  if ((flags & FCF_MENU) && !WinLoadMenu(frame, module, data.idResources))
    return false;
  if ((flags & FCF_VERTSCROLL) && !child(WC_SCROLLBAR, nullptr, SBS_VERT, FID_VERTSCROLL))
    return false;
  if ((flags & FCF_HORZSCROLL) && !child(WC_SCROLLBAR, nullptr, SBS_HORZ, FID_HORZSCROLL))
    return false;
  // A missing icon or accelerator table leaves the frame without one.
  if (style & FS_ICON)
    if (HPOINTER icon = WinLoadPointer(HWND_DESKTOP, module, data.idResources)) {
      WinSetWindowULong(frame, kIcon, icon);
      WinSetWindowULong(frame, kOwnIcon, icon);
    }
  if (style & FS_ACCELTABLE) {
    HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
    if (HACCEL table = WinLoadAccelTable(hab, module, data.idResources)) {
      WinSetAccelTable(hab, table, frame);
      WinSetWindowULong(frame, kOwnAccel, table);
    }
  }
  return true;
}

void saveRestoreWords(HWND frame, const SWP& pos)
{
  WinSetWindowUShort(frame, QWS_XRESTORE, static_cast<USHORT>(pos.x));
  WinSetWindowUShort(frame, QWS_YRESTORE, static_cast<USHORT>(pos.y));
  WinSetWindowUShort(frame, QWS_CXRESTORE, static_cast<USHORT>(pos.cx));
  WinSetWindowUShort(frame, QWS_CYRESTORE, static_cast<USHORT>(pos.cy));
}

void moveTo(HWND frame, const SWP& pos)
{
  WinSetWindowPos(frame, 0, pos.x, pos.y, pos.cx, pos.cy, SWP_MOVE | SWP_SIZE);
  WinInvalidateRect(frame, nullptr, TRUE);
}

// The maximize button of a maximized frame is its restore button, and back
// again once it is not maximized.
void showStateButton(HWND frame)
{
  const HWND buttons = control(frame, FID_MINMAX);
  const bool maximized = styleOf(frame) & WS_MAXIMIZED;
  const USHORT shown = maximized ? SC_MAXIMIZE : SC_RESTORE, wanted = maximized ? SC_RESTORE : SC_MAXIMIZE;
  MenuItemFound found;
  if (!buttons || !findMenuItem(buttons, shown, found) || found.menu != buttons)
    return;
  const auto position = static_cast<SHORT>(WinSendMsg(buttons, MM_ITEMPOSITIONFROMID, shown, 0));
  WinSendMsg(buttons, MM_DELETEITEM, shown, 0);
  MENUITEM item{position, found.style, found.attribute, wanted, 0, 0};
  WinSendMsg(buttons, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item), 0);
}

// SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE.
void changeState(HWND frame, ULONG command)
{
  const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  const ULONG states = WS_MINIMIZED | WS_MAXIMIZED;
  SWP now{};
  WinQueryWindowPos(frame, &now);
  SWP target{};
  if (command == SC_MINIMIZE && !(style & WS_MINIMIZED)) {
    if (!(style & states))
      saveRestoreWords(frame, now);
    WinGetMinPosition(frame, &target, nullptr);
    WinSetWindowBits(frame, QWL_STYLE, WS_MINIMIZED, states);
  } else if (command == SC_MAXIMIZE && !(style & WS_MAXIMIZED)) {
    if (!(style & states))
      saveRestoreWords(frame, now);
    WinGetMaxPosition(frame, &target);
    WinSetWindowBits(frame, QWL_STYLE, WS_MAXIMIZED, states);
  } else if (command == SC_RESTORE && (style & states)) {
    target.x = static_cast<SHORT>(WinQueryWindowUShort(frame, QWS_XRESTORE));
    target.y = static_cast<SHORT>(WinQueryWindowUShort(frame, QWS_YRESTORE));
    target.cx = WinQueryWindowUShort(frame, QWS_CXRESTORE);
    target.cy = WinQueryWindowUShort(frame, QWS_CYRESTORE);
    WinSetWindowBits(frame, QWL_STYLE, 0, states);
  } else {
    return;
  }
  moveTo(frame, target);
  showStateButton(frame);
  if (command == SC_MINIMIZE)
    giveUpActivation(frame);
}

// What one arrow key moves a frame's sides while it is tracked.
constexpr LONG kKeyboardStep = 8;

// Whether a person may track those sides of the frame (TF_ flags): a
// maximized frame neither moves nor sizes, one with FF_NOMOVE does not move,
// one without a sizing border (or minimized) does not size.
bool tracks(HWND frame, ULONG sides)
{
  const ULONG style = styleOf(frame);
  if ((style & WS_MAXIMIZED) || !(sides & TF_MOVE))
    return false;
  if ((sides & TF_MOVE) == TF_MOVE)
    return !(WinQueryWindowUShort(frame, QWS_FLAGS) & FF_NOMOVE);
  return (style & FS_SIZEBORDER) && !(style & WS_MINIMIZED);
}

// The least size a person can give the frame: what holds its title row and
// the borders.
POINTL leastSize(HWND frame)
{
  const Insets in = insetsOf(frame);
  const LONG title = sysValue(SV_CYTITLEBAR);
  const HWND buttons = control(frame, FID_MINMAX);
  const LONG row = (control(frame, FID_SYSMENU) ? title : 0) +
                   (buttons ? title * static_cast<LONG>(menuItemCount(buttons)) : 0) + title;
  return {in.left + in.right + row, in.bottom + in.top};
}

// Puts the frame at the rectangle (its parent's coordinates), telling it of
// a move and of a new size only where they change; false when it stays.
bool placeFrame(HWND frame, const RECTL& r, const SWP& before)
{
  const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
  const ULONG fl = (r.xLeft != before.x || r.yBottom != before.y ? SWP_MOVE : 0u) |
                   (cx != before.cx || cy != before.cy ? SWP_SIZE : 0u);
  return fl && WinSetWindowPos(frame, 0, r.xLeft, r.yBottom, cx, cy, fl);
}

// WM_TRACKFRAME: follows the pointer and the keys with the frame's sides
// named in `sides`, then puts the frame there; false when it stays.
bool trackFrame(HWND frame, ULONG sides)
{
  if (!tracks(frame, sides))
    return false;
  SWP pos{};
  WinQueryWindowPos(frame, &pos);
  TRACKINFO track{};
  track.cxBorder = WinQueryWindowUShort(frame, kBorderCx);
  track.cyBorder = WinQueryWindowUShort(frame, kBorderCy);
  track.cxGrid = track.cyGrid = 1;
  track.cxKeyboard = track.cyKeyboard = kKeyboardStep;
  track.rclTrack = rectFrom(pos.x, pos.y, pos.cx, pos.cy);
  track.ptlMinTrackSize = leastSize(frame);
  track.ptlMaxTrackSize = {0x7FFF, 0x7FFF};
  track.fs = sides & TF_MOVE;
  if (!WinTrackRect(WinQueryWindow(frame, QW_PARENT), 0, &track))
    return false;
  return placeFrame(frame, track.rclTrack, pos);
}

// A move or size from the keyboard (SC_MOVE, SC_SIZE), on the thread of
// the frame: the sides that follow the arrows and where the frame was.
struct KeyboardTracking {
  HWND frame = 0;
  ULONG sides = 0;
  SWP start{};
};
thread_local KeyboardTracking keyboardTracking;

void beginKeyboardTracking(HWND frame, ULONG sides)
{
  if (!tracks(frame, sides))
    return;
  keyboardTracking = {frame, sides, {}};
  WinQueryWindowPos(frame, &keyboardTracking.start);
}

// WM_TRACKKEY: one of the tracking's keys (a virtual key) for the frame.
void trackKey(HWND frame, ULONG key)
{
  const KeyboardTracking tracking = keyboardTracking;
  if (tracking.frame != frame)
    return;
  SWP now{};
  WinQueryWindowPos(frame, &now);
  if (key == VK_ENTER || key == VK_NEWLINE || key == VK_ESC) {
    keyboardTracking = {};
    if (key == VK_ESC)
      placeFrame(frame, rectFrom(tracking.start.x, tracking.start.y, tracking.start.cx, tracking.start.cy), now);
    return;
  }
  const LONG dx = key == VK_RIGHT ? kKeyboardStep : key == VK_LEFT ? -kKeyboardStep : 0;
  const LONG dy = key == VK_UP ? kKeyboardStep : key == VK_DOWN ? -kKeyboardStep : 0;
  RECTL r = rectFrom(now.x, now.y, now.cx, now.cy);
  const ULONG sides = tracking.sides;
  r.xLeft += (sides & TF_LEFT) ? dx : 0;
  r.xRight += (sides & TF_RIGHT) ? dx : 0;
  r.yBottom += (sides & TF_BOTTOM) ? dy : 0;
  r.yTop += (sides & TF_TOP) ? dy : 0;
  // Sized, the moving sides stop at the least size.
  const POINTL least = leastSize(frame);
  if (r.xRight - r.xLeft < least.x)
    (sides & TF_LEFT) ? r.xLeft = r.xRight - least.x : r.xRight = r.xLeft + least.x;
  if (r.yTop - r.yBottom < least.y)
    (sides & TF_BOTTOM) ? r.yBottom = r.yTop - least.y : r.yTop = r.yBottom + least.y;
  placeFrame(frame, r, now);
}

// The sides of the frame's border that a point of the frame lies on (TF_
// flags; 0 inside the border).
ULONG borderSides(HWND frame, MPARAM point)
{
  const LONG x = static_cast<SHORT>(point & 0xFFFFu), y = static_cast<SHORT>((point >> 16) & 0xFFFFu);
  RECTL whole{};
  WinQueryWindowRect(frame, &whole);
  const LONG bx = WinQueryWindowUShort(frame, kBorderCx), by = WinQueryWindowUShort(frame, kBorderCy);
  ULONG sides = 0;
  if (x < bx)
    sides |= TF_LEFT;
  else if (x >= whole.xRight - bx)
    sides |= TF_RIGHT;
  if (y < by)
    sides |= TF_BOTTOM;
  else if (y >= whole.yTop - by)
    sides |= TF_TOP;
  return sides;
}

bool closeDisabled(HWND frame)
{
  MenuItemFound found;
  HWND sysMenu = control(frame, FID_SYSMENU);
  return sysMenu && findMenuItem(sysMenu, SC_CLOSE, found) && (found.attribute & MIA_DISABLED);
}

void paint(HWND frame)
{
  RECTL update{};
  HPS hps = WinBeginPaint(frame, 0, &update);
  if (!hps)
    return;
  RECTL whole{};
  WinQueryWindowRect(frame, &whole);
  const bool active = WinQueryActiveWindow(HWND_DESKTOP) == frame;
  WinFillRect(hps, &whole, active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER);
  const LONG bx = WinQueryWindowUShort(frame, kBorderCx), by = WinQueryWindowUShort(frame, kBorderCy);
  RECTL inside{bx, by, whole.xRight - bx, whole.yTop - by};
  if (!isEmpty(inside))
    WinFillRect(hps, &inside, SYSCLR_DIALOGBACKGROUND);
  WinEndPaint(hps);
}

MRESULT windowText(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  // The title bar holds the frame's text.
  if (HWND title = control(frame, FID_TITLEBAR))
    return WinSendMsg(title, msg, mp1, mp2);
  return defaultWindowParams(frame, msg, reinterpret_cast<WNDPARAMS*>(mp1));
}

}  // namespace

void formatFrame(HWND frame)
{
  const auto count = static_cast<ULONG>(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, 0, 0));
  if (count == 0)
    return;
  std::vector<SWP> records(count);
  // A handler of the frame may read how many records the array holds;
  // a layout within a layout keeps its own.
  const ULONG outerRoom = WinQueryWindowULong(frame, QWL_FORMATROOM);
  WinSetWindowULong(frame, QWL_FORMATROOM, count);
  auto filled = static_cast<ULONG>(
      WinSendMsg(frame, WM_FORMATFRAME, reinterpret_cast<MPARAM>(records.data()), 0));
  if (!WinIsWindow(0, frame))
    return;
  WinSetWindowULong(frame, QWL_FORMATROOM, outerRoom);
  filled = std::min(filled, count);
  if (filled)
    WinSetMultWindowPos(WinQueryAnchorBlock(HWND_DESKTOP), records.data(), filled);
}

bool routeToKeyboardTracking(QMSG& qmsg)
{
  const HWND frame = keyboardTracking.frame;
  if (!frame)
    return false;
  const bool pressed = qmsg.msg == WM_BUTTON1DOWN || qmsg.msg == WM_BUTTON2DOWN || qmsg.msg == WM_BUTTON3DOWN;
  if (pressed || !WinIsWindow(0, frame) || WinQueryActiveWindow(HWND_DESKTOP) != frame) {
    keyboardTracking = {};  // a press ends it where the frame is
    return false;
  }
  const ULONG flags = qmsg.mp1 & 0xFFFFu;
  const ULONG key = (flags & KC_VIRTUALKEY) ? (qmsg.mp2 >> 16) & 0xFFFFu : 0;
  const bool used = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_ENTER ||
                    key == VK_NEWLINE || key == VK_ESC;
  if (qmsg.msg != WM_CHAR || (flags & KC_KEYUP) || !used)
    return false;
  qmsg.hwnd = frame;
  qmsg.msg = WM_TRACKKEY;
  return true;
}

namespace {

// Whether the keystroke (a WM_CHAR's parameters) is the accelerator's key.
bool matchesAccelerator(const ACCEL& accel, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  constexpr ULONG shifts = KC_SHIFT | KC_CTRL | KC_ALT;
  if ((flags & KC_KEYUP) || (accel.fs & shifts) != (flags & shifts))
    return false;
  if (accel.fs & AF_VIRTUALKEY)
    return (flags & KC_VIRTUALKEY) && ((mp2 >> 16) & 0xFFFFu) == accel.key;
  if (accel.fs & AF_SCANCODE)
    return (flags & KC_SCANCODE) && ((mp1 >> 24) & 0xFFu) == accel.key;
  const auto folded = [](ULONG c) { return c < 0x80 ? static_cast<ULONG>(std::tolower(static_cast<int>(c))) : c; };
  return (flags & KC_CHAR) && folded(mp2 & 0xFFFFu) == folded(accel.key);
}

// Translates a keystroke with the table into the command it stands for,
// rewriting the message in place (for the frame); false when no entry
// matches.
bool translateWith(HACCEL table, HWND frame, QMSG& keystroke)
{
  const ULONG size = table ? WinCopyAccelTable(table, nullptr, 0) : 0;
  if (size < offsetof(ACCELTABLE, aaccel))
    return false;
  std::vector<std::uint8_t> bytes(size);
  auto* record = reinterpret_cast<ACCELTABLE*>(bytes.data());
  WinCopyAccelTable(table, record, size);
  const ULONG entries = std::min<ULONG>(record->cAccel, (size - offsetof(ACCELTABLE, aaccel)) / sizeof(ACCEL));
  for (ULONG i = 0; i < entries; ++i) {
    ACCEL accel{};
    std::memcpy(&accel, bytes.data() + offsetof(ACCELTABLE, aaccel) + i * sizeof(ACCEL), sizeof accel);
    if (!matchesAccelerator(accel, keystroke.mp1, keystroke.mp2))
      continue;
    keystroke.hwnd = frame;
    keystroke.msg = (accel.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (accel.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
    keystroke.mp1 = accel.cmd;
    keystroke.mp2 = CMDSRC_ACCELERATOR;
    return true;
  }
  return false;
}

// The top-level frame that holds the frame (it itself when it is one).
HWND topLevelFrame(HWND frame)
{
  HWND top = frame;
  for (HWND parent = WinQueryWindow(top, QW_PARENT); parent && parent != HWND_DESKTOP && parent != HWND_OBJECT;
       parent = WinQueryWindow(top, QW_PARENT))
    top = parent;
  return static_cast<HWND>(WinSendMsg(top, WM_QUERYFOCUSCHAIN, QFC_FRAME, 0)) == top ? top : frame;
}

// The system's keys of a frame: Alt+F4 closes the top-level frame, as its
// system menu's Close item does; Alt+Space opens its system menu from the
// keyboard (its submenu open, the first item highlighted).
bool translateSystemKey(HWND frame, QMSG& keystroke)
{
  const ULONG flags = keystroke.mp1 & 0xFFFFu;
  const ULONG key = (flags & KC_VIRTUALKEY) ? (keystroke.mp2 >> 16) & 0xFFFFu : 0;
  if ((flags & (KC_KEYUP | KC_CTRL | KC_SHIFT)) || !(flags & KC_ALT) || (key != VK_F4 && key != VK_SPACE))
    return false;
  const HWND top = topLevelFrame(frame);
  if (key == VK_F4) {
    keystroke = QMSG{top, WM_SYSCOMMAND, SC_CLOSE, CMDSRC_ACCELERATOR, keystroke.time, keystroke.ptl, 0};
    return true;
  }
  const HWND systemMenu = control(top, FID_SYSMENU);
  if (!systemMenu)
    return false;
  keystroke = QMSG{systemMenu, MM_STARTMENUMODE, TRUE, 0, keystroke.time, keystroke.ptl, 0};
  return true;
}

// A keystroke offered for translation: the frame's accelerator table, then
// the queue's, then the keys of the frame's menu bar, then the help key,
// then the system's keys.
bool translateAccelerator(HWND frame, QMSG* keystroke)
{
  if (!keystroke || keystroke->msg != WM_CHAR)
    return false;
  const HAB hab = WinQueryAnchorBlock(frame);
  return translateWith(WinQueryAccelTable(hab, frame), frame, *keystroke) ||
         translateWith(WinQueryAccelTable(hab, 0), frame, *keystroke) || translateMenuKey(frame, *keystroke) ||
         help::translateHelpKey(frame, *keystroke) || translateSystemKey(frame, *keystroke);
}

// The focus window when it is the frame or inside it, else the frame.
HWND focusWithin(HWND frame)
{
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  for (HWND w = focus; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT))
    if (w == frame)
      return focus;
  return frame;
}

}  // namespace

MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(mp2);
      const auto* data = reinterpret_cast<const FRAMECDATA*>(mp1);
      const ULONG style = create ? create->flStyle : 0;
      setBorder(hwnd, style);
      // A frame starts restored: SC_MINIMIZE and SC_MAXIMIZE set the state bits.
      WinSetWindowBits(hwnd, QWL_STYLE, 0, WS_MINIMIZED | WS_MAXIMIZED);
      if (create)
        saveRestoreWords(hwnd, SWP{0, create->cy, create->cx, create->y, create->x, 0, 0, 0, 0});
      if (data && data->cb >= sizeof(FRAMECDATA)) {
        WinSetWindowULong(hwnd, QWL_CREATEFLAGS, data->flCreateFlags);
        if (!makeControls(hwnd, *data, create))
          return TRUE;
      }
      formatFrame(hwnd);
      return 0;
    }
    case WM_DESTROY:
      if (HPOINTER icon = WinQueryWindowULong(hwnd, kOwnIcon))
        WinDestroyPointer(icon);
      if (HACCEL table = WinQueryWindowULong(hwnd, kOwnAccel))
        WinDestroyAccelTable(table);
      forgetSwitchEntry(hwnd);
      return 0;
    case WM_QUERYFRAMECTLCOUNT:
      return controlCount(hwnd);
    case WM_FORMATFRAME: {
      auto* records = reinterpret_cast<SWP*>(mp1);
      auto* given = reinterpret_cast<RECTL*>(mp2);
      RECTL box{};
      WinQueryWindowRect(hwnd, &box);
      RECTL client{};
      const std::vector<SWP> laid = layout(hwnd, box, client);
      if (given)
        *given = client;
      if (!records)
        return 0;
      // Never more records than the array holds: a handler may have answered
      // WM_QUERYFRAMECTLCOUNT with fewer than the frame's own controls.
      const ULONG filled = std::min<ULONG>(static_cast<ULONG>(laid.size()), formatRoom(hwnd));
      std::copy_n(laid.begin(), filled, records);
      return filled;
    }
    case WM_CALCFRAMERECT: {
      auto* rect = reinterpret_cast<RECTL*>(mp1);
      if (!rect)
        return FALSE;
      const Insets in = insetsOf(hwnd);
      const LONG sign = mp2 ? 1 : -1;  // TRUE: the client inside the frame
      rect->xLeft += sign * in.left;
      rect->yBottom += sign * in.bottom;
      rect->xRight -= sign * in.right;
      rect->yTop -= sign * in.top;
      return TRUE;
    }
    case WM_UPDATEFRAME:
      formatFrame(hwnd);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const SWP*>(mp1);
      if (pos && (pos[0].cx != pos[1].cx || pos[0].cy != pos[1].cy))
        formatFrame(hwnd);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_SETBORDERSIZE:
      WinSetWindowUShort(hwnd, kBorderCx, static_cast<USHORT>(mp1));
      WinSetWindowUShort(hwnd, kBorderCy, static_cast<USHORT>(mp2));
      formatFrame(hwnd);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case WM_QUERYBORDERSIZE: {
      auto* size = reinterpret_cast<POINTL*>(mp1);
      if (!size)
        return FALSE;
      size->x = WinQueryWindowUShort(hwnd, kBorderCx);
      size->y = WinQueryWindowUShort(hwnd, kBorderCy);
      return TRUE;
    }
    case WM_SETICON:
      WinSetWindowULong(hwnd, kIcon, static_cast<ULONG>(mp1));
      if (HWND sysMenu = control(hwnd, FID_SYSMENU))  // it shows the icon
        WinInvalidateRect(sysMenu, nullptr, FALSE);
      return TRUE;
    case WM_QUERYICON:
      return WinQueryWindowULong(hwnd, kIcon);
    case WM_SYSCOMMAND:
      switch (mp1 & 0xFFFFu) {
        case SC_MINIMIZE:
          changeState(hwnd, SC_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
        case SC_RESTORE:
          changeState(hwnd, mp1 & 0xFFFFu);
          // Chosen by a person from its menus, the frame comes up with it.
          if ((mp2 & 0xFFFFu) == CMDSRC_MENU)
            bringToFront(hwnd);
          return 0;
        case SC_CLOSE:
          if (!closeDisabled(hwnd))
            WinPostMsg(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_HIDE:
          WinShowWindow(hwnd, FALSE);
          return 0;
        case SC_MOVE:
          beginKeyboardTracking(hwnd, TF_MOVE);
          return 0;
        case SC_SIZE:
          beginKeyboardTracking(hwnd, TF_RIGHT | TF_BOTTOM);
          return 0;
        default:
          return 0;
      }
    case WM_TRACKFRAME:
      return trackFrame(hwnd, static_cast<ULONG>(mp1)) ? TRUE : FALSE;
    case WM_TRACKKEY:
      trackKey(hwnd, (mp2 >> 16) & 0xFFFFu);
      return TRUE;
    case WM_BUTTON1DOWN:
      // On the border: the sides it lies on follow the pointer.
      if (const ULONG sides = borderSides(hwnd, mp1))
        WinSendMsg(hwnd, WM_TRACKFRAME, sides, 0);
      return TRUE;
    case WM_CLOSE:
      // A frame in its modal loop ends the loop instead of the program.
      if (WinQueryWindowUShort(hwnd, QWS_FLAGS) & FF_MODALLOOP) {
        WinDismissDlg(hwnd, DID_CANCEL);
        return 0;
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_ACTIVATE:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      return windowText(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_TRANSLATEACCEL:
      if (translateAccelerator(hwnd, reinterpret_cast<QMSG*>(mp1)))
        return TRUE;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_HELP:
      // The help key (passed up from the focus window) or a help push
      // button (BS_HELP): help on the focus, which such a button leaves
      // where it was at a press of the pointer (BS_NOPOINTERFOCUS).
      if ((mp2 & 0xFFFFu) == CMDSRC_ACCELERATOR || (mp2 & 0xFFFFu) == CMDSRC_PUSHBUTTON)
        help::windowHelp(focusWithin(hwnd));
      return 0;
    case WM_CHAR:
      if (frameKey(hwnd, mp1, mp2))
        return TRUE;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      if (mp2)
        frameFocused(hwnd);
      return 0;
    case WM_SHOW:
      if (mp1)
        frameShown(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
