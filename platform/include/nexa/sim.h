// nexa/sim.h: the simulation interface. Tests and example programs use it to
// act as the person at the screen and as other processes, and to look inside
// the platform. No library code calls it.
#ifndef NEXA_SIM_H
#define NEXA_SIM_H

#include <nexa/base.h>
#include <nexa/drag.h>
#include <nexa/win.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nexa::sim {

// ---- Call log ----------------------------------------------------------
struct LoggedCall {
  std::string name;  // "DosGetMessage", "WinSendMsg", ...
  TID thread;        // the thread that made the call
};

// Starts a fresh log of every platform call made from now on.
void startCallLog();
// Stops logging and hands over what was logged.
std::vector<LoggedCall> stopCallLog();

// ---- Fault injection ---------------------------------------------------
// Makes the next call named `call` fail: a Dos call answers `rc`, a Win call
// sets `error` in the caller's error record and answers its failure value.
// Injections queue up; each is used once.
void failNextCall(const char* call, APIRET rc, ERRORID error = 0);
void clearInjectedFailures();

// ---- Benchmarks --------------------------------------------------------
// WinQueryWindowULong's work without the call entry (no call log, no
// injected failure): the baseline a platform call's entry is measured
// against.
ULONG readWindowULong(HWND hwnd, LONG index);

// ---- Window-system errors ----------------------------------------------
// Sets the calling thread's pending error (0 clears it), as a failing Win
// call would.
void setWinError(ERRORID error);
// The calling thread's pending error, without clearing it.
ERRORID pendingWinError();

// ---- Drives ------------------------------------------------------------
// The host path behind a path with a drive letter ("C:\NEXA\SYSTEM\X.MSG"):
// under NEXA_ROOT when it is set; else the user's file under
// $XDG_DATA_HOME/nexa/root when there is one, the installation's when only
// that exists, the user's (where a writer makes it) when neither does. The
// path itself when it has no drive letter, or an empty string when it would
// leave its drive's folder.
std::string hostPath(const char* path);

// ---- Counts ------------------------------------------------------------
// Threads that hold a platform record now.
ULONG liveThreadCount();
// What a thread is doing now: so that a test can wait until another thread
// has reached a wait (polling, since the answer may change at once).
enum class ThreadState {
  ended,      // no live thread has the id
  running,
  waiting,    // blocked at a wait point: sleeping, waiting for a thread, a semaphore, a queue
  suspended,  // stopped by DosSuspendThread, or created suspended
};
ThreadState threadState(TID tid);
// Queues that exist now.
ULONG liveQueueCount();
// Mutex and event semaphore handles open in this process now.
ULONG openSemaphoreCount();

// ---- Scripted peers: other processes -----------------------------------
// Starts a foreign process and answers its id. It lives until endProcess.
PID startProcess();
// Ends a foreign process: its windows go without messages (their DDE
// partners hear the end, see WinDdePostMsg), it loses its access to shared
// blocks and its queues close. A window of another thread goes on that
// thread, at its next wait in the window system, while the caller waits.
// The message loops of its threads end: each message queue of the process
// gets WM_QUIT with both parameters 0 (no window named: its windows have
// gone), so that a thread waiting in WinGetMsg gets FALSE and can end.
void endProcess(PID pid);

// While alive, the platform calls of the constructing thread act for
// process `pid` (queue ownership, shared-memory access, writer ids).
class ActingAs {
public:
  explicit ActingAs(PID pid);
  ~ActingAs();
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;

private:
  PID previous;
};

// A queue owned by a scripted process that reads what was written to it.
// By default the owner is a foreign process of its own, started for the
// peer and ended with it; passing this process's id makes the peer a reader
// inside this process.
class QueuePeer {
public:
  struct Element {
    PID writer = 0;
    ULONG request = 0;
    ULONG length = 0;            // as written; a negative length reads as (LONG)length
    std::uintptr_t address = 0;  // the data address as written
    BYTE priority = 0;
    bool readable = false;       // the owner could read a shared block there
    std::string contents;        // the whole block, when readable
  };

