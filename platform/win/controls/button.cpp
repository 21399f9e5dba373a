// The button class (predefined class 3): push buttons, check boxes, radio
// buttons and three-state boxes, their check and highlight states, clicks by
// the pointer and by BM_CLICK, the notifications to the owner, the default
// emphasis, image push buttons (BS_BITMAP, BS_ICON) and their picture, and
// the keys a button takes: the space bar and, on a push button, Enter.
#include "win/controls/controls.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace nexa::win {
namespace {

struct ButtonState {
  USHORT check = 0;      // 0, 1, or 2 (indeterminate)
  bool highlighted = false;
  bool pressed = false;  // button 1 went down on it and is not up yet
  bool spaceDown = false;  // the space bar went down on it and is not up yet
  LHANDLE image = 0;     // bitmap or pointer of an image push button
};

PerWindowState<ButtonState>& buttons()
{
  static auto* states = new PerWindowState<ButtonState>;  // never freed: buttons of any thread
  return *states;
}

ULONG kindOf(HWND hwnd)
{
  return styleOf(hwnd) & BS_PRIMARYSTYLES;
}

bool isButton(HWND hwnd)
{
  char name[8] = {};
  WinQueryClassName(hwnd, sizeof name, name);
  return std::string(name) == "#3";
}

bool isRadioButton(HWND hwnd)
{
  const ULONG kind = kindOf(hwnd);
  return isButton(hwnd) && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

bool isPushButton(HWND hwnd)
{
  return isButton(hwnd) && kindOf(hwnd) == BS_PUSHBUTTON;
}

// The radio buttons of the window's group, front to back: its siblings from
// the nearest one at or in front of it with WS_GROUP to the next with it.
std::vector<HWND> radioGroupOf(HWND hwnd)
{
  HWND first = hwnd;
  while (!(WinQueryWindowULong(first, QWL_STYLE) & WS_GROUP)) {
    const HWND previous = WinQueryWindow(first, QW_PREV);
    if (!previous)
      break;
    first = previous;
  }
  std::vector<HWND> group;
  for (HWND w = first; w; w = WinQueryWindow(w, QW_NEXT)) {
    if (w != first && (WinQueryWindowULong(w, QWL_STYLE) & WS_GROUP))
      break;
    if (isRadioButton(w))
      group.push_back(w);
  }
  return group;
}

void repaint(HWND hwnd)
{
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT setCheck(HWND hwnd, USHORT check)
{
  const USHORT before = std::exchange(buttons().at(hwnd)->check, check);
  if (before != check)
    repaint(hwnd);
  return before;
}

MRESULT setHighlight(HWND hwnd, bool on)
{
  const bool before = std::exchange(buttons().at(hwnd)->highlighted, on);
  if (before != on)
    repaint(hwnd);
  return before;
}

// The click: an automatic kind changes its state first; then the owner
// hears of it.
void click(HWND hwnd, bool byPointer, ULONG code = BN_CLICKED)
{
  const ULONG kind = kindOf(hwnd);
  const USHORT check = buttons().at(hwnd)->check;
  if (code == BN_CLICKED) {
    if (kind == BS_AUTOCHECKBOX)
      setCheck(hwnd, check ? 0 : 1);
    else if (kind == BS_AUTO3STATE)
      setCheck(hwnd, static_cast<USHORT>((check + 1) % 3));
    else if (kind == BS_AUTORADIOBUTTON) {
      for (HWND other : radioGroupOf(hwnd))
        if (other != hwnd)
          WinSendMsg(other, BM_SETCHECK, 0, 0);
      setCheck(hwnd, 1);
    }
  }
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner)
    return;
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (kind == BS_PUSHBUTTON) {
    const ULONG style = styleOf(hwnd);
    const ULONG msg = (style & BS_HELP) ? WM_HELP : (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    WinPostMsg(owner, msg, id, CMDSRC_PUSHBUTTON | (MPARAM(byPointer ? 1 : 0) << 16));
    return;
  }
  WinSendMsg(owner, WM_CONTROL, id | (MPARAM(code) << 16), hwnd);
}

MRESULT queryCheckIndex(HWND hwnd)
{
  const std::vector<HWND> group = radioGroupOf(hwnd);
  for (size_t i = 0; i < group.size(); ++i)
    if (WinSendMsg(group[i], BM_QUERYCHECK, 0, 0))
      return static_cast<MRESULT>(i);
  return static_cast<MRESULT>(-1);
}

MRESULT dialogCode(HWND hwnd)
{
  switch (kindOf(hwnd)) {
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_PUSHBUTTON | ((styleOf(hwnd) & BS_DEFAULT) ? DLGC_DEFAULT : 0);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default:
      return DLGC_BUTTON | DLGC_CHECKBOX;
  }
}

// The frame that holds the button, 0 for none; found without a message, as
// the window system knows its windows.
HWND frameOf(HWND hwnd)
{
  for (HWND w = WinQueryWindow(hwnd, QW_PARENT); w > HWND_OBJECT; w = WinQueryWindow(w, QW_PARENT)) {
    char name[8] = {};
    WinQueryClassName(w, sizeof name, name);
    if (std::string(name) == "#1")
      return w;
  }
  return 0;
}

// The push buttons inside `window` other than `except` that show the
// default emphasis lose it: a frame shows it on one push button at a time.
void clearOtherDefaults(HWND window, HWND except)
{
  for (HWND child = WinQueryWindow(window, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
    if (child != except && isPushButton(child) && (styleOf(child) & BS_DEFAULT))
      WinSendMsg(child, BM_SETDEFAULT, FALSE, 0);
    clearOtherDefaults(child, except);
  }
}

// A push button that gets the focus shows the default emphasis, which goes
// back to the frame's default push button (QWL_DEFBUTTON) when the focus
// leaves it; nothing moves in a frame that has recorded no default button.
void focusChanged(HWND hwnd, bool gaining)
{
  const HWND frame = frameOf(hwnd);
  const HWND recorded = frame ? static_cast<HWND>(WinQueryWindowULong(frame, QWL_DEFBUTTON)) : 0;
  if (!recorded || !WinIsWindow(0, recorded))
    return;
  const bool emphasised = styleOf(hwnd) & BS_DEFAULT;
  if (gaining && !emphasised)
    WinSendMsg(hwnd, BM_SETDEFAULT, TRUE, 0);
  else if (!gaining && emphasised && recorded != hwnd)
    WinSendMsg(recorded, BM_SETDEFAULT, TRUE, 0);
}

MRESULT setDefault(HWND hwnd, bool on)
{
  if (on && isPushButton(hwnd))
    if (const HWND frame = frameOf(hwnd))
      clearOtherDefaults(frame, hwnd);
  WinSetWindowBits(hwnd, QWL_STYLE, on ? BS_DEFAULT : 0, BS_DEFAULT);
  repaint(hwnd);
  return TRUE;
}

// WM_CHAR: the space bar presses the button as button 1 does (down: the
// pressed look; up: the click), Enter clicks a push button; TRUE for a key
// the button used. The other keys go on to the owner.
bool useKey(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG vk = (mp2 >> 16) & 0xFFFFu;
  if (!(flags & KC_VIRTUALKEY) || (flags & (KC_CTRL | KC_ALT)) || !WinIsWindowEnabled(hwnd))
    return false;
  const bool up = flags & KC_KEYUP;
  if (vk == VK_SPACE) {
    if (!up && !(flags & KC_PREVDOWN)) {
      buttons().at(hwnd)->spaceDown = true;
      setHighlight(hwnd, true);
    } else if (up && std::exchange(buttons().at(hwnd)->spaceDown, false)) {
      setHighlight(hwnd, false);
      click(hwnd, false);
    }
    return true;
  }
  if ((vk == VK_ENTER || vk == VK_NEWLINE) && isPushButton(hwnd)) {
    if (!up)
      click(hwnd, false);
    return true;
  }
  return false;
}

void buttonDown(HWND hwnd)
{
  if (!WinIsWindowEnabled(hwnd))
    return;
  if (!(styleOf(hwnd) & BS_NOPOINTERFOCUS))
    WinSetFocus(HWND_DESKTOP, hwnd);
  buttons().at(hwnd)->pressed = true;
  setHighlight(hwnd, true);
}

// Released inside the button: the click; outside: nothing.
void buttonUp(HWND hwnd, MPARAM mp1)
{
  if (!std::exchange(buttons().at(hwnd)->pressed, false))
    return;
  setHighlight(hwnd, false);
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const LONG x = static_cast<SHORT>(mp1 & 0xFFFFu), y = static_cast<SHORT>((mp1 >> 16) & 0xFFFFu);
  if (x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop)
    click(hwnd, true);
}

void paintPushButton(HWND hwnd, HPS hps, const RECTL& rect, const ButtonState& s, ULONG style)
{
  WinFillRect(hps, &rect, presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_BUTTONMIDDLE));
  RECTL inside = rect;
  if (!(style & BS_NOBORDER)) {
    const LONG border = presColor(hwnd, PP_BORDERCOLOR, SYSCLR_BUTTONDARK);
    const int width = (style & BS_DEFAULT) ? 2 : 1;
    for (int i = 0; i < width; ++i) {
      drawFrame(hps, inside, s.highlighted ? presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_BUTTONLIGHT) : border);
      inside = RECTL{inside.xLeft + 1, inside.yBottom + 1, inside.xRight - 1, inside.yTop - 1};
    }
  }
  if ((style & (BS_BITMAP | BS_ICON)) && s.image) {
    drawImage(hps, s.image, inside, style & BS_ICON);
    return;
  }
  const std::string text = windowText(hwnd);
  const ULONG halftone = WinIsWindowEnabled(hwnd) ? 0 : DT_HALFTONE;
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &inside,
              presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_MENUTEXT), 0,
              DT_CENTER | DT_VCENTER | DT_MNEMONIC | halftone);
}

