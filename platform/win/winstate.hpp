// The window system's internal state: the desktop with its window table,
// classes and queues, and the per-thread message state.
//
// Locking: one desktop lock guards the window tree, every window field that
// is not atomic, the class and queue tables and the enumerations. Each thread
// state has its own mutex for its posted messages and its incoming sends.
// Lock order: the desktop lock before a thread's mutex, never the other way.
// No lock is held while a window procedure runs.
//
// The hot path (a send to a window of the calling thread, a dispatch) takes
// no lock: a thread reads its own windows through the atomic fields, which
// only the owning thread can invalidate (only the owner destroys a window).
#ifndef NEXA_WIN_WINSTATE_HPP
#define NEXA_WIN_WINSTATE_HPP

#include "kernel/calls.hpp"
#include "kernel/threadrec.hpp"
#include <nexa/win.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nexa::win {

struct WindowClass {
  std::string name;  // "#n" for a predefined class
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG wordBytes = 0;
};

struct ThreadState;

// A send to a window of another thread, waiting in that thread's list. It
// lives on the sender's stack until the receiver has answered it.
struct PendingSend {
  // Destroy: run WinDestroyWindow there; Release: remove the window there
  // without messages (its process ended).
  enum Kind { Message, Destroy, Release };
  Kind kind = Message;
  HWND hwnd = 0;
  ULONG msg = 0;
  MPARAM mp1 = 0;
  MPARAM mp2 = 0;
  TID from = 0;
  ThreadState* replyTo = nullptr;
  MRESULT reply = 0;  // written before done
  // The error the receiving thread's procedure left pending (0: none),
  // handed to the sender with the reply; written before done.
  ERRORID error = 0;
  std::string errorDetail;
  // Set by the answering thread once reply is in. The sender may see it
  // while spinning, so the answering thread takes the sender's mutex only
  // when the sender has gone to sleep (ThreadState::sleeping).
  std::atomic<bool> done{false};
  // Set by the answering thread once it has woken the sender and touches
  // nothing of it any more: the sender's thread state and this request stay
  // until then.
  std::atomic<bool> released{false};
  PendingSend* next = nullptr;
};

// One message of the scripted user, with the virtual keys held when it was
// made (WinGetKeyState answers from them once the message is taken), and
// its place among all the user's messages.
struct InputMessage {
  QMSG qmsg{};
  std::vector<ULONG> keysHeld;
  std::uint64_t order = 0;
  std::uint64_t madeAt = 0;  // the desktop's time when the user made it
};

struct PostedMessage {
  QMSG qmsg{};
  TID from = 0;  // the posting thread, for the message spy
  // A DDE exchange record (mp2) whose access this process holds: freed by
  // the platform when the message goes undelivered (its window is destroyed).
  PID recordHolder = 0;
};

// The windows of one thread that wait for WM_PAINT, in the order they are
// painted: the desktop's tree in pre-order (parents before children, front
// first). Made by one walk of the tree and used until it may be wrong: a
// window of the thread gained an update region (`grown`, set where a
// window's update region stops being empty), or the tree's links changed
// (`madeAt` against Desktop::treeChanges), which moves windows in the order
// and can bring a waiting window back from under the object window. Until
// then a window can only leave it (painted, validated, destroyed), so an
// idle thread looks at an empty list and not at the tree, and a thread that
// paints k windows walks the tree once, not k times. Under the desktop lock.
struct PaintOrder {
  bool grown = false;
  std::uint64_t madeAt = 0;
  std::vector<HWND> windows;
  size_t first = 0;  // the windows before it have been painted
};

// A timer of one of the thread's windows (wintimer.cpp), known by its
// window and id: due at `due` milliseconds of the desktop's time, then
// every `interval`.
struct TimerKey {
  HWND hwnd = 0;
  ULONG id = 0;
  auto operator<=>(const TimerKey&) const = default;
};
struct Timer {
  ULONG interval = 1;
  std::uint64_t due = 0;
  std::uint64_t started = 0;  // its place in the order the thread's timers were started
  bool waiting = false;       // came due and not yet handed out as WM_TIMER
};
// A thread's timers, kept in the orders they are looked for in: by window
// and id (to start and stop them), by when they come due (so that time
// passing looks at those that come due only), and those that wait to be
// handed out, in the order they were started (the order of their WM_TIMERs).
struct Timers {
  std::map<TimerKey, Timer> byKey;
  std::set<std::pair<std::uint64_t, TimerKey>> byDue;
  std::map<std::uint64_t, TimerKey> waiting;  // by `started`
  std::uint64_t starts = 0;                   // timers started so far
};