  explicit QueuePeer(const char* name, ULONG type = 0, PID owner = 0);
  ~QueuePeer();
  QueuePeer(const QueuePeer&) = delete;
  QueuePeer& operator=(const QueuePeer&) = delete;

  PID pid() const { return owner; }
  HQUEUE handle() const { return queue; }

  // Takes the next element without waiting, as the owner: copies the block
  // it names and, as a reader does, frees the owner's access to it.
  std::optional<Element> read();
  // Every element waiting now.
  std::vector<Element> readAll();

private:
  PID owner = 0;
  bool startedOwner = false;  // the peer started its owner and ends it
  HQUEUE queue = 0;
};

// ---- Shared memory ledger ----------------------------------------------
struct SharedBlockRecord {
  std::uintptr_t address = 0;
  ULONG size = 0;
  ULONG flags = 0;                              // allocation flags
  std::vector<std::pair<PID, ULONG>> access;    // process, PAG_READ | PAG_WRITE
};
// Every live shared block, in address order.
std::vector<SharedBlockRecord> sharedBlocks();
ULONG liveSharedBlockCount();
// The access flags process `pid` holds to the block at `address` (0: none).
ULONG sharedBlockAccess(const void* address, PID pid);

// Windows that exist now (the desktop and the object window not counted).
ULONG liveWindowCount();
// Message queues (WinCreateMsgQueue) that exist now.
ULONG liveMessageQueueCount();

// ---- Message spy ---------------------------------------------------------
// One message as a window procedure received it.
struct SpiedMessage {
  HWND window;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  MRESULT reply;  // 0 while the procedure runs, and when it threw
  bool sent;      // sent (WinSendMsg, and what the system sends) or posted (dispatched)
  TID from;       // the sending or posting thread
  bool threw;     // the procedure let an exception out
  // The record mp1 pointed at, copied when the message was delivered, for
  // the platform's own messages that carry one (WM_WINDOWPOSCHANGED: the new
  // and the old SWP); empty otherwise.
  std::vector<BYTE> record;
};

// Starts recording the messages of one window (its earlier record is
// dropped). Window 0 records every window, those created later included.
void startSpy(HWND window);
// What was recorded for the window so far, in arrival order (a message is
// recorded when its procedure is called, so a message sent during another
// comes after it). Window 0: every record, of all windows.
std::vector<SpiedMessage> readSpy(HWND window);
// Stops recording the window and hands over its record. Window 0 stops all
// recording and hands over everything.
std::vector<SpiedMessage> stopSpy(HWND window);

// ---- Refused messages -------------------------------------------------
// The next message `msg` sent to a window of the predefined class `classId`
// (0xFFFF0000 + n) answers `reply` and sets `error` in the sender's error
// record without reaching the class (nor the spy), as a control that cannot
// carry out the request would. Refusals queue up; each is used once.
void refuseNextMessage(ULONG classId, ULONG msg, MRESULT reply, ERRORID error);
// Drops every refusal not yet used.
void clearRefusals();

