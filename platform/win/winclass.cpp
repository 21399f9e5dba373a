// Window classes: registered and predefined, class names, and the default
// window procedure.
#include "win/winstate.hpp"

#include "kernel/calls.hpp"
#include "win/controls/controls.hpp"

#include <cstring>

namespace nexa::win {

// The predefined classes by number. A class whose behaviour is built gets
// its procedure from its file in win/controls/ here; the others answer with
// WinDefWindowProc. Each carries two pointer-wide window words for its user;
// the frame has its own words beyond them (QWL_FRAMEWORDS).
void registerPredefinedClasses(Desktop& desk)
{
  struct Predefined {
    ULONG number;
    PFNWP proc;
    ULONG style;
    ULONG wordBytes = 2 * sizeof(void*);
  };
  static const Predefined table[] = {
      {1, frameProc, CS_FRAME, QWL_FRAMEWORDS},  // frame
      {2, comboBoxProc, 0},             // combo box
      {3, buttonProc, 0},               // button
      {4, menuProc, 0},                 // menu
      {5, staticProc, 0},               // static
      {6, entryFieldProc, 0},           // entry field
      {7, listBoxProc, 0},              // list box
      {8, scrollBarProc, 0},            // scroll bar
      {9, titleBarProc, 0},             // title bar
      {10, mleProc, 0},                 // multi-line edit
      {32, spinButtonProc, 0},          // spin button
      {37, containerProc, 0},           // container
      {38, sliderProc, 0},              // slider
      {39, WinDefWindowProc, 0},        // value set
      {40, notebookProc, 0},           // notebook
  };
  for (const Predefined& entry : table) {
    desk.predefined[entry.number] = new WindowClass{
        "#" + std::to_string(entry.number), entry.proc, entry.style, entry.wordBytes};
  }
}

const WindowClass* findClass(PCSZ cls)
{
  Desktop& desk = desktop();
  if (isPredefinedClass(cls)) {
    auto it = desk.predefined.find(reinterpret_cast<std::uintptr_t>(cls) & 0xFFFFu);
    return it == desk.predefined.end() ? nullptr : it->second;
  }
  if (!cls)
    return nullptr;
  auto it = desk.classes.find(std::string_view(cls));
  return it == desk.classes.end() ? nullptr : it->second;
}

}  // namespace nexa::win

using namespace nexa::win;

namespace {

// The window itself or its nearest ancestor of the frame class, 0 for none.
HWND nearestFrame(HWND hwnd)
{
  std::lock_guard lock(desktop().lock);
  const WindowClass* frame = desktop().predefined[1];
  for (Window* w = findWindow(hwnd); w && w != desktop().desktopWindow; w = w->parent)
    if (w->wclass == frame)
      return w->handle.load();
  return 0;
}

// Whether `candidate` is the window itself or one of its ancestors.
BOOL isSelfOrAncestor(HWND candidate, HWND hwnd)
{
  std::lock_guard lock(desktop().lock);
  for (Window* w = findWindow(hwnd); w && w != desktop().desktopWindow; w = w->parent)
    if (w->handle.load() == candidate)
      return TRUE;
  return FALSE;
}

// WM_CHAR's default: the key goes on to the owner. An owner chain that
// closes on itself passes a key round a bounded number of times only.
MRESULT passKeyToOwner(ThreadState& me, HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  constexpr int kMostOwners = 64;
  thread_local int passing = 0;
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner || owner == hwnd || passing >= kMostOwners)
    return FALSE;
  ++passing;
  struct Leave {
    ~Leave() { --passing; }
  } leave;
  return sendMessage(me, owner, WM_CHAR, mp1, mp2);
}

