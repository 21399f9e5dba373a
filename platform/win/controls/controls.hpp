// The window procedures of the predefined classes, one file each in
// win/controls/; winclass.cpp puts them into the class table. Also what the
// classes ask of one another: the frame makes menus, the simulation chooses
// their items.
#ifndef NEXA_WIN_CONTROLS_HPP
#define NEXA_WIN_CONTROLS_HPP

#include "win/winstate.hpp"

#include <nexa/win.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nexa::win {

// The failure reply of a message the control cannot carry out, with the
// error that says why (the detail, when given, follows the code's text):
// every failure reply of a control leaves an error of its own.
inline MRESULT refuse(MRESULT reply, ULONG code, std::string detail = {})
{
  fail(code, std::move(detail));
  return reply;
}

// The window's style word, as its class reads it at every message.
inline ULONG styleOf(HWND hwnd)
{
  return WinQueryWindowULong(hwnd, QWL_STYLE);
}

// The state a control class keeps for each of its windows: made once per
// window and changed where it lies, so that a message costs what it does,
// not the size of the state. The lock guards the map alone, which the
// windows of every thread share; it is never held while a message is sent.
//
// A window's state is changed only by its own thread, without the lock.
// `at` hands out shared ownership, because a message sent while a procedure
// works on its state may destroy the window: `erase` (at WM_DESTROY) then
// takes the state out of the map, and the procedure's handle keeps it alive
// until the procedure lets go of it. Made once per class and never freed
// (controls of any thread may use it until the process ends).
template <class State>
class PerWindowState {
public:
  using Handle = std::shared_ptr<State>;

  // The window's state, made blank at its first use.
  Handle at(HWND hwnd)
  {
    if (Handle state = find(hwnd))
      return state;
    return make(hwnd);
  }
  // The window's state, or null when it has none.
  Handle find(HWND hwnd)
  {
    std::lock_guard lock(mutex);
    auto found = states.find(hwnd);
    return found == states.end() ? nullptr : found->second;
  }
  // A blank state in place of any the window had.
  Handle reset(HWND hwnd)
  {
    Handle fresh = std::make_shared<State>();
    Handle gone;
    std::lock_guard lock(mutex);
    gone = std::exchange(states[hwnd], fresh);
    return fresh;
  }
  // The window's whole state set, where it lies.
  void put(HWND hwnd, State state)
  {
    *at(hwnd) = std::move(state);
  }
  void erase(HWND hwnd)
  {
    take(hwnd);  // a state no one holds any more ends after the lock
  }
  // Takes the window's state out of the map; null when it has none.
  Handle take(HWND hwnd)
  {
    Handle gone;
    std::lock_guard lock(mutex);
    auto found = states.find(hwnd);
    if (found == states.end())
      return gone;
    gone = std::move(found->second);
    states.erase(found);
    return gone;
  }
  // Calls f with the window's state, or with null when it has none, under
  // the lock: f must not send messages. For readers outside the window's
  // procedure; one on another thread must know that the window's thread is
  // not changing the state meanwhile (it waits for a reply, say).
  template <class F>
  auto read(HWND hwnd, F f)
  {
    std::lock_guard lock(mutex);
    auto found = states.find(hwnd);
    return f(found == states.end() ? nullptr : found->second.get());
  }

private:
  // A window's first use. A window of the calling thread that is gone (its
  // procedure goes on after a message it sent destroyed it) gets a blank
  // state that is not kept: nothing would erase it.
  Handle make(HWND hwnd)
  {
    Handle fresh = std::make_shared<State>();
    if (!findOwn(hwnd, self()))
      return fresh;
    std::lock_guard lock(mutex);
    return states.try_emplace(hwnd, std::move(fresh)).first->second;
  }

  std::mutex mutex;
  std::map<HWND, Handle> states;
};

// The timer a control repeats a press held down with (a scroll arrow, a
// spin arrow): its id lies above the applications' own.
constexpr ULONG kRepeatTimer = TID_USERMAX + 1;

// Starts the repeat timer for the first repeat (SV_FIRSTSCROLLRATE) or for
// the next ones (SV_SCROLLRATE).
void startRepeat(HWND hwnd, bool first);