// Everything the window system keeps for one OS thread. Made on the thread's
// first window-system call; retired when the thread ends.
struct ThreadState {
  TID tid = 0;
  PID pid = 0;

  std::mutex mutex;
  // Signalled after the mutex is released, so that the woken thread does
  // not block on it at once. WinGetMsg's wait also wakes for a request to
  // kill or suspend the thread: a stop callback signals it.
  std::condition_variable wake;
  // Waiting on wake (set and cleared under mutex): whoever gives the thread
  // work must notify. Read without the mutex by the answer to a send.
  std::atomic<bool> sleeping{false};
  // Counts the sends, posts and input given to the thread (under mutex), so
  // that the thread can spin on it without the mutex before it sleeps.
  std::atomic<std::uint32_t> arrivals{0};

  // Sends from other threads waiting to be served, oldest first.
  PendingSend* sendsHead = nullptr;
  PendingSend* sendsTail = nullptr;

  // The message queue: 0 until WinCreateMsgQueue. The posted messages sit
  // in a ring that grows when it is full (up to QUEUE_MAX_WAITING) and never
  // shrinks, so posting allocates only while the queue reaches a new
  // high-water mark.
  HMQ hmq = 0;
  LONG queueSize = 0;
  std::vector<PostedMessage> ring;
  size_t ringHead = 0;
  size_t ringCount = 0;
  // A WM_QUIT posted while the ring was full: appended once there is room.
  std::optional<PostedMessage> keptQuit;

  // Input of the scripted user for this thread's windows, taken after the
  // posted messages (under mutex): the mouse's. Keys wait in the desktop's
  // queue; `keysOffered` while some may be for this thread's focus window.
  std::deque<InputMessage> input;
  bool keysOffered = false;

  // Touched only by the thread itself.
  int waitingForReply = 0;     // nesting of cross-thread sends in progress
  // Waits that sleep at once after a spin went unanswered, and the number
  // the next unanswered spin sets (see spinUntil in winmsg.cpp).
  unsigned spinsToSkip = 0;
  unsigned spinBackOff = 0;
  std::vector<ULONG> keysHeld; // virtual keys held when the input taken last was made
  std::uint64_t inputMadeAt = 0;  // the desktop's time when it was made
  PostedMessage lastTaken;     // the message WinGetMsg/WinPeekMsg handed out last

  // Under the desktop lock: other threads mark it when they give one of
  // the thread's windows an update region.
  PaintOrder paintOrder;

  // The timers of the thread's windows (under mutex; wintimer.cpp).
  Timers timers;
};

// Counts the changes that can change what shows of any window: the tree's
// links (z-order, parents, windows made and destroyed), positions, sizes
// and styles (visibility, clipping). A visible region kept with a window is
// good only while the count is still the one it was made at. One count for
// the whole desktop: any such change drops every kept region, which costs
// one region made again per window drawn into, and is never stale.
inline std::atomic<std::uint64_t> compositionCount{1};

// Under the desktop lock, after a change of that kind.
inline void compositionChanged()
{
  compositionCount.fetch_add(1, std::memory_order_release);
}

// A window's style bits. Every change may change what shows of windows
// (WS_VISIBLE, WS_CLIPCHILDREN, WS_CLIPSIBLINGS), so each one counts as a
// change of the composition. Read without the lock; written under it.
class WindowStyle {
public:
  ULONG load(std::memory_order order = std::memory_order_seq_cst) const { return bits.load(order); }
  void store(ULONG value)
  {
    bits.store(value);
    compositionChanged();
  }
  ULONG fetch_or(ULONG set)
  {
    const ULONG was = bits.fetch_or(set);
    compositionChanged();
    return was;
  }
  ULONG fetch_and(ULONG keep)
  {
    const ULONG was = bits.fetch_and(keep);
    compositionChanged();
    return was;
  }

private:
  std::atomic<ULONG> bits{0};
};

// A window's visible region as drawing made it last (winpaint.cpp), for
// the window's part `seen` on the screen at composition count `madeAt`
// (0: none kept).
struct KeptRegion {
  std::uint64_t madeAt = 0;
  RECTL seen{};
  std::vector<RECTL> rects;
};