// WM_WINDOWPOSCHANGED's default: the new and the old position (mp1) tell
// whether the size or the window's own visibility changed.
void reportSizeAndVisibility(HWND hwnd, const SWP* pos)
{
  if (!pos)
    return;
  const SWP& now = pos[0];
  const SWP& before = pos[1];
  ThreadState& me = self();
  if ((now.fl & SWP_SIZE) && (now.cx != before.cx || now.cy != before.cy)) {
    const auto packed = [](LONG cx, LONG cy) {
      return static_cast<MPARAM>((static_cast<ULONG>(cx) & 0xFFFFu) |
                                 ((static_cast<ULONG>(cy) & 0xFFFFu) << 16));
    };
    sendMessage(me, hwnd, WM_SIZE, packed(before.cx, before.cy), packed(now.cx, now.cy));
  }
  if (((now.fl & SWP_SHOW) && (before.fl & SWP_HIDE)) ||
      ((now.fl & SWP_HIDE) && (before.fl & SWP_SHOW)))
    sendMessage(me, hwnd, WM_SHOW, (now.fl & SWP_SHOW) ? TRUE : FALSE, 0);
}

}  // namespace

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG classStyle, ULONG windowWordBytes)
{
  if (injectedFailure("WinRegisterClass"))
    return FALSE;
  if (!className || isPredefinedClass(className) || !*className || !proc) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  const WindowClass*& entry = desk.classes[className];
  if (!entry || entry->proc != proc || entry->style != classStyle ||
      entry->wordBytes != windowWordBytes)
    entry = &desk.classRecords.emplace_back(WindowClass{className, proc, classStyle, windowWordBytes});
  return TRUE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH buffer)
{
  if (injectedFailure("WinQueryClassName"))
    return 0;
  if (cchMax <= 0 || !buffer) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  auto locked = lockWindow(hwnd);
  if (!locked)
    return 0;
  return static_cast<LONG>(copyCut(locked.window->wclass->name, buffer, cchMax));
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (injectedFailure("WinDefWindowProc"))
    return 0;
  ThreadState& me = self();
  switch (msg) {
    case WM_CLOSE: {
      // WM_QUIT goes to the queue itself (no window), as a loop expects it.
      QMSG quit{0, WM_QUIT, 0, 0, messageTime(), {0, 0}, 0};
      std::lock_guard lock(desktop().lock);
      Window* w = findWindow(hwnd);
      ThreadState* owner = w ? w->thread.load() : nullptr;
      if (owner && w->parent == desktop().desktopWindow)
        enqueue(*owner, quit, me.tid);
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((mp1 & 0xFFFFu) == SC_CLOSE)
        postMessage(me, hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT:
      validateDefault(hwnd);
      return 0;
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      return defaultWindowParams(hwnd, msg, reinterpret_cast<WNDPARAMS*>(mp1));
    case WM_QUERYFOCUSCHAIN:
      switch (mp1 & 0xFFFFu) {
        case QFC_FRAME:
          return nearestFrame(hwnd);
        case QFC_PARTOFCHAIN:
          return isSelfOrAncestor(static_cast<HWND>(mp2), hwnd);
        default:
          return 0;
      }
    case WM_WINDOWPOSCHANGED:
      reportSizeAndVisibility(hwnd, reinterpret_cast<const SWP*>(mp1));
      return 0;
    case WM_CHAR:
      return passKeyToOwner(me, hwnd, mp1, mp2);
    case WM_TRANSLATEACCEL: {
      // A keystroke offered for translation goes up to the parent; a
      // top-level window has no one left to ask.
      const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
      if (!parent || parent == HWND_DESKTOP)
        return FALSE;
      return sendMessage(me, parent, WM_TRANSLATEACCEL, mp1, mp2);
    }
    case WM_HELP: {
      // Help goes up to the parent, as far as a top-level window.
      const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
      if (!parent || parent == HWND_DESKTOP || parent == HWND_OBJECT)
        return 0;
      return sendMessage(me, parent, WM_HELP, mp1, mp2);
    }
    case WM_BUTTON2CLICK:
      // Button 2 asks for the window's context menu, at the pointer.
      return sendMessage(me, hwnd, WM_CONTEXTMENU, mp1 & 0xFFFFFFFFu, 0);
    default:
      return 0;
  }
}