// The messages that follow a press of button 1 in a control: the pointer
// moving (then its default processing), the button going up, and the
// repeat timer coming due. Answers the reply for one of them, none for any
// other message.
template <class Move, class Up, class Repeat>
std::optional<MRESULT> followPress(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Move move, Up up, Repeat repeat)
{
  switch (msg) {
    case WM_MOUSEMOVE:
      move();
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      up();
      return TRUE;
    case WM_TIMER:
      if (mp1 != kRepeatTimer)
        return std::nullopt;
      repeat();
      return 0;
    default:
      return std::nullopt;
  }
}

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT containerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT notebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT entryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT listBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT comboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT mleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT sliderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT spinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The RGB value of the window's colour presentation parameter (inherited),
// else of the system colour.
LONG presColor(HWND hwnd, ULONG id, LONG systemColor);

// A window's paint from WinBeginPaint to WinEndPaint: a control whose owner
// draws parts of it ends the paint however the owner's drawing ends, an
// exception included.
class PaintScope {
public:
  explicit PaintScope(HWND hwnd, RECTL* update = nullptr) : hps(WinBeginPaint(hwnd, 0, update)) {}
  ~PaintScope()
  {
    if (hps)
      WinEndPaint(hps);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  // The space to draw in; 0 when the paint could not begin.
  HPS space() const { return hps; }

private:
  HPS hps;
};

// Draws a bitmap or an icon (pointer) stretched over the rectangle; an icon
// leaves its transparent parts alone. Nothing for a handle of neither.
void drawImage(HPS hps, ULONG image, const RECTL& rect, bool icon);
// Outlines the rectangle with one-pixel lines in the RGB colour.
void drawFrame(HPS hps, const RECTL& rect, LONG rgb);
// A small solid triangle centred in the rectangle, pointing the way it names.
enum class Toward { left, right, down, up };
void drawArrowMark(HPS hps, const RECTL& rect, Toward toward, LONG rgb);

// The window's text.
std::string windowText(HWND hwnd);

// The character after the first "~" of the window's text (0 for none), and
// whether a WM_MATCHMNEMONIC character is it, whatever the case (never for
// a window hidden or disabled: it cannot take the focus).
char mnemonicOf(HWND hwnd);
bool matchesMnemonic(HWND hwnd, MPARAM character);

// An entry field made as a part of a control (a spin button's field, a
// combo box's entry part) offers each key to its owner, the control, first:
// WM_PARTKEY with the WM_CHAR's parameters; a reply TRUE means the control
// took the key, and the field does not see it. Called once, as the part is
// made.
constexpr ULONG WM_PARTKEY = 0x0FF0u;
void offerPartKeys(HWND part);

// WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS for a class whose control data
// is the record `Data` (its first USHORT its size): setting reads a record
// of at least that size into `set`; querying fills it from `get`. Text goes
// to the default processing.
template <class Data, class Set, class Get>
MRESULT controlDataParams(HWND hwnd, ULONG msg, WNDPARAMS* params, Set set, Get get)
{
  if (!params)
    return refuse(0, PMERR_INVALID_PARAMETER);
  if (msg == WM_SETWINDOWPARAMS) {
    if ((params->fsStatus & WPM_CTLDATA) && params->pCtlData && params->cbCtlData >= sizeof(Data))
      set(*static_cast<const Data*>(params->pCtlData));
    return defaultWindowParams(hwnd, msg, params);
  }
  const ULONG wanted = params->fsStatus;
  const ULONG room = params->cbCtlData;
  if (!defaultWindowParams(hwnd, msg, params))
    return 0;
  if (wanted & WPM_CTLDATA) {
    if (!params->pCtlData || room < sizeof(Data))
      return refuse(0, PMERR_INVALID_PARAMETER, "The control data does not fit.");
    *static_cast<Data*>(params->pCtlData) = get();
  }
  if (wanted & WPM_CBCTLDATA)
    params->cbCtlData = sizeof(Data);
  return TRUE;
}
MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Text (text.cpp) ----
// The text's width in the window's default font, every character drawn.
LONG textWidth(HWND hwnd, const std::string& text);
// The height of a line of text in the window's default font, from its
// lowest descender to its highest ascender.
LONG textHeight(HWND hwnd);

// ---- Menus (menu.cpp) ----
struct MenuItemSpec {
  USHORT style = MIS_TEXT;
  USHORT attribute = 0;
  USHORT id = 0;
  std::string text;
  std::vector<MenuItemSpec> items;  // a submenu's items
};
// Makes a menu window with the items; each submenu is a hidden menu window
// of its own on the desktop, owned by the menu. 0 when a window cannot be
// made.
HWND createMenu(HWND parent, HWND owner, ULONG id, ULONG style, const std::vector<MenuItemSpec>& items);
// Reads a menu resource; false for malformed data.
bool parseMenu(const BYTE* data, ULONG size, std::vector<MenuItemSpec>& items);
struct MenuItemFound {
  HWND menu = 0;  // the menu window that holds the item
  USHORT style = 0;
  USHORT attribute = 0;
  HWND submenu = 0;
};
// The item with the id in the menu or, deeper, in its submenus.
bool findMenuItem(HWND menu, USHORT id, MenuItemFound& found);
// Chooses the item as the user would, and ends the open display: false for
// a missing, disabled, static or separator item or one that holds a submenu.
bool chooseItem(HWND menu, USHORT id, bool pointer);
// The item's rectangle in the menu window (its own items only).
bool menuItemRect(HWND menu, USHORT id, RECTL& rect);
ULONG menuItemCount(HWND menu);
// Sent or posted to a menu: ends the open display it is part of (its
// submenus hidden, a pop-up menu too); mp1 0, or the serial number of the
// display meant, so that a message late for an ended display ends no later
// one. Reply TRUE, FALSE when nothing was ended.
constexpr ULONG MM_ENDMENUMODE = 0x019Au;
// Sent or posted to a frame's menu bar or system menu: a display begins in
// it from the keyboard (F10, Alt, Alt and a letter, Alt+Space): mp1 FALSE
// highlights its first item; TRUE acts on the item whose mnemonic is the
// character mp2, or on the first item for mp2 0 (its submenu opens, with
// its first item highlighted, or it is chosen).
constexpr ULONG MM_STARTMENUMODE = 0x0199u;
// Every message the thread reads, as it reads it: Alt pressed and released
// with no other key or button between opens the menu bar.
void noteMenuInput(const QMSG& qmsg);
// A keystroke read by the thread while a menu display of its own is open
// goes to the display's innermost menu (its window rewritten): true then.
bool routeToMenu(QMSG& keystroke);
// The frame's keys for its menu bar, after its accelerator tables: F10,
// Alt pressed and released alone, and Alt with a letter that an item of the
// bar has as its mnemonic become MM_STARTMENUMODE for the bar (rewritten in
// place); false for any other key or a frame without a menu bar.
bool translateMenuKey(HWND frame, QMSG& keystroke);
// A mouse button pressed on `pressed`: a menu display left open ends when the
// press is outside its menus (MM_ENDMENUMODE posted to the menu it began in).
void endMenusOutside(HWND pressed);

// ---- Buttons (button.cpp) ----
// The button's check state (0 for a window that is no button), read without
// a message: for callers that hold no lock but must not send.
USHORT buttonCheckState(HWND hwnd);

// ---- Frames (frame.cpp) ----
// Lays the frame out through its procedure: WM_QUERYFRAMECTLCOUNT,
// WM_FORMATFRAME, WinSetMultWindowPos.
void formatFrame(HWND frame);
// Every message the thread reads, as it reads it, while a frame of the
// thread is moved or sized from the keyboard (SC_MOVE, SC_SIZE): an arrow,
// Enter or Esc going down becomes WM_TRACKKEY for the frame (the WM_CHAR's
// parameters), rewritten in place: true then. A mouse button going down,
// or the frame no longer active, ends the tracking where the frame is.
bool routeToKeyboardTracking(QMSG& qmsg);
constexpr ULONG WM_TRACKKEY = 0x0FF1u;

// ---- The keyboard in dialogs and frames (windlg.cpp) ----
// A frame's keys that its client and items did not use: Tab and back-tab
// take the focus round its tab items (a client canvas's first or last item
// when the walk reaches it again), Esc cancels a dialog or a frame run
// modally (WM_COMMAND with DID_CANCEL); TRUE when the key was used.
bool frameKey(HWND frame, MPARAM mp1, MPARAM mp2);
// A frame that gets the focus passes it on to its client, else to its
// first tab item.
void frameFocused(HWND frame);
// A top-level frame shown while no window has the focus gets it.
void frameShown(HWND frame);
// The dialog procedure's keys for the items that are children of `dialog`
// (WinDefDlgProc's WM_CHAR): mnemonics (a label's leads to the item after
// it), Tab and back-tab round the tab items, the arrows within a group,
// Enter for the default push button, Esc for a dialog or a frame run
// modally; TRUE when the key was used. The windows the system puts up of
// its own (message boxes, the standard dialogs) use them and pass no key
// on. Enter and Esc read the words of a frame: a `dialog` that is no frame
// (a message box's client) keeps them to itself.
bool dialogKeys(HWND dialog, MPARAM mp1, MPARAM mp2);

// ---- The window list (winswitch.cpp) ----
// The window's entry goes (at its destruction).
void forgetSwitchEntry(HWND hwnd);


}  // namespace nexa::win

#endif