struct Window {
  // Read without the lock (written under it).
  std::atomic<HWND> handle{0};                // 0 while the slot is free
  std::atomic<ThreadState*> thread{nullptr};  // owner; null for the desktop and object window
  std::atomic<PFNWP> proc{nullptr};
  std::atomic<bool> destroying{false};        // WM_DESTROY sent; still a window
  std::atomic<bool> spied{false};
  WindowStyle style;
  std::atomic<USHORT> id{0};

  // Under the desktop lock.
  USHORT generation = 1;
  const WindowClass* wclass = nullptr;
  Window* parent = nullptr;
  Window* owner = nullptr;
  Window* firstChild = nullptr;  // front of the z-order
  Window* lastChild = nullptr;
  Window* next = nullptr;        // the sibling behind
  Window* prev = nullptr;        // the sibling in front
  TID tid = 0;
  PID pid = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  std::string text;
  std::vector<BYTE> words;
  bool hasUpdate = false;  // the update region is not empty
  RECTL update{};          // bounding box of what waits to be painted
  std::vector<RECTL> updateRects;  // the update region: rectangles that do not overlap
  std::map<ULONG, std::vector<BYTE>> presParams;  // the window's own values by id
  HWND focusSave = 0;  // a top-level window's focus when it last lost the activation
  KeptRegion visible;  // see visibleRegionLocked
};

constexpr ULONG kChunkBits = 8;
constexpr ULONG kChunkSize = 1u << kChunkBits;
constexpr ULONG kChunkCount = 0x10000u / kChunkSize;
constexpr ULONG kFirstWindowSlot = 5;  // 1 desktop, 2 object window, 3 and 4 name z-order positions
constexpr LONG kDefaultQueueSize = 64;

// A presentation space on a window (WinGetPS, WinBeginPaint).
struct PresSpace {
  HWND window = 0;
  LONG color = -3;        // CLR_DEFAULT
  LONG mix = 0;           // FM_DEFAULT
  HRGN clip = 0;          // the clip region, owned by the space; 0 for none
  bool paintClipped = false;  // between WinBeginPaint and WinEndPaint
  bool madeForPaint = false;  // made by WinBeginPaint: WinEndPaint releases it
  RECTL paintClip{};      // the update rectangle WinBeginPaint found
  std::vector<RECTL> paintRegion;  // ...and the region it bounds (empty: the rectangle)
  POINTL current{0, 0};   // the current position, where text continues
  LONG backColor = 0;     // CLR_BACKGROUND
  bool rgbMode = false;   // colours are RGB values (GpiCreateLogColorTable)
  bool halftone = false;  // while drawing halftone text: every other pixel only
};

// A region: rectangles in the coordinates of the spaces that use it.
struct Region {
  std::vector<RECTL> rects;
  HPS clipOf = 0;  // the space that holds it as its clip region
};

struct Enumeration {
  std::vector<HWND> windows;
  size_t next = 0;
};

struct Desktop {
  std::mutex lock;
  // Window slots: a handle is (generation << 16) | slot. Chunks are made on
  // demand and never freed, so a slot's address stays valid.
  std::array<std::atomic<Window*>, kChunkCount> chunks{};
  std::deque<USHORT> freeSlots;  // oldest first, so generations spread
  ULONG nextUnusedSlot = kFirstWindowSlot;
  ULONG liveWindows = 0;

  std::map<std::string, const WindowClass*, std::less<>> classes;
  // Every class ever registered: a window keeps the class it was made with,
  // also after the name is registered again.
  std::deque<WindowClass> classRecords;
  std::map<ULONG, const WindowClass*> predefined;
  std::map<HMQ, ThreadState*> queues;
  HMQ nextQueue = 0x100;
  std::map<HENUM, Enumeration> enumerations;
  HENUM nextEnumeration = 1;
  std::map<HPS, PresSpace> presSpaces;  // WinGetPS / WinBeginPaint: spaces on windows
  HPS nextPresSpace = 1;
  std::map<HRGN, Region> regions;
  HRGN nextRegion = 1;
  // The screen: NEXA_SCREEN_CX * NEXA_SCREEN_CY pixels 0x00RRGGBB, bottom
  // row first; made on the first drawing.
  std::vector<ULONG> screen;
  HWND capture = 0;  // the window that got the last button down, until the button is up

  Window* desktopWindow = nullptr;
  Window* objectWindow = nullptr;
  // Counts the changes of the tree's links (unlink, linkBehind): the order
  // in which windows are painted is good while it stays.
  std::uint64_t treeChanges = 0;