// Fills the pixels of the square `box` whose centres lie within the circle
// of its width less `inset` on each side; with a `thickness`, only those of
// the ring that many pixels wide inside that circle.
void fillRound(HPS hps, const RECTL& box, double inset, double thickness, ULONG rgb)
{
  const double centreX = (box.xLeft + box.xRight) / 2.0, centreY = (box.yBottom + box.yTop) / 2.0;
  const double outer = (box.xRight - box.xLeft) / 2.0 - inset;
  const double inner = thickness > 0 ? outer - thickness : -1;
  for (LONG y = box.yBottom; y < box.yTop; ++y) {
    LONG runStart = -1;
    for (LONG x = box.xLeft; x <= box.xRight; ++x) {
      const double distance = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
      const bool inside = x < box.xRight && distance <= outer && distance > inner;
      if (inside && runStart < 0)
        runStart = x;
      if (!inside && runStart >= 0) {
        fillRgb(hps, {runStart, y, x, y + 1}, rgb);
        runStart = -1;
      }
    }
  }
}

// The mark of a checked box: a short stroke down from the left to a point
// low in the middle, a long one up to the right; each column a run of
// `weight` rows, clear of the box's outline.
void drawTick(HPS hps, const RECTL& box, ULONG rgb)
{
  const LONG side = box.xRight - box.xLeft;
  const LONG weight = std::max<LONG>(side / 5, 1);
  const LONG left = side / 4, foot = side * 5 / 12, right = side - 3;
  const LONG leftTop = side / 2, footTop = 2, rightTop = side - 2 - weight;
  for (LONG x = left; x <= right; ++x) {
    const LONG y = x <= foot ? footTop + (foot - x) * (leftTop - footTop) / std::max<LONG>(foot - left, 1)
                             : footTop + (x - foot) * (rightTop - footTop) / std::max<LONG>(right - foot, 1);
    fillRgb(hps, {box.xLeft + x, box.yBottom + y, box.xLeft + x + 1, box.yBottom + y + weight}, rgb);
  }
}