// ---- Containers ----------------------------------------------------------------
}  // namespace nexa::sim
struct MINIRECORDCORE;  // <nexa/win.h>
namespace nexa::sim {
// Records allocated by CM_ALLOCRECORD in every thread and not yet freed.
ULONG liveContainerRecordCount();
// One record as a container holds it: its parent there (0: top level), and
// the container's own attribute word and icon position for it.
struct ContainerRecord {
  MINIRECORDCORE* record;
  MINIRECORDCORE* parent;
  ULONG attributes;
  POINTL icon;
};
// The records of a container, depth first in item order; empty for a window
// that is no container.
std::vector<ContainerRecord> containerRecords(HWND container);
// Whether the container shows its own source emphasis (CM_SETRECORDEMPHASIS
// of record 0).
bool containerHasSourceEmphasis(HWND container);
// Column descriptions allocated by CM_ALLOCDETAILFIELDINFO in every thread
// and not yet freed.
ULONG liveContainerFieldCount();
// The version WinQueryVersion answers (45 until set). A container of a
// version of 20 or lower answers its window viewport 23 lower and its
// workspace origin negated (the right window's also moved by that window's
// left edge), as the older window system did.
void setWindowSystemVersion(ULONG version);

// ---- Notebooks ------------------------------------------------------------
// The RGB value last set for a notebook colour (BKM_SETNOTEBOOKCOLORS:
// BKA_BACKGROUNDPAGECOLOR ...); none when it was never set.
std::optional<ULONG> notebookColor(HWND notebook, ULONG which);

// ---- Atoms and dynamic data exchange ---------------------------------------
// Atoms in the system atom table.
ULONG atomCount();
// DDE exchange records the platform freed because the window they were
// posted to went before they were delivered, since the process started.
ULONG ddeRecordsFreedUndelivered();

// ---- Graphics --------------------------------------------------------------
// Presentation spaces (WinGetPS) not yet released.
ULONG livePresSpaceCount();
// Changes entry `index` (0 to 15) of the display's colour table, as another
// display would have it; every presentation space sees the change.
void setDisplayColor(LONG index, LONG rgb);
// Makes the display report another font resolution (dots per inch; 96 x 96
// at start), as another display would; spaces made afterwards see it.
// Values below 1 are ignored.
void setFontResolution(LONG x, LONG y);

// Regions (GpiCreateRegion) not yet destroyed, clip regions included.
ULONG liveRegionCount();

// An image: pixels 0x00RRGGBB, top row first.
struct Image {
  ULONG width = 0;
  ULONG height = 0;
  std::vector<ULONG> pixels;
  ULONG at(ULONG x, ULONG y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// What the window shows on the screen now: windows in front of it cover it
// as they do for a person (parts outside the screen are black).
bool windowPixels(HWND window, Image& image);
bool writePng(const Image& image, const char* path);
// Writes what the window shows as an RGB PNG file; false when the window or
// the file cannot be had.
bool writeWindowPng(HWND window, const char* path);
// Reads a PNG file of any colour type.
bool readPng(const char* path, Image& image);

// ---- Scripted user -----------------------------------------------------------
// Input goes to the queue of the thread that owns the target window and is
// taken after its posted messages; pump (pumpMessages) to deliver it. Keys
// go to the window that has the focus when they are read (WinGetMsg,
// WinPeekMsg), so that keys typed ahead reach a window that takes the focus
// before then; none is typed while no window has the focus, and one read
// while none has it is lost. Mouse messages go
// to the window under the pointer, or, while a button is down, to the window
// that got the button down. Points are screen coordinates unless a window is
// named; a window's point defaults to its centre. Buttons are 1, 2 and 3.
// Mouse messages carry in mp2's high word KC_SHIFT, KC_CTRL and KC_ALT for
// the Shift, Ctrl and Alt keys held down (keyDown of VK_SHIFT, ...).
//
// The frames at a person's hands (<nexa/win.h> has the whole of it):
// - A button pressed anywhere on a frame (title bar, border, client, a
//   control) brings the frame to the front and activates it as the frame's
//   thread reads the press, so keys typed after the click go to it.
// - Button 1 dragged on a title bar moves the frame (not a message box
//   without MB_MOVEABLE), on a sizing border it moves the sides it is on;
//   Esc before the button goes up puts the frame back. The drag is a modal
//   loop that takes the queued input: give it whole (drag, or buttonDown,
//   mouseMove ... buttonUp before the queue is read); a loop that finds the
//   input used up ends as Esc does. Keys typed during it that it does not
//   use (all but the arrows, Enter and Esc) reach the focus window after it.
// - Alt+F4 (keyDown VK_ALT, pressKey VK_F4 with KC_ALT, keyUp VK_ALT) is the
//   active frame's close command, WM_SYSCOMMAND SC_CLOSE; Alt+Space opens
//   its system menu, worked like any menu (the arrows, Enter, mnemonics, Esc
//   closing it); its Move and Size items move and size the frame with the
//   arrow keys until Enter (Esc puts it back).
// - Alt+Tab brings the frame behind the active one to the front (restoring
//   a minimized one), Alt+Esc sends the active frame to the back and
//   activates the next; both work also while no window has the focus.
// - A frame minimized or hidden while it is active hands the activation and
//   the focus to the next frame in the z-order that can take them (else its
//   owner's), so the keys typed after go there; with none, no window has the
//   focus and keys typed then are not typed.
// - The help window takes the activation and the focus when it shows a
//   panel; Esc goes back to the panel it showed before, or closes it, and
//   Alt+F4 closes it; the focus then goes back to the window that had it.

// WM_CHAR for a key going down (again: KC_PREVDOWN) or up. Flags KC_CHAR,
// KC_VIRTUALKEY and KC_SCANCODE are set for the values that are not 0, and
// KC_SHIFT, KC_CTRL and KC_ALT for those keys held down (keyDown of
// VK_SHIFT, ...); shiftFlags adds any other flag. Tab with Shift (held, or
// KC_SHIFT in shiftFlags) is the back-tab key, VK_BACKTAB.
void keyDown(ULONG virtualKey, ULONG character = 0, ULONG scanCode = 0, ULONG shiftFlags = 0);
void keyUp(ULONG virtualKey, ULONG character = 0, ULONG scanCode = 0, ULONG shiftFlags = 0);
// keyDown then keyUp.
void pressKey(ULONG virtualKey, ULONG character = 0, ULONG scanCode = 0, ULONG shiftFlags = 0);
// Each byte as a key press of the US keyboard: its scan code, KC_SHIFT for
// upper case and shifted signs; '\n' and '\r' are the Enter key (VK_NEWLINE),
// '\t' Tab, '\b' Backspace, ' ' the space bar (VK_SPACE), each with its
// character as well.
void typeText(const char* text);

void mouseMove(POINTL screen);
void buttonDown(POINTL screen, int button = 1);
// Also WM_BUTTONnCLICK when the pointer has not moved since the down.
void buttonUp(POINTL screen, int button = 1);
void click(POINTL screen, int button = 1);
void doubleClick(POINTL screen, int button = 1);
// Down at `from`, moves to `to` in `steps` steps, up there. Moving with
// button 2 held first queues WM_BEGINDRAG (<nexa/drag.h>) for the window
// that got the button down, at the point where it went down.
void drag(POINTL from, POINTL to, int button = 1, int steps = 1);
// The screen point of a point of the window (its centre when none is given).
POINTL screenPoint(HWND window);
POINTL screenPoint(HWND window, POINTL at);

// ---- Time ------------------------------------------------------------------------
// Lets `milliseconds` of the desktop's time pass, as a person waits with a
// key or a button held down; no real time passes. The calling thread's
// messages are pumped first (pumpMessages). On the way, in the order
// they come due: each timer due waits as WM_TIMER for its window's thread
// (and is due again every interval), and the key that went down last and is
// still held repeats (keyDown again, with KC_PREVDOWN) after
// SV_KEYREPEATDELAY and then every SV_KEYREPEATRATE (Shift, Ctrl and Alt
// do not repeat). After each moment at which something came due, the
// calling thread's messages are pumped (pumpMessages), so that its windows
// see each repeat in its turn; another thread takes its timers when it next
// reads its queue.
void passTime(ULONG milliseconds);
// The desktop's time: the milliseconds passTime let pass since the process
// started.
ULONG desktopTime();

// ---- Clipboard ---------------------------------------------------------------
// Puts text (null: the empty text) on the desktop's clipboard, as another
// program would, replacing what it held.
void putClipboardText(const char* text);
// The clipboard's text, or none when it holds no text.
std::optional<std::string> clipboardText();
// Leaves the clipboard empty.
void emptyClipboard();

// The system's context-menu key (WinQuerySysValue SV_CONTEXTMENU): KC_ flags
// in the high word, the virtual key in the low. Shift+F10 at the start.
void setContextMenuKey(LONG value);

// Chooses the item with the id in the menu or its submenus, as the user
// would with the pointer: the outermost menu's owner gets WM_COMMAND (or
// WM_SYSCOMMAND for a MIS_SYSCOMMAND item), posted. False for an item that
// is missing, disabled or holds a submenu.
bool chooseMenuItem(HWND menu, ULONG id);
// The items of a menu window, in order (its submenus' items not included).
struct MenuItemRecord {
  LONG position;
  USHORT style;
  USHORT attribute;
  USHORT id;
  std::string text;
  HWND submenu;
  std::uintptr_t handle;
};
std::vector<MenuItemRecord> menuItems(HWND menu);
// The innermost menu of the open menu display: the last submenu opened, or
// a pop-up menu shown by WinPopupMenu; 0 when no menu is shown. Choosing
// from it (chooseMenuItem) ends the display.
HWND shownMenu();
// The arguments of the last WinPopupMenu call that showed a menu.
struct PopUpRequest {
  HWND parent;
  HWND owner;
  HWND menu;
  LONG x;
  LONG y;
  LONG item;
  ULONG flags;
};
std::optional<PopUpRequest> lastPopUpMenu();
// Clicks the frame's button for the command (SC_MINIMIZE, SC_MAXIMIZE,
// SC_HIDE; SC_RESTORE on a maximized frame, whose maximize button it is) or,
// for any other command, chooses it from the system menu. False when the
// frame has neither. The click is a person's: it lands on whatever shows at
// the button, and it brings the frame to the front.
bool clickFrameButton(HWND frame, ULONG command);
// The window list's entries, in the order they were made.
std::vector<SWCNTRL> windowList();

// What the input-method module "qwnlsssc" was asked, read through its entry
// point QWNLSCALLS (ULONG QWNLSCALLS(InputMethodCall* into, ULONG room):
// copies at most room calls, oldest first, and answers how many there are).
// The record lives as long as the module stays loaded.
struct InputMethodCall {
  ULONG entry;     // 1: WIN32DBCSIMECONTROL, 2: WIN32DBCSMODECONTROL
  HAB hab;
  HWND hwnd;
  ULONG function;
  ULONG mode;      // the mode control's fourth argument
  ULONG data[2];   // the IME record's two words, or the mode control's 16-bit word
};

// ---- Drag and drop (<nexa/drag.h>) -------------------------------------------------
// One step of the scripted user's drag. Each step first moves the pointer to
// `at` (screen coordinates) with the user's operation `operation` (a DO_
// code, written into the DRAGINFO's usOperation) and sends drag-over to the
// window under the pointer (drag-leave to the window it left). Then:
// `over` does nothing more; `help` sends drop-help there (the F1 key; the
// drag goes on); `cancel` (the Esc key) sends drag-leave there and ends the
// drag with 0; `drop` sends the drop there when its last drag-over reply had
// the indicator DOR_DROP and the drag answers that window, else it sends
// drag-leave and the drag answers 0. A script that runs out ends as a cancel.
// `then`, when given, runs after the step (to look at the windows).
struct DragStep {
  enum Kind { over, help, cancel, drop };
  DragStep(Kind kind, POINTL at, USHORT operation = DO_DEFAULT, std::function<void()> then = {})
      : kind(kind), at(at), operation(operation), then(std::move(then))
  {
  }
  Kind kind;
  POINTL at;
  USHORT operation;
  std::function<void()> then;
};
// Queues the script of the next DrgDrag call (one script per call, in order).
// A script waits for a DrgDrag call, whatever gesture makes it: one queued
// for a drag that never started (its source did not call DrgDrag) is played
// by the next drag that does, so drop it with clearDragScripts when the
// drag it was meant for did not come. DrgDrag with no script queued answers
// 0 at once.
void queueDragScript(std::vector<DragStep> steps);
// Drops the scripts not yet used.
void clearDragScripts();

// One DrgDrag call as it came, with copies of its records.
struct DragCall {
  HWND source = 0;
  const DRAGINFO* info = nullptr;   // the pointer passed
  HWND infoSource = 0;              // its hwndSource
  std::vector<DRAGITEM> items;      // its items when the call came
  std::vector<DRAGIMAGE> images;    // the cdimg image records
  LONG vkTerminate = 0;
  ULONG flags = 0;
  HWND result = 0;                  // what the call answered (0 while running)
  // Each drag message the drag sent: window, message, reply.
  struct Sent {
    HWND window;
    ULONG msg;
    MRESULT reply;
  };
  std::vector<Sent> sent;
};
// The DrgDrag calls since the process started or the last clear, in order.
std::vector<DragCall> dragCalls();
void clearDragCalls();

// String handles that name a text now.
ULONG liveStrHandleCount();
// DRAGINFO blocks alive now, and the uses process `pid` holds of one (0 for
// a block that is no live DRAGINFO).
ULONG liveDraginfoCount();
ULONG draginfoUses(const DRAGINFO* info, PID pid);
// DRAGTRANSFER blocks alive now, and the allocation and receiver uses
// process `pid` holds of the block that holds `transfer`.
ULONG liveDragtransferCount();
struct TransferUses {
  ULONG allocation = 0;
  ULONG receiver = 0;
};
TransferUses dragtransferUses(const DRAGTRANSFER* transfer, PID pid);

// ---- Message loop helpers --------------------------------------------------
// Gets and dispatches the calling thread's messages (serving sends) until
// none is left; a WM_QUIT stops it and stays in the queue. Answers the number
// of messages dispatched.
ULONG pumpMessages();

// ---- Modules, bitmaps, pointers and accelerator tables -------------------
// Modules loaded now through DosLoadModule (the executable not counted).
ULONG loadedModuleCount();
// Bitmaps that exist now (loaded, created and system bitmaps alike).
ULONG liveBitmapCount();
// Pointers loaded or copied and not destroyed (the system's shared pointers
// not counted).
ULONG livePointerCount();
// Accelerator tables that exist now.
ULONG liveAccelTableCount();
// Memory device contexts and their presentation spaces open now.
ULONG liveMemorySpaceCount();

// The pixels of a bitmap or pointer: cx * cy values 0xAARRGGBB, the bottom
// row first; none for a handle that names nothing.
struct ImagePixels {
  ULONG cx = 0;
  ULONG cy = 0;
  LONG xHotspot = 0;
  LONG yHotspot = 0;
  std::vector<ULONG> pixels;
};
std::optional<ImagePixels> bitmapPixels(HBITMAP hbm);
std::optional<ImagePixels> pointerPixels(HPOINTER hptr);

// What happened to accelerator tables: WinSetAccelTable (window 0: a
// queue's table; table 0: taken off) and WinDestroyAccelTable (window 0).
struct AccelEvent {
  enum Kind { set, destroyed } kind;
  HACCEL table;
  HWND window;
  bool operator==(const AccelEvent&) const = default;
};
// Starts a fresh log of accelerator-table events.
void startAccelLog();
// Stops logging and hands over what was logged.
std::vector<AccelEvent> stopAccelLog();

// ---- Inside modal loops ----------------------------------------------------------
// A person works a modal dialog with its keys and the pointer: the keys
// typed while it is up, or ahead of it, are read by the dialog in turn, and
// those typed after the key that ends it stay for the window that has the
// focus after it. A script does the same from steps: queueModalStep queues
// a step of the scripted user for the next modal loop that has nothing to
// read (no posted message, input, timer or paint waiting): a dialog run by
// WinProcessDlg (a frame shown modally among them), a message box or a
// standard dialog. The step runs on that loop's thread, with the loop's
// window (the dialog's frame, the box's frame) up, so that a test can look
// at it and type into it while it is up; the loop reads what the step typed
// before it takes the next step. Steps are taken in order, one each time a
// loop runs out of messages, before a message box's answers
// (answerMessageBox) and a standard dialog's sessions.
// A script never leaves a test waiting where a person could still act:
// when the steps are used up and the window of a loop that took one is
// still up with nothing to read (a step that ended nothing, a slip), the
// scripted user closes it once (WM_CLOSE: a dialog or a frame shown modally
// ends with DID_CANCEL, unless it refuses the close); a message box with no
// step and no answer left ends with its default button, a standard dialog
// with no session left is cancelled. A dialog of the application's that
// took no step waits for a message, as for a person (a message posted or
// sent from another thread, a timer, a destroy).
void queueModalStep(std::function<void(HWND dialog)> step);
// Drops the steps not yet taken.
void clearModalSteps();

// ---- Message boxes -------------------------------------------------------------
// One box WinMessageBox showed, as it was asked for and answered.
struct MessageBoxRecord {
  HWND parent;
  HWND owner;
  std::string text;
  std::string caption;
  ULONG id;
  ULONG style;
  std::vector<ULONG> buttons;  // the MBID_ of its buttons, left to right (MBID_HELP last)
  ULONG result;                // what WinMessageBox answered
};
// A person answers a message box from the keyboard (WinMessageBox tells
// its keys) or with the pointer; a script types the same keys in modal
// steps (queueModalStep) or in an answer's `whileShown`, or clicks with
// answers. Queues the scripted user's next answer to a message box (answers
// are used in order, one each time the box has nothing to read and no
// modal step is left): `whileShown`, when given, runs first with the box
// shown (to look at it, to type into it); then the button with id `button`
// (MBID_OK ... MBID_HELP) is clicked. Button 0 clicks nothing. A box that
// is not ended by the keys it reads, the steps or the answers ends with its
// default button: a box never waits.
void answerMessageBox(ULONG button, std::function<void(HWND box)> whileShown = {});
// Drops the answers not yet used.
void clearMessageBoxAnswers();
// The boxes shown since the process started or the last clear, in order.
std::vector<MessageBoxRecord> messageBoxes();
void clearMessageBoxes();
// Help hooks set on the calling thread's queue now.
ULONG helpHookCount();

// ---- The standard dialogs (the module "qwctls") -----------------------------------
// The file and font dialogs are dialogs a person works (nexa/win.h
// WinFileDlg, WinFontDlg): the keys typed for them, ahead or in a modal step
// (queueModalStep), go to their items, and none reaches the window below
// while one is up. A file dialog's name field has the focus: Enter chooses
// the name typed there (a folder or a pattern typed changes the folder or
// the filter), Tab and Alt with an underlined letter move among its name
// field, its types, files list, drive list and folders list and its buttons
// (OK, Cancel, and Apply and Help with their styles), the arrows move in a
// list (in the drive list they open the drive), Esc cancels. A font
// dialog's face field has the focus, with its face list, its size field and
// list, the emphasis check boxes (Alt with the letter, or the space bar),
// OK, Cancel, and Apply, Reset and Help with their styles. F1 in either,
// like its Help button, asks the help window of the owner's chain for help
// on the dialog.
// The sessions are the scripted user's other way in: when a dialog's modal
// loop has nothing to read and no modal step is left, it plays its next
// session, one press of OK, Cancel or Apply; with neither keys nor sessions
// left it is cancelled. What the scripted user does in the next file
// dialog: chooses names in the dialog's folder (several with
// FDS_MULTIPLESEL; names with a folder of their own, or leading out of the
// simulated drives, are not taken, and with none taken OK is pressed on
// what the name field holds) and a type, then presses OK or Cancel, or with
// `apply` Apply, which a dialog without the button ignores, and the dialog
// stays up for the next session. A session chooses no drive (the keys do:
// the drive list, or "D:\" typed in the name field). The names are held to
// the rules a person's are: one that holds a character no name on the drives
// holds (" * / : < > ? \ | or a control character, nexa/kernel.h), one too
// long for the record, one in a folder that is not there and, in an open
// dialog, one that names no file is refused with a message box
// (answerMessageBox answers it) before FDM_VALIDATE, and the dialog stays
// up for the next session.
struct FileDialogSession {
  std::vector<std::string> names;
  std::string type;
  bool ok = true;
  bool apply = false;
};
void queueFileDialogSession(FileDialogSession session);
// The next font dialog: a face, a size in points (10.5 is 0x000A8000) and
// FATTR_SEL_ emphasis; OK on a face the dialog does not offer leaves it up;
// `apply` presses Apply as for the file dialog.
struct FontDialogSession {
  std::string face;
  double points = 10;
  USHORT emphasis = 0;
  bool ok = true;
  bool apply = false;
};
void queueFontDialogSession(FontDialogSession session);
void clearDialogSessions();
// Plays the queued sessions on a modeless dialog until it ends.
void endModelessDialog(HWND dialog);
// Each WinFileDlg call: the record as it came, the texts it addressed (a
// list is empty for a null one), each FDM_FILTER sent (name, answer not 0)
// and each FDM_VALIDATE.
struct FileDialogCall {
  FILEDLG record;
  std::string title, okButton, type, drive;
  std::optional<std::vector<std::string>> types, drives;
  std::vector<std::pair<std::string, bool>> filtered;
  std::vector<std::pair<std::string, bool>> validated;
};
std::vector<FileDialogCall> fileDialogCalls();
// Each WinFontDlg call: the record as it came, the family-name buffer
// (usFamilyBufLen bytes as they were), the title and preview texts.
struct FontDialogCall {
  FONTDLG record;
  std::string family, title, preview;
};
std::vector<FontDialogCall> fontDialogCalls();
void clearDialogCalls();

// ---- The help manager ------------------------------------------------------------
struct HelpInstanceState {
  HWND instance = 0;
  HELPINIT created{};           // the record as Win32CreateHelpInstance got it
  std::string createdTutorial;  // its texts, copied at creation ("" for null)
  std::string createdTitle;
  std::string createdLibraries;
  std::string title;            // now
  std::string libraries;        // the names last taken ("" for none)
  std::vector<HWND> associations;
  HWND activeWindow = 0;
  HWND relativeWindow = 0;
  bool panelIds = false;
  ULONG helpForHelpPanel = 0;
  std::vector<std::pair<ULONG, HMODULE>> helpTables;  // loaded: id, module
  // What was shown last: "panel", "helpForHelp", "generalHelp", "index",
  // "contents", "keysHelp"; "" before anything.
  std::string shown;
  ULONG panel = 0;               // the number of the panel shown last
  std::string panelName;
  HWND coverPage = 0;            // 0 until a panel is first shown
  std::optional<RECTL> coverPageRect;  // the last HM_SET_COVERPAGE_SIZE
};
// The help instances that exist now.
std::vector<HWND> helpInstances();
std::optional<HelpInstanceState> helpInstance(HWND instance);
// Makes the help manager send a notification (HM_ERROR ... HM_NOTIFY) for
// the instance to its window, as it would, and answers the reply; none when
// the instance has no window to tell.
std::optional<MRESULT> sendHelpNotification(HWND instance, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace nexa::sim

#endif