  HWND focus = 0;   // may name a window destroyed since: check before use
  HWND active = 0;  // likewise
  // The keys typed and not yet read, oldest first. Each goes to the window
  // that has the focus when it is read, so they wait here, in one line for
  // every thread, rather than with the thread that had the focus.
  std::deque<InputMessage> keys;
  std::array<LONG, SYSCLR_CSYSMAX - SYSCLR_CSYSMIN + 1> sysColors{};  // by index - SYSCLR_CSYSMIN
  std::array<LONG, 16> palette{};  // the display's colour table
  std::optional<std::string> clipboardText;  // the clipboard's CF_TEXT data, if any
};

// The process's desktop, made on first use and never freed.
Desktop& desktop();
// The calling thread's state once it has one (initial-exec, as the
// thread's record), and the call that makes it.
extern constinit thread_local ThreadState* selfState NEXA_INITIAL_EXEC_TLS;
ThreadState& makeSelf();

// The calling thread's state, made on first use.
inline ThreadState& self()
{
  if (ThreadState* state = selfState) [[likely]]
    return *state;
  return makeSelf();
}
// Milliseconds since the desktop was made.
ULONG messageTime();

// Sets the calling thread's error record to the code with error severity;
// the detail (which file, which line, what was wrong) follows the code's text.
void fail(ULONG code, std::string detail = {});

// The entry of every Win call (detail::enterCall: call log and fault
// injection): true when a test made this call fail, with the injected error
// set; the call then answers its failure value.
inline bool injectedFailure(const char* call)
{
  if (auto injected = detail::enterCall(call)) [[unlikely]] {
    detail::setWinError(injected.error);
    return true;
  }
  return false;
}

// The slot a handle names, whatever lives in it; null for a slot that was
// never made.
inline Window* slotOf(HWND h)
{
  Window* chunk = desktop().chunks[(h & 0xFFFFu) >> kChunkBits].load(std::memory_order_acquire);
  return chunk ? &chunk[h & (kChunkSize - 1)] : nullptr;
}

// The live window of the calling thread that h names, or null. No lock: a
// window of the calling thread can only be destroyed by the calling thread.
inline Window* findOwn(HWND h, ThreadState& me)
{
  Window* w = slotOf(h);
  if (!w || h == 0 || w->handle.load() != h || w->thread.load() != &me || w->handle.load() != h)
    return nullptr;
  return w;
}

// Under the desktop lock: the live window (desktop and object window
// included) that h names, or null.
inline Window* findWindow(HWND h)
{
  Window* w = h ? slotOf(h) : nullptr;
  return (w && w->handle.load() == h) ? w : nullptr;
}

// What a window call needs: the live window under the desktop lock, or
// null with PMERR_INVALID_HWND set.
struct LockedWindow {
  std::unique_lock<std::mutex> lock;
  Window* window = nullptr;
  explicit operator bool() const { return window; }
};
LockedWindow lockWindow(HWND h);

// Copies text into a buffer of `room` characters, cut so that the
// terminating NUL fits; answers the characters copied.
size_t copyCut(std::string_view text, char* buffer, size_t room);

// Is the class argument a predefined class (0xFFFF0000 + n)?
inline bool isPredefinedClass(PCSZ cls)
{
  auto value = reinterpret_cast<std::uintptr_t>(cls);
  return value >= 0xFFFF0000u && value <= 0xFFFFFFFFu;
}

// ---- Delivery (winmsg.cpp, winspy.cpp) ----
extern std::atomic<bool> spyEverything;

// While alive, the spy copies `size` bytes from `record` for every message
// whose mp1 is that address: the platform's own messages that point at a
// record (WM_WINDOWPOSCHANGED) get their contents logged at send time.
class SpyRecord {
public:
  SpyRecord(const void* record, size_t size);
  ~SpyRecord();
  SpyRecord(const SpyRecord&) = delete;
  SpyRecord& operator=(const SpyRecord&) = delete;

private:
  const void* record;
};
MRESULT deliverSpied(Window& w, PFNWP proc, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2, bool sent,
                     TID from);

// Calls the window's procedure on the calling thread; the spy records it.
inline MRESULT deliver(Window& w, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2, bool sent, TID from)
{
  PFNWP proc = w.proc.load(std::memory_order_acquire);
  if (w.spied.load(std::memory_order_relaxed) || spyEverything.load(std::memory_order_relaxed))
    return deliverSpied(w, proc, h, msg, mp1, mp2, sent, from);
  return proc(h, msg, mp1, mp2);
}