// A radio button's mark: a circle, with a dot in it when it is selected and
// a second ring inside while it is pressed.
void drawRadioMark(HWND hwnd, HPS hps, const RECTL& box, const ButtonState& s, ULONG ink)
{
  fillRound(hps, box, 0, 1, static_cast<ULONG>(presColor(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME)));
  if (s.highlighted)
    fillRound(hps, box, 1, 1, ink);
  if (s.check)
    fillRound(hps, box, (box.xRight - box.xLeft) / 4.0, 0, ink);
}

// A check box's mark: a square, with a tick in it when checked and a grey
// square when indeterminate, and a second frame inside while it is pressed.
void drawCheckMark(HWND hwnd, HPS hps, const RECTL& box, const ButtonState& s, ULONG ink)
{
  drawFrame(hps, box, presColor(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME));
  if (s.check == 2) {
    RECTL grey{box.xLeft + 3, box.yBottom + 3, box.xRight - 3, box.yTop - 3};
    fillRgb(hps, grey, static_cast<ULONG>(presColor(hwnd, PP_BORDERCOLOR, SYSCLR_BUTTONDARK)));
  } else if (s.check) {
    drawTick(hps, box, ink);
  }
  if (s.highlighted)
    drawFrame(hps, RECTL{box.xLeft + 1, box.yBottom + 1, box.xRight - 1, box.yTop - 1}, static_cast<LONG>(ink));
}

