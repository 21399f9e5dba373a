// The canvas handler: layout, painting, focus and keyboard navigation of
// every canvas.
#include <icanvhdr.hpp>

#include <icanvas.hpp>
#include <ierrintl.hpp>
#include <iexchelp.hpp>
#include <ikeyevt.hpp>
#include <iwcname.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <algorithm>

namespace {

// Every message of a canvas comes in through dispatchHandlerEvent, which answers true when the
// message is dealt with and false to let it travel on. Layout requests from showing and painting
// are sent as a private message and end in layoutIfNeeded. A focus change is posted to the canvas
// first and reaches forwardFocus later, while a key goes to handleKey, which tries mnemonics
// before movement and Enter. The paths that move the focus call buttonSetup to keep the
// default-button emphasis in step. The handler keeps no data about a canvas: each call takes it
// from the event or a parameter, so one instance can serve them all.
constexpr const char* source = "icanvhdr";

constexpr unsigned long passFocus = 0xFFE2;  // posted to the canvas: pass the focus on
constexpr unsigned long layOutNow = 0xFFE3;  // sent to the canvas: lay out now
constexpr unsigned long forwardedByClient = 0x8000;  // mp2 bit of a command a frame client forwarded

ICanvasHandler* sharedHandler = nullptr;  // made on first use, never deleted (see the holder)

// A canvas answers 0 to this query (see WM_QUERYDLGCODE below), so buttonSetup treats a nested
// canvas as no kind of button.
unsigned long dialogCode(const IWindowHandle& window)
{
  return window.sendEvent(WM_QUERYDLGCODE, 0, 0).asULong();
}

IWindowHandle ownerOf(const IWindowHandle& window)
{
  return IWindowHandle(WinQueryWindow(window, QW_OWNER));
}

IWindowHandle parentOf(const IWindowHandle& window)
{
  return IWindowHandle(WinQueryWindow(window, QW_PARENT));
}

bool isFrame(const IWindowHandle& window)
{
  // The zero test comes first so that no class name is asked of a missing window; callers may pass
  // an owner that does not exist.
  return window.handleValue() != 0 && IWindowClassName(window) == WC_FRAME;
}

// A frame's client: identifier 0x8008 and a frame as owner.
bool isFrameClient(const ICanvas& canvas)
{
  return canvas.id() == FID_CLIENT && isFrame(ownerOf(canvas.handle()));
}

// A notebook page: the canvas's parent's parent is a notebook.
bool isNotebookPage(const ICanvas& canvas)
{
  const IWindowHandle parent = parentOf(canvas.handle());
  // A canvas without a parent gets grandparent 0, which fails the comparison below before its
  // class name is asked.
  const IWindowHandle grandparent = parent.handleValue() ? parentOf(parent) : IWindowHandle(0);
  return grandparent.handleValue() > HWND_OBJECT && IWindowClassName(grandparent) == WC_NOTEBOOK;
}

// An owner that takes what the canvas forwards: not none, the desktop or
// the object window.
bool isRealOwner(const IWindowHandle& owner)
{
  return owner.handleValue() > HWND_OBJECT;
}

IWindowHandle focusWindow()
{
  return IWindowHandle(WinQueryFocus(HWND_DESKTOP));
}

bool isDescendant(const IWindowHandle& window, const IWindowHandle& ancestor)
{
  // The climb starts at the window itself, so a window that equals the ancestor is found at once
  // and answers false: the focus on the canvas proper does not count as inside it.
  for (HWND w = window; w > HWND_OBJECT; w = WinQueryWindow(w, QW_PARENT))
    if (w == ancestor)
      return window != ancestor;
  return false;
}

// The child of `canvas` that is `window` or holds it.
IWindowHandle childHolding(const IWindowHandle& canvas, const IWindowHandle& window)
{
  // With the focus in a field nested two levels down, the climb stops at the outer window, whose
  // parent is the canvas. If no such parent turns up, the answer is 0.
  HWND w = window;
  while (w > HWND_OBJECT && WinQueryWindow(w, QW_PARENT) != canvas)
    w = WinQueryWindow(w, QW_PARENT);
  return IWindowHandle(w > HWND_OBJECT ? w : 0);
}

// Whether `first` comes before `second` among the canvas's children, from
// the top of the z-order down.
bool comesBefore(const IWindowHandle& canvas, const IWindowHandle& first,
                 const IWindowHandle& second)
{
  // Whichever window is met first decides. Among children A, B, C the pair (A, C) gives true and
  // (C, A) false; a window paired with itself gives false.
  for (HWND w = WinQueryWindow(canvas, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
    if (w == first)
      return w != second;
    if (w == second)
      return false;
  }
  return false;
}

// The first child of the frame other than the canvas, with a window object,
// whose answer is not 0.
template <class Ask>
IWindowHandle askFrameChildren(const ICanvas& canvas, Ask ask)
{
  // The owner is taken for a frame without a test, so callers check isFrame first. The canvas is
  // skipped because they have asked it already.
  const IWindowHandle frame = ownerOf(canvas.handle());
  for (HWND w = WinQueryWindow(frame, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
    if (w == canvas.handle())
      continue;
    if (const IWindow* child = IWindow::windowWithHandle(IWindowHandle(w))) {
      const IWindowHandle answer = ask(*child);
      if (answer.handleValue() != 0)
        return answer;
    }
  }
  return IWindowHandle(0);
}

}  // namespace

// ---- The shared instance ----------------------------------------------------

ICanvasHandler& ICanvasHandler::defaultHandler()
{
  if (!sharedHandler)
    sharedHandler = new ICanvasHandler;
  return *sharedHandler;
}

ICanvasHandlerHolder::~ICanvasHandlerHolder()
{
  // Clearing the pointer keeps defaultHandler() from handing out the deleted object.
  delete sharedHandler;
  sharedHandler = nullptr;
}

ICanvasHandler::ICanvasHandler() = default;

ICanvasHandler::~ICanvasHandler() = default;

// ---- Attaching ---------------------------------------------------------------

ICanvasHandler& ICanvasHandler::handleEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ICanvasHandler::handleEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

ICanvasHandler& ICanvasHandler::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ICanvasHandler::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

ICanvasHandler& ICanvasHandler::handleEventsFor(ICanvas* canvas)
{
  IASSERTPARM(canvas != 0, source, "ICanvasHandler::handleEventsFor(ICanvas*)");
  // The qualified call is needed: an unqualified one with a canvas pointer would choose this same
  // virtual overload and recurse.
  IHandler::handleEventsFor(canvas);
  return *this;
}

ICanvasHandler& ICanvasHandler::stopHandlingEventsFor(ICanvas* canvas)
{
  IASSERTPARM(canvas != 0, source, "ICanvasHandler::stopHandlingEventsFor(ICanvas*)");
  IHandler::stopHandlingEventsFor(canvas);
  return *this;
}

// ---- Dispatch ----------------------------------------------------------------

IBase::Boolean ICanvasHandler::dispatchHandlerEvent(IEvent& event)
{
  auto* canvas = dynamic_cast<ICanvas*>(event.window());
  if (!canvas)
    return false;
  switch (event.id()) {
    case WM_SHOW:
      // A nonzero low half of the first parameter means the window is being shown. The layout is
      // sent, not posted, so the children are placed before the message goes on to its normal
      // processing.
      if (canvas->isLayoutDistorted(IWindow::layoutNeeded) && event.parameter1().lowNumber() != 0)
        canvas->sendEvent(layOutNow);
      return false;
    case WM_HITTEST:
    case WM_WINDOWPOSCHANGED:
      // The window system's own processing, not the static control's: a
      // canvas takes the pointer, and hears of its size and visibility.
      event.setResult(WinDefWindowProc(event.handle(), static_cast<ULONG>(event.id()),
                                       event.parameter1().asULong(),
                                       event.parameter2().asULong()));
      return true;
    case WM_SETFOCUS:
      // Zero here means the canvas is losing the focus, which needs no forwarding.
      if (event.parameter2().lowNumber() == 0)
        return false;
      // Posting lets the focus change in progress finish before the focus is moved again.
      canvas->postEvent(passFocus);
      return true;
    case passFocus: {
      // The request was posted, so the focus may have gone elsewhere meanwhile. It is forwarded
      // only if it still rests on the canvas, or on the parent frame of a client canvas; otherwise
      // the message is swallowed.
      const IWindowHandle focus = focusWindow();
      const IWindowHandle parent = parentOf(canvas->handle());
      if (focus == canvas->handle() || (isFrameClient(*canvas) && isFrame(parent) && focus == parent))
        return forwardFocus(event);
      return true;
    }
    case layOutNow:
      // The base version is named so that only the flag is cleared; the canvas's own override
      // could invalidate or start another layout.
      canvas->IWindow::setLayoutDistorted(0, IWindow::layoutChildFontChanged);
      return layoutIfNeeded(event);
    case WM_COMMAND:
    case WM_SYSCOMMAND: {
      // The mark breaks a loop between a frame and its client. A command with second parameter
      // 0x0001 goes up as 0x8001; should the frame hand it back, the bit is found and the command
      // is not sent up again.
      const bool frameClient = isFrameClient(*canvas);
      if (frameClient && (event.parameter2().asULong() & forwardedByClient))
        return false;
      return forwardToOwner(*canvas, event, frameClient);
    }
    case WM_PAINT:
      return paint(*canvas, event);
    case WM_CONTROLPOINTER:
      if (isFrameClient(*canvas))
        return false;
      return forwardToOwner(*canvas, event, false);
    case WM_QUERYDLGCODE:
      event.setResult(0);
      return true;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
      // On a notebook page a click outside the children brings the focus in. If the canvas is
      // already in the focus chain, the focus stays where it is; otherwise setFocus starts the
      // forwarding to a tab item.
      if (!isNotebookPage(*canvas))
        return false;
      if (focusWindow().sendEvent(WM_QUERYFOCUSCHAIN, QFC_PARTOFCHAIN,
                                  IEventParameter2(canvas->handle().handleValue())).asULong() == 0)
        canvas->setFocus();
      return true;
    case WM_CHAR: {
      // The key event is an object of its own, so its result has to be copied back to the original
      // event.
      IKeyboardEvent key(event);
      if (!handleKey(key))
        return false;
      event.setResult(key.result());
      return true;
    }
    default:
      return false;
  }
}

IBase::Boolean ICanvasHandler::forwardToOwner(ICanvas& canvas, IEvent& event, bool frameClient)
{
  const IWindowHandle owner = ownerOf(canvas.handle());
  // Without a real owner the message is left unhandled and no result is set.
  if (!isRealOwner(owner))
    return false;
  const unsigned long mp2 = event.parameter2().asULong() | (frameClient ? forwardedByClient : 0);
  event.setResult(owner.sendEvent(event.id(), event.parameter1(), mp2));
  return true;
}

IBase::Boolean ICanvasHandler::paint(ICanvas& canvas, IEvent& event)
{
  // The layout must run before WinBeginPaint, so that the background is painted with the children
  // in their final places. A hidden canvas waits for WM_SHOW.
  if (canvas.isLayoutDistorted(IWindow::layoutNeeded) && canvas.isVisible())
    canvas.sendEvent(layOutNow);
  RECTL update{};
  const HPS space = WinBeginPaint(event.handle(), 0, &update);
  if (space) {
    // In RGB mode the fill below takes the color as an RGB value; otherwise it would be read as a
    // color index.
    GpiCreateLogColorTable(space, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL whole{};
    WinQueryWindowRect(event.handle(), &whole);
    // The fill is cut to the overlap of both rectangles: an update reaching x = 500 in a canvas
    // 300 wide is filled to 300.
    RECTL area{std::max(update.xLeft, whole.xLeft), std::max(update.yBottom, whole.yBottom),
               std::min(update.xRight, whole.xRight), std::min(update.yTop, whole.yTop)};
    WinFillRect(space, &area, static_cast<LONG>(canvas.color(ICanvas::background).rgbValue()));
    WinEndPaint(space);
    // The low four bits hold the static kind. For the two plain rectangle kinds the fill is the
    // whole picture, and the message ends here.
    const unsigned long kind = canvas.style() & 0xF;
    if (kind == SS_BKGNDRECT || kind == SS_FGNDRECT)
      return true;
    // The static control draws its own kind over the background.
    WinInvalidateRect(event.handle(), &area, FALSE);
    // Ending the paint made the region valid, so it had to be invalidated again for the static
    // control to find something to draw when it gets this same message.
    return false;
  }
  return true;
}

// ---- Focus and keys ----------------------------------------------------------

IBase::Boolean ICanvasHandler::forwardFocus(IEvent& event)
{
  auto* canvas = dynamic_cast<ICanvas*>(event.window());
  if (!canvas)
    return true;
  const bool backward = (WinGetKeyState(HWND_DESKTOP, VK_BACKTAB) & 0x8000) != 0;
  const HWND self = canvas->handle();
  IWindowHandle target(WinEnumDlgItem(self, 0, backward ? EDI_LASTTABITEM : EDI_FIRSTTABITEM));
  // A canvas without tab items passes the focus to its neighbor in the parent. That search can
  // come back to the canvas itself, in which case the focus is not set again.
  if (target.handleValue() == 0)
    target = IWindowHandle(
        WinEnumDlgItem(parentOf(self), self, backward ? EDI_PREVTABITEM : EDI_NEXTTABITEM));
  if (target.handleValue() != 0) {
    buttonSetup(canvas, target, focusGained);
    if (target != canvas->handle())
      WinSetFocus(HWND_DESKTOP, target);
  }
  return true;
}

IBase::Boolean ICanvasHandler::handleKey(IKeyboardEvent& event)
{
  // Acting on the press alone keeps one keystroke from working twice.
  if (event.isUpTransition())
    return false;
  auto* canvas = dynamic_cast<ICanvas*>(event.window());
  if (!canvas)
    return false;
  const unsigned short character =
    static_cast<unsigned short>(event.parameter2().lowNumber());
  // With Ctrl or Alt down a key may carry a code without being flagged as a character. The low
  // byte must then be nonzero: 0x0041 passes, 0x3B00 does not.
  const bool mnemonicKey = event.isCharacter() ||
                           ((event.isCtrlDown() || event.isAltDown()) && (character & 0xFF) != 0);
  if (mnemonicKey && character != 0) {
    // The canvas's own children take precedence; the frame's other children are asked only when
    // none of them matches.
    IWindowHandle target = canvas->matchForMnemonic(character);
    if (target.handleValue() == 0 && isFrame(ownerOf(canvas->handle())))
      target = askFrameChildren(*canvas, [character](const IWindow& child) {
        return child.matchForMnemonic(character);
      });
    if (target.handleValue() != 0) {
      WinSetFocus(HWND_DESKTOP, target);
      buttonSetup(canvas, target, focusGained);
      target.sendEvent(BM_CLICK, 1, 0);
      return true;
    }
  }
  if (!event.isVirtual())
    return false;
  switch (event.virtualKey()) {
    case IKeyboardEvent::tab:
    case IKeyboardEvent::backTab:
    case IKeyboardEvent::left:
    case IKeyboardEvent::right:
    case IKeyboardEvent::up:
    case IKeyboardEvent::down:
      return handleCursorMovement(event);
    case IKeyboardEvent::enter:
    case IKeyboardEvent::newLine:
      return pressDefaultButton(*canvas);
    default:
      return false;
  }
}

IBase::Boolean ICanvasHandler::pressDefaultButton(ICanvas& canvas)
{
  IWindowHandle target = canvas.defaultPushButton();
  if (target.handleValue() == 0 && isFrame(ownerOf(canvas.handle())))
    target = askFrameChildren(canvas, [](const IWindow& child) { return child.defaultPushButton(); });
  if (target.handleValue() == 0)
    return false;
  // The button is clicked without moving the focus to it.
  target.sendEvent(BM_CLICK, 0, 0);
  return true;
}

IBase::Boolean ICanvasHandler::handleCursorMovement(IKeyboardEvent& event)
{
  auto* canvas = dynamic_cast<ICanvas*>(event.window());
  const IWindowHandle focus = focusWindow();
  // When the focus is outside the canvas or on the canvas itself, there is no child to move from
  // and the key is left alone.
  if (!canvas || !isDescendant(focus, canvas->handle()))
    return false;
  ULONG code = 0;
  const IKeyboardEvent::VirtualKey key = event.virtualKey();
  switch (key) {
    case IKeyboardEvent::tab: code = EDI_NEXTTABITEM; break;
    case IKeyboardEvent::backTab: code = EDI_PREVTABITEM; break;
    case IKeyboardEvent::left:
    case IKeyboardEvent::up: code = EDI_PREVGROUPITEM; break;
    case IKeyboardEvent::right:
    case IKeyboardEvent::down: code = EDI_NEXTGROUPITEM; break;
    default:
      // No call of the window system failed: the pending error is not this one's.
      voskui::detail::discardPendingGUIError();
      ITHROWGUIERROR("IKeyboardEvent::VirtualKey", source,
                     "ICanvasHandler::handleCursorMovement(IKeyboardEvent&)",
                     IExceptionHelper::invalidParameter, IException::recoverable);
  }
  const HWND self = canvas->handle();
  const IWindowHandle next(WinEnumDlgItem(self, focus, code));
  if (next.handleValue() == 0)
    return false;
  bool wrapped = false;
  if (key == IKeyboardEvent::tab || key == IKeyboardEvent::backTab) {
    const bool forward = key == IKeyboardEvent::tab;
    const IWindowHandle end(WinEnumDlgItem(self, 0, forward ? EDI_FIRSTTABITEM : EDI_LASTTABITEM));
    // Reaching the end item is not proof of a wrap. With tab items A, B, C, Tab from C gives A,
    // which lies before C: wrapped. Tab from a non-tab item placed ahead of A also gives A, but A
    // comes after it, so this is an ordinary move.
    if (next == end) {
      // A move from the only tab item to itself went all the way round too.
      const IWindowHandle focusChild = childHolding(canvas->handle(), focus);
      wrapped = next == focusChild || (forward ? comesBefore(canvas->handle(), next, focusChild)
                                               : comesBefore(canvas->handle(), focusChild, next));
    }
    // On a notebook page the move is carried out instead, so Tab cycles within the page.
    if (wrapped && isNotebookPage(*canvas))
      wrapped = false;
  }
  // The emphasis is put back before the key is given up, since false sends the Tab on and the
  // focus may leave the canvas.
  if (wrapped) {
    buttonSetup(canvas, focus, focusLeaving);
    return false;
  }
  // A move that ends where it began changes nothing, yet the key still counts as used.
  if (next != focus) {
    buttonSetup(canvas, next, focusMoved);
    WinSetFocus(HWND_DESKTOP, next);
  }
  return true;
}

// ---- Buttons and layout ------------------------------------------------------

void ICanvasHandler::buttonSetup(const ICanvas* pcvCanvas, const IWindowHandle& window, State state)
{
  IASSERTPARM(pcvCanvas != 0, source,
              "ICanvasHandler::buttonSetup(const ICanvas*,const IWindowHandle&,State)");
  const unsigned long code = dialogCode(window);
  // Arrival by focus selects a radio button, so moving with the arrow keys also moves the
  // selection. Leaving must not click it.
  if ((code & DLGC_RADIOBUTTON) && state != focusLeaving &&
      !(WinQueryWindowULong(window, QWL_STYLE) & BS_NOCURSORSELECT))
    window.sendEvent(BM_CLICK, 1, 0);
  const IWindowHandle frameDefault = pcvCanvas->frameDefaultButton();
  switch (state) {
    case focusGained:
      if (code & DLGC_PUSHBUTTON)
        window.sendEvent(BM_SETDEFAULT, 1, 0);
      return;
    // Moving from a Cancel button to an entry field gives the emphasis back to the frame's
    // recorded default. A window that already reports itself as the default is left as it is.
    case focusMoved:
      if (code & DLGC_PUSHBUTTON)
        window.sendEvent(BM_SETDEFAULT, 1, 0);
      else if (!(code & DLGC_DEFAULT) && frameDefault.handleValue() != 0)
        frameDefault.sendEvent(BM_SETDEFAULT, 1, 0);
      return;
    // If the frame has no recorded default, the window losing the focus just drops the emphasis it
    // holds.
    case focusLeaving:
      if (frameDefault.handleValue() != 0)
        frameDefault.sendEvent(BM_SETDEFAULT, 1, 0);
      else if (code & DLGC_DEFAULT)
        window.sendEvent(BM_SETDEFAULT, 0, 0);
      return;
  }
  // The one error of this kind that the library raises with severity 0.
  ITHROWLIBRARYERROR(39, source, "ICanvasHandler::buttonSetup(const ICanvas*,const IWindowHandle&,State)",
                     IExceptionHelper::invalidParameter, IException::unrecoverable);
}

IBase::Boolean ICanvasHandler::layoutIfNeeded(IEvent& event)
{
  // The flag is tested again because several requests may arrive for one change; layout() clears
  // it, so the later ones do nothing.
  if (auto* canvas = dynamic_cast<ICanvas*>(event.window());
      canvas && canvas->isLayoutDistorted(IWindow::layoutNeeded))
    canvas->layout();
  return true;
}