// Refused messages (nexa/sim.h refuseNextMessage, winrefuse.cpp): true while
// any waits. takeRefusal answers the reply of the refusal that the message
// msg to window h uses up, with the error set in the caller's record, or
// nothing when none applies.
extern std::atomic<bool> refusalsWaiting;
std::optional<MRESULT> takeRefusal(HWND h, ULONG msg);

// A send from the calling thread, to any window; exceptions from a procedure
// run on this thread pass.
MRESULT sendMessage(ThreadState& me, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2);
// A post to a window (0: the caller's queue); false with the error set.
bool postMessage(ThreadState& me, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2,
                 PID recordHolder = 0);
// Sends a request to the thread of window h and waits for the answer while
// serving the sends that reach the calling thread. The first exception of a
// served send is kept in `error` (the caller rethrows it). An error that the
// receiving procedure left pending becomes the caller's, replacing its own;
// without one the caller's stays.
MRESULT sendAcross(ThreadState& me, PendingSend& request, std::exception_ptr& error);
// Under the desktop lock: appends a post to a thread's queue. Answers 0, or
// PMERR_NO_MSG_QUEUE or PMERR_QUEUE_FULL.
ERRORID enqueue(ThreadState& target, const QMSG& qmsg, TID from, PID recordHolder = 0);
// Frees the DDE record of a message that will never be delivered (windde.cpp).
void freeUndeliveredRecord(const PostedMessage& message);
// Under the desktop lock, as window w goes (windde.cpp): every DDE partner
// whose conversation with w w has not ended (posted no WM_DDE_TERMINATE to
// it) gets WM_DDE_TERMINATE from w, as from a partner that ends the
// conversation; w's conversations are forgotten.
void endConversationsOfLocked(Window& w);
// Answers every send waiting for the thread with 0 and PMERR_INVALID_HWND
// (its queue is going away, and its windows have gone).
void answerAllWithZero(ThreadState& me);
// Under the desktop lock: removes the posted messages of a window.
void purgePosted(ThreadState& owner, HWND h);

// ---- Windows (winwnd.cpp) ----
// Destroys window h from the calling thread: its own window here, another
// thread's through that thread. Keeps the first exception in `error`.
bool destroyAny(ThreadState& me, HWND h, std::exception_ptr& error);
// Removes every window of a thread without messages (the thread ended).
void releaseWindowsOf(ThreadState& thread);
// Removes the calling thread's window h without messages (its process
// ended); answers whether there was such a window.
bool releaseOwnWindow(ThreadState& me, HWND h);
// Whether a modal loop (WinProcessDlg) of the calling thread runs for the
// window. Destroying such a window wakes the loop, which may be waiting for
// a message while it serves the destroy that another thread sent.
bool runsModalLoop(HWND h);
// The dialog of the calling thread's innermost modal loop that the
// top-level window `frame` waits for: `frame` owns it, or owns its owner's
// frame, and so on; 0 when it waits for none. Such a frame takes no button
// of the pointer, and what would bring it to the front brings the dialog.
HWND modalDialogOver(HWND frame);
// The modal loop of a dialog, a message box or a standard dialog: shows the
// dialog and gets and dispatches messages until WinDismissDlg ends it or it
// is destroyed, and answers its result (DID_CANCEL when it was destroyed).
// Each time the thread has nothing to read (no posted message, input, timer
// or paint), the scripted user's next modal step runs (nexa/sim.h
// queueModalStep); when none is queued, `whenIdle` runs: a window the system
// puts up of its own plays its scripted answers there, or ends with its
// default. Without `whenIdle`, or when it answers false, the loop waits for
// a message, as for a person; but a loop that took a step and has none
// left closes its dialog once (WM_CLOSE), so that a script's slip does not
// leave the loop waiting.
ULONG runModalLoop(HWND dialog, const std::function<bool(HWND dialog)>& whenIdle);
// Destroys the calling thread's windows, with messages.
void destroyWindowsOf(ThreadState& me, std::exception_ptr& error);

// WinDefWindowProc's WM_QUERYWINDOWPARAMS and WM_SETWINDOWPARAMS: the text
// the platform keeps for every window.
MRESULT defaultWindowParams(HWND hwnd, ULONG msg, WNDPARAMS* params);