// A check box or radio button: its mark at the left, centred across, and
// the text beside it.
void paintSettingButton(HWND hwnd, HPS hps, const RECTL& rect, const ButtonState& s)
{
  WinFillRect(hps, &rect, presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
  const LONG side = std::min<LONG>(12, rect.yTop - rect.yBottom);
  const LONG bottom = (rect.yTop - rect.yBottom - side) / 2;
  const RECTL box{rect.xLeft, bottom, rect.xLeft + side, bottom + side};
  const LONG ink = presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_MENUTEXT);
  if (isRadioButton(hwnd))
    drawRadioMark(hwnd, hps, box, s, static_cast<ULONG>(ink));
  else
    drawCheckMark(hwnd, hps, box, s, static_cast<ULONG>(ink));
  const std::string text = windowText(hwnd);
  RECTL label{box.xRight + 4, rect.yBottom, rect.xRight, rect.yTop};
  const ULONG halftone = WinIsWindowEnabled(hwnd) ? 0 : DT_HALFTONE;
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &label, ink, 0,
              DT_LEFT | DT_VCENTER | DT_MNEMONIC | halftone);
}

void paint(HWND hwnd)
{
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  if (!hps)
    return;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const auto s = buttons().at(hwnd);
  const ULONG style = styleOf(hwnd);
  if ((style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON)
    paintPushButton(hwnd, hps, rect, *s, style);
  else
    paintSettingButton(hwnd, hps, rect, *s);
  WinEndPaint(hps);
}

void readControlData(HWND hwnd, const BTNCDATA& data)
{
  const auto s = buttons().at(hwnd);
  s->check = data.fsCheckState;
  s->highlighted = data.fsHiliteState != 0;
  s->image = data.hImage;
}

MRESULT windowParams(HWND hwnd, ULONG msg, WNDPARAMS* params)
{
  return controlDataParams<BTNCDATA>(
      hwnd, msg, params,
      [hwnd](const BTNCDATA& data) {
        readControlData(hwnd, data);
        repaint(hwnd);
      },
      [hwnd] {
        const auto s = buttons().at(hwnd);
        return BTNCDATA{sizeof(BTNCDATA), s->check, USHORT(s->highlighted ? 1 : 0), s->image};
      });
}

}  // namespace

USHORT buttonCheckState(HWND hwnd)
{
  return buttons().read(hwnd, [](const ButtonState* s) { return s ? s->check : USHORT(0); });
}

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case WM_CREATE: {
      const auto* data = reinterpret_cast<const BTNCDATA*>(mp1);
      if (data && data->cb >= sizeof(BTNCDATA))
        readControlData(hwnd, *data);
      return 0;
    }
    case WM_DESTROY:
      buttons().erase(hwnd);
      return 0;
    case BM_CLICK:  // as a click of the pointer: a disabled button takes none
      if (!WinIsWindowEnabled(hwnd))
        return FALSE;
      click(hwnd, false);
      return TRUE;
    case BM_QUERYCHECKINDEX:
      return queryCheckIndex(hwnd);
    case BM_QUERYHILITE:
      return buttons().at(hwnd)->highlighted;
    case BM_SETHILITE:
      return setHighlight(hwnd, mp1 != 0);
    case BM_QUERYCHECK:
      return buttons().at(hwnd)->check;
    case BM_SETCHECK:
      return setCheck(hwnd, static_cast<USHORT>(mp1 & 0xFFFFu));
    case BM_SETDEFAULT:
      return setDefault(hwnd, mp1 != 0);
    case WM_SETFOCUS:
      if (kindOf(hwnd) == BS_PUSHBUTTON)
        focusChanged(hwnd, mp2 != 0);
      return 0;
    case WM_CHAR:
      if (useKey(hwnd, mp1, mp2))
        return TRUE;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_QUERYDLGCODE:
      return dialogCode(hwnd);
    case WM_MATCHMNEMONIC:
      return matchesMnemonic(hwnd, mp1);
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      return windowParams(hwnd, msg, reinterpret_cast<WNDPARAMS*>(mp1));
    case WM_BUTTON1DOWN:
      buttonDown(hwnd);
      return TRUE;
    case WM_BUTTON1UP:
      buttonUp(hwnd, mp1);
      return TRUE;
    case WM_BUTTON1DBLCLK:
      if (kindOf(hwnd) == BS_PUSHBUTTON)
        buttonDown(hwnd);
      else if (WinIsWindowEnabled(hwnd))
        click(hwnd, true, BN_DBLCLICKED);
      return TRUE;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