// ---- The tree (winwnd.cpp; under the desktop lock) ----
void unlink(Window& w);
// Links w among parent's children behind `inFront` (null: in front of all).
void linkBehind(Window& parent, Window& w, Window* inFront);

// Calls f on every live window (not the desktop and object window).
template <class F>
void forEachWindow(Desktop& desk, F f)
{
  for (ULONG slot = kFirstWindowSlot; slot < desk.nextUnusedSlot; ++slot) {
    Window* w = slotOf(slot);
    if (w->handle.load())
      f(*w);
  }
}

// ---- Rectangles (window coordinates: exclusive right and top) ----
// Window rectangles from an origin and a size, checked. Edges are 32-bit:
// the calls that set a position refuse one whose far edge does not fit
// (PMERR_INVALID_PARAMETER), and a rectangle computed from an origin and a
// size has its far edge clamped to the 32-bit range.
inline bool edgeFits(long long origin, long long size)
{
  const long long edge = origin + size;
  return edge >= INT32_MIN && edge <= INT32_MAX;
}
inline LONG clampedEdge(long long edge)
{
  return static_cast<LONG>(std::clamp<long long>(edge, INT32_MIN, INT32_MAX));
}
inline RECTL rectFrom(long long x, long long y, long long cx, long long cy)
{
  return {clampedEdge(x), clampedEdge(y), clampedEdge(x + cx), clampedEdge(y + cy)};
}

inline RECTL rectInParent(const Window& w)
{
  return rectFrom(w.x, w.y, w.cx, w.cy);
}

inline RECTL wholeOf(const Window& w)
{
  return {0, 0, w.cx, w.cy};
}

inline bool isEmpty(const RECTL& r)
{
  return r.xLeft >= r.xRight || r.yBottom >= r.yTop;
}

inline bool operator==(const RECTL& a, const RECTL& b)
{
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

inline RECTL intersection(const RECTL& a, const RECTL& b)
{
  return {std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
}

// The rectangle moved by (dx, dy), its edges clamped to the 32-bit range.
inline RECTL shifted(const RECTL& r, long long dx, long long dy)
{
  return {clampedEdge(r.xLeft + dx), clampedEdge(r.yBottom + dy), clampedEdge(r.xRight + dx),
          clampedEdge(r.yTop + dy)};
}

// Appends the parts of a that lie outside b (at most four, not overlapping).
inline void appendDifference(const RECTL& a, const RECTL& b, std::vector<RECTL>& out)
{
  const RECTL cut = intersection(a, b);
  if (isEmpty(cut)) {
    out.push_back(a);
    return;
  }
  if (a.yBottom < cut.yBottom)
    out.push_back({a.xLeft, a.yBottom, a.xRight, cut.yBottom});
  if (cut.yTop < a.yTop)
    out.push_back({a.xLeft, cut.yTop, a.xRight, a.yTop});
  if (a.xLeft < cut.xLeft)
    out.push_back({a.xLeft, cut.yBottom, cut.xLeft, cut.yTop});
  if (cut.xRight < a.xRight)
    out.push_back({cut.xRight, cut.yBottom, a.xRight, cut.yTop});
}

// ---- Positions and painting (winpos.cpp) ----
// Under the desktop lock: the update region of a window. Adding takes in
// what the rectangle adds, removing takes away exactly the rectangle,
// clearing empties it; the bounding box and hasUpdate follow, and a region
// that stops being empty marks its thread's paint order (PaintOrder).
void addToUpdateLocked(Window& w, const RECTL& rect);
void removeFromUpdateLocked(Window& w, const RECTL& rect);
void clearUpdateLocked(Window& w);
// Under the desktop lock: the window's origin in screen coordinates (windows
// under the object window count from (0, 0)).
POINTL screenOrigin(const Window& w);
// Under the desktop lock: does the window and each ancestor have WS_VISIBLE?
bool isVisible(const Window& w);
// Under the desktop lock: adds the rectangle (window coordinates) to the
// update rectangle of a visible window, clipped to it, and with descendants
// to theirs.
void invalidateLocked(Window& w, RECTL rect, bool descendants);
// WM_PAINT's default processing: the update rectangle goes.
void validateDefault(HWND hwnd);
// WinInvalidateRect's work, without the call's entry: false (error set) for
// no application window; `shows` tells whether the window shows, so that
// anything was marked at all.
bool invalidate(HWND hwnd, const RECTL* rect, bool descendants, bool& shows);

// ---- Painting and drawing (winpaint.cpp, gpi/draw.cpp) ----
// Takes (or copies) the first WM_PAINT due for a window of the thread that
// passes the filters: a window with an update rectangle, parents first.
bool takePaint(ThreadState& me, HWND hwndFilter, ULONG first, ULONG last, QMSG& out);
// Under the desktop lock: destroys the space's clip region and forgets the
// space.
void forgetSpaceLocked(Desktop& desk, HPS hps);
// Under the desktop lock: fills a rectangle of the space's window (window
// coordinates) with an RGB value, by the space's mix, within its clipping.
void fillLocked(const PresSpace& ps, RECTL rect, ULONG rgb);
// Fills a rectangle (window coordinates) with an RGB value, by the space's
// mix, within its clipping; false for a space that does not exist.
bool fillRgb(HPS hps, const RECTL& rect, ULONG rgb);
// Draws text in the space's current font in an RGB colour, as
// GpiCharStringAt draws it; false for a space that does not exist.
bool drawTextRgb(HPS hps, POINTL start, const char* text, LONG count, ULONG rgb);
// Under the desktop lock: draws `count` bytes of text (characters of the
// process's code page) with its baseline starting at `start` (window
// coordinates), in the space's current font, with an RGB value, by the
// space's mix, within its clipping, and leaves the space's current position
// at the end of the text. Every text the platform shows is drawn through
// this. `mnemonic` is the byte index of the character to underline (a
// control text's "~" mnemonic), or -1. False with PMERR_INVALID_HPS for a
// space that does not exist.
bool drawTextLocked(HPS hps, PresSpace& ps, POINTL start, const char* text, LONG count, ULONG rgb);
bool drawTextLocked(HPS hps, PresSpace& ps, POINTL start, const char* text, LONG count, ULONG rgb,
                    LONG mnemonic);
// Under the desktop lock: the live space hps names, or null with
// PMERR_INVALID_HPS set.
PresSpace* findSpaceLocked(HPS hps);

// ---- Activation (winfocus.cpp) ----
// Under the desktop lock: whether the top-level window w is owned by the
// top-level window `by`, directly or through the windows that own its
// owner's frame.
bool ownedByLocked(const Window& w, const Window& by);
// Under the desktop lock: the window that is to be active once `leaving`
// (the active top-level window) is hidden, minimized or destroyed: the next
// frame of the same thread in the z-order (behind it, then round from the
// front) that can take the activation, else its owner's top-level window
// when that can; 0 when none can. None when leaving is not the active
// window.
std::optional<HWND> successorLocked(const Window& leaving);
// Activates the successor, with its remembered focus; 0 leaves no window
// with the focus and the activation.
void activateSuccessor(HWND successor);
// The frame (a top-level window) hands the activation and the focus on when
// it has them, as successorLocked says (a frame minimized).
void giveUpActivation(HWND frame);
// Brings the top-level frame that holds hwnd to the front of the frames (the
// windows in front of every frame, open menus, stay in front) and activates
// it.
void bringToFront(HWND hwnd);
// As the thread reads the message: a mouse button going down on a window of
// a frame that can take the activation brings the frame to the front. True
// when the message goes no further: a button message for a frame that waits
// for its modal dialog (modalDialogOver), whose press brings the dialog.
bool activateOnPress(const QMSG& qmsg);
// As the thread reads a keystroke: Alt+Tab and Alt+Esc going down switch
// to another frame (true: the key was the system's).
bool switchKey(const QMSG& qmsg);
// Alt+Tab (toBack false) or Alt+Esc (toBack true) carried out.
void switchFrames(bool toBack);

// ---- Composition (winpaint.cpp; under the desktop lock) ----
// What of `seen` (screen coordinates: the window's part inside its
// ancestors) the window's drawing may change: less what the siblings in
// front of it and of each ancestor cover where they clip siblings, and less
// its visible children when it clips children. Rectangles that do not
// overlap, in bands from the bottom up (the rectangles of a band share its
// bottom and top edges), left to right within a band. Kept with the window
// until the composition changes; the reference is good while the lock is
// held.
const std::vector<RECTL>& visibleRegionLocked(Window& w, RECTL seen);
// What a window leaves behind when it goes, shrinks, moves or sinks: the
// rectangle (parent coordinates) of `parent` and of its children that now
// show there is to be painted again; the desktop paints its own part at once.
void exposeLocked(Window& parent, const RECTL& rect);
// Fills rectangles of the screen (screen coordinates) with an RGB value.
void fillScreenLocked(const std::vector<RECTL>& rects, ULONG rgb);

// ---- Timers and the desktop's time (wintimer.cpp) ----
// Milliseconds of the desktop's time: 0 at start, moved on only by
// nexa::sim::passTime.
std::uint64_t desktopTime();
// Takes (or copies) the first waiting WM_TIMER of the thread that passes
// the filters.
bool takeTimer(ThreadState& me, HWND hwndFilter, ULONG first, ULONG last, bool remove, QMSG& out);
// Under the desktop lock, as the window goes: its timers stop.
void forgetTimersLocked(ThreadState& owner, HWND hwnd);

// ---- Input (wininput.cpp) ----
// Takes (or copies) the first input message that passes the filters: the
// thread's own, or the first key waiting when the focus window is the
// thread's, whichever the user made first.
bool takeInput(ThreadState& me, HWND hwndFilter, ULONG first, ULONG last, bool remove, QMSG& out);
// Under the desktop lock, after the focus moved: the keys waiting go to the
// thread of the focus window now (none: they wait for one).
void offerKeysLocked(Desktop& desk);
// For a loop that follows the pointer and the keys (WinTrackRect): takes
// the thread's next input message of the user's, a mouse message, unless a
// key waits before it in the line of keys that `wanted` answers true for:
// then the first such key (its window 0). The keys passed over stay in the
// line, in their order. False when neither waits.
bool takeTrackingInput(ThreadState& me, const std::function<bool(const QMSG&)>& wanted, QMSG& out);
// The desktop's time at which the key held down last repeats next, none
// while no key repeats; and its repeat, a key going down again.
std::optional<std::uint64_t> keyRepeatDue();
void repeatHeldKey();
// Under the desktop lock: is h the filter window or one of its descendants?
bool underFilter(HWND h, HWND filter);
bool inRange(ULONG msg, ULONG first, ULONG last);

// ---- Hit testing (winpaint.cpp) ----
// Under the desktop lock: the visible child of w that holds the point (w's
// coordinates), front-most first, passing over the windows listed; null
// when none does.
Window* childAt(Window& w, POINTL pt, const std::vector<HWND>& passedOver);
// Without the lock: the window at the point of `start` (its coordinates):
// the deepest (with descend, else the front-most child) visible window that
// holds it and does not answer WM_HITTEST with HT_TRANSPARENT; start itself
// when none does; 0 when start is no window.
HWND windowAtPoint(HWND start, POINTL pt, bool descend);

// ---- Colours (winsys.cpp) ----
// The desktop's system colours and the display's colour table at start.
void initColors(Desktop& desk);
// Under the desktop lock: the RGB value of a colour index (the display's
// table, the negative CLR_ indexes, the system colours), or -1.
LONG rgbOfIndexLocked(LONG index);
// Under the desktop lock: the RGB value of a colour the space was given (an
// RGB value in RGB mode, else an index), or -1.
LONG rgbOfSpaceColorLocked(const PresSpace& ps, LONG color);

// ---- Drawing (draw.cpp; under the desktop lock) ----
// Calls paint(x, y) for every pixel of the rectangle (window coordinates)
// within the space's clipping; its answer, mixed by the space's mix with
// the pixel there, replaces it.
void paintPixelsLocked(const PresSpace& ps, RECTL rect,
                       const std::function<ULONG(LONG x, LONG y, ULONG there)>& paint);

// ---- Accelerator tables (winres.cpp) ----
// The table set on a window goes with the window (called under the desktop
// lock; the accelerator lock is taken after it, never before).
void forgetWindowAccelTable(HWND hwnd);
// The table set on a thread's queue goes with the queue: a later queue, also
// one of a thread that gets the same TID, starts without one.
void forgetQueueAccelTable(TID tid);

// ---- Clipboard (clipbrd.cpp) ----
// The desktop's clipboard text, if it holds any (takes the desktop lock).
std::optional<std::string> clipboardText();
// Replaces what the clipboard holds with the text.
void setClipboardText(std::string text);

// ---- Classes (winclass.cpp) ----
// Under the desktop lock: the class a class argument names, or null.
const WindowClass* findClass(PCSZ cls);
void registerPredefinedClasses(Desktop& desk);

}  // namespace nexa::win

#endif
