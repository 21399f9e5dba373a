// iwindow.hpp: IWindow, the object that stands for one window of the window
// system, and the process-wide objects around it.
//
// An object either creates its window (create, called by the constructors of
// subclasses) or adopts one that exists, and then binds itself to it: it
// enters the calling thread's window set under the window's handle and
// subclasses the window with the library's window procedure, keeping the
// procedure it replaced as the window's default procedure. From then on the
// window's messages reach the object's handlers (dispatch).
//
// Window objects belong to the thread that bound them: each thread has its
// own window set, and windows are found only from that thread
// (windowWithHandle answers 0 on any other). Use an object, its operations
// and its handlers on that thread only. Another thread reaches the window
// through its handle (IWindowHandle, ihandle.hpp): it may post to it, and
// send to it, which waits until the window's thread has run the window
// procedure.
//
// A window is primary when its parent is the desktop and its owner is none or
// the desktop. When a thread inside its message loop loses its last primary
// window (the window is destroyed, or its object deleted), WM_QUIT is posted
// to the thread's queue and the loop ends.
#ifndef IWINDOW_HPP
#define IWINDOW_HPP

#include <ibase.hpp>
#include <ievent.hpp>
#include <ievtdata.hpp>
#include <ihandle.hpp>
#include <icolor.hpp>
#include <ipoint.hpp>
#include <irect.hpp>
#include <iwincoll.hpp>

#include <nexa/base.h>

#include <cstdint>

class IDMItemProvider;
class IException;
class IHandler;
class IPrivateResource;
class IRectangle;

// A window procedure of the window system's calling convention.
typedef MRESULT IWinProc(HWND window, ULONG eventId, MPARAM parameter1, MPARAM parameter2);

// The library's window procedure: every window the library binds is
// subclassed with it.
MRESULT _pfnwpZUWinProc(HWND window, ULONG eventId, MPARAM parameter1, MPARAM parameter2);

// The process-wide hook that a window's handleException asks by default.
class IExceptionFunction : public IVBase {
public:
  // True to drop the exception that a handler let out of its callback for
  // the event: dispatch then offers the event to the next handler.
  virtual Boolean handleException(IException& exception, IEvent& event) = 0;
};

class IWindow : public IVBase {
public:
  typedef IWindowWindowSet WindowSet;
  typedef IWindowHandlerList HandlerList;

  // Where create places a new window among its siblings: 1 behind them,
  // any other value on top of them.
  enum SiblingOrder : unsigned char { behindSiblings = 1, onTopOfSiblings = 2 };

  // For subclasses that create their window: not bound yet; the object will
  // destroy its window when it is deleted.
  IWindow();
  // Adopts an existing window (a handle of 0 raises IInvalidParameter); the
  // object will not destroy the window. A window has one window object on
  // its thread: adopting one that has an object already raises
  // IInvalidParameter too (see startHandlingEventsFor).
  IWindow(const IWindowHandle& handle);
  // Adopts the dialog item with the id (not 0) of the dialog window, under
  // the same rule.
  IWindow(unsigned long id, IWindow* parentDialog);
  // Takes the handlers off the list, then: a window that still exists is
  // destroyed (automatic destruction) or given back its previous procedure;
  // the object leaves its thread's window set.
  ~IWindow() noexcept(false) override;

  // "IWindowHandle(<handle in hex>), Id(<id>)".
  IString shortText() const override;
  // shortText() + ", IHandler(<list address>), SubclassProc(<procedure address>)".
  IString debugText() const override;

  // ---- Virtual operations, in their fixed order ----
  // Position and size in the parent's coordinates (iwindow2.cpp).
  virtual IWindow& moveTo(const IPoint& position);
  virtual IWindow& sizeTo(const ISize& size);
  virtual IWindow& moveSizeTo(const IRectangle& rectangle);
  virtual IWindow& enable(Boolean enable = true);
  virtual IWindow& disable();
  virtual IWindow& setFocus();
  // Moves the window under the new parent (not null), then applies the
  // primary rule.
  virtual IWindow& setParent(const IWindow* newParent);
  // Gives the window the new owner (null: none), then applies the primary rule.
  virtual IWindow& setOwner(const IWindow* newOwner);
  // The bound handle; raises "WinIsWindow" when it no longer names a window.
  virtual IWindowHandle handle() const;
  // Order among the siblings, visibility and painting (iwindow2.cpp).
  virtual IWindow& positionBehindSiblings();
  virtual IWindow& positionOnSiblings();
  virtual IWindow& positionBehindSibling(const IWindowHandle& sibling);
  virtual IWindow& show(Boolean show = true);
  virtual IWindow& hide();
  virtual IWindow& enableUpdate(Boolean enable = true);
  virtual IWindow& disableUpdate();
  // Immediate: paints what waits to be painted now; else invalidates the
  // whole window with its children.
  virtual IWindow& refresh(Boolean immediate = false);
  virtual IWindow& refresh(const IRectangle& area);
  // Nothing here; a window that marks the object of a context menu overrides
  // both.
  virtual IWindow& setSourceEmphasis(Boolean show = true);
  virtual IWindow& clearSourceEmphasis();
  // Layout bits: on are set, off cleared, and the bits a parent must know
  // about go to the parent's object.
  virtual IWindow& setLayoutDistorted(unsigned long layoutAttributesOn,
                                      unsigned long layoutAttributesOff);
  virtual Boolean isLayoutDistorted(unsigned long layoutAttribute) const;
  // False, null and null here: controls and canvases answer for themselves.
  virtual Boolean isTabStop() const;
  virtual IWindowHandle defaultPushButton() const;
  virtual IWindowHandle matchForMnemonic(unsigned short character) const;
  // Asked when a handler lets an IException out for the event; true drops
  // it. Here: the installed exception function's answer, else false.
  virtual Boolean handleException(IException& exception, IEvent& event);
  // Creates the window (does not bind it).
  virtual IWindowHandle create(unsigned long id, const char* text, unsigned long style,
                               const char* windowClass, const IWindowHandle& parent,
                               const IWindowHandle& owner, const IRectangle& initRect,
                               const void* controlData, const void* presParams,
                               SiblingOrder ordering);
  // The window's style word (iwindow2.cpp).
  virtual IWindow& setStyle(unsigned long style);
  virtual ISize calcMinimumSize() const;

  // ---- Binding ----
  // Raises IInvalidParameter for handle 0 and for a window that an object of
  // this thread is bound to already.
  IWindow& startHandlingEventsFor(const IWindowHandle& windowHandle);
  IWindow& startHandlingEventsFor(unsigned long id, IWindow* parentDialog);

  // ---- Flags ----
  Boolean isAutoDeleteObject() const { return (flags & autoDeleteObject) != 0; }
  Boolean isAutoDestroyWindow() const { return (flags & autoDestroyWindow) != 0; }
  Boolean isWindowDestroyed() const { return (flags & windowDestroyed) != 0; }
  Boolean isPrimaryWindow() const { return (flags & primaryWindow) != 0; }
  IWindow& setWindowDestroyed()
  {
    flags |= windowDestroyed;
    return *this;
  }
  IWindow& setAutoDeleteObject(Boolean autoDelete = true);
  IWindow& setAutoDestroyWindow(Boolean autoDestroy = true);

  // ---- Default procedure ----
  // Replaces the stored default procedure; returns the previous one.
  IWinProc* setDefaultProcedure(IWinProc* procedure);
  // Calls the stored default procedure for the event and stores its reply.
  IWindow& callDefaultProcedure(IEvent& event);

  // ---- Events ----
  // Offers the event to the handlers, the one attached last first, until
  // one takes it; then the library's own processing of a few messages.
  // True when the event counts as handled; its result is the reply.
  Boolean dispatch(IEvent& event);

  IWindow& addHandler(IHandler* handler);
  IWindow& removeHandler(IHandler* handler);
  // Detaches the handler from every window of the calling thread.
  static void removeHandlerFromAllWindows(IHandler* handler);

  // ---- Relatives and id ----
  // The window's id as the window system knows it.
  unsigned long id() const;
  // The object of the parent or owner window: null for none or for a
  // window without an object in this thread; the desktop and object-window
  // objects for those two windows.
  IWindow* parent() const;
  IWindow* owner() const;

  // ---- Minimum size ----
  // (-1, -1) means that no fixed size is set.
  IWindow& setMinimumSize(const ISize& size);
  ISize minimumSize() const;

  // Whether the stored handle names a window; never raises.
  Boolean isValid() const;

  // ---- The window set and lookups (current thread) ----
  static IWindow* windowWithHandle(const IWindowHandle& handle);
  static IWindow* windowWithId(unsigned long id, const IWindow* owner);
  static IWindowHandle handleWithId(unsigned long id, const IWindowHandle& parent);
  // For dialog procedures that make an object findable without binding it:
  // stores the handle in the object and puts it in the set (replacing an
  // element with that handle).
  static void addToWindowSet(IWindow* window, const IWindowHandle& handle);
  static void removeFromWindowSet(IWindow* window);
  static WindowSet* windowSet();
  static IPrivateResource& windowSetLock();
  static IWindow* desktopWindow();
  static IWindow* objectWindow();
  // Takes the object out of its thread's window set (at WM_DESTROY and in
  // the destructor); ends the thread's message loop after its last primary
  // window.
  void leaveWindowSet();

  // The process-wide exception function; returns the previous one.
  static IExceptionFunction* setExceptionFunction(IExceptionFunction* function);
  static IExceptionFunction* exceptionFunction();
  static SiblingOrder defaultOrdering();
  static void setDefaultOrdering(SiblingOrder ordering);

  // ---- Window operations (iwindow2.cpp) ----
  // The events the typed send and post choose by number.
  enum EventType : unsigned char { command = 1, systemCommand = 2, help = 3, character = 4 };

  // The window styles, for the style a subclass passes to create.
  static const unsigned long noStyle;
  static const unsigned long visible;
  static const unsigned long disabled;
  static const unsigned long clipChildren;
  static const unsigned long clipSiblings;
  static const unsigned long parentClip;
  static const unsigned long saveBits;
  static const unsigned long synchPaint;

  // A cursor over the children of a window, from the top of the z-order
  // down. The enumeration it opens ends with invalidate() or with the
  // cursor; a walk that ran past the last child yields nothing more until
  // invalidate().
  class ChildCursor : public IVBase {
  public:
    ChildCursor(IWindow& parent);
    ~ChildCursor() noexcept(false) override;
    // Begins a walk (see iwindow2.cpp); true when it stands on a child.
    virtual Boolean setToFirst();
    virtual Boolean setToNext();
    virtual Boolean isValid() const;
    virtual void invalidate();

  private:
    friend class IWindow;
    ChildCursor(const ChildCursor&) = delete;
    ChildCursor& operator=(const ChildCursor&) = delete;

    std::uint32_t enumeration;  // 0 while no enumeration is open
    IWindowHandle child;        // 0 while the cursor stands on no child
    IWindowHandle parentHandle;
  };

  unsigned long style() const;
  Boolean isVisible() const;
  Boolean isShowing() const;
  Boolean isDisabled() const;
  Boolean hasFocus() const;
  IPoint position() const;
  ISize size() const;
  IRectangle rect() const;
  Boolean isFrameWindow() const;
  IMessageQueueHandle messageQueue() const;
  unsigned long windowULong(long index) const;
  unsigned short windowUShort(long index) const;
  IWindow& setWindowData(long index, unsigned long value);
  IWindow& setWindowData(long index, unsigned short value);
  // A presentation space for drawing into the window; give it back with
  // releasePresSpace.
  IPresSpaceHandle presSpace() const;
  const IWindow& releasePresSpace(const IPresSpaceHandle& presSpace) const;
  // The colour of a presentation parameter, inherited along the owner chain:
  // library error 34 when no window has it, or the default.
  IColor color(unsigned long id) const;
  IColor color(unsigned long id, const IColor& defaultColor) const;
  IWindow& setColor(unsigned long id, const IColor& color);
  Boolean postEvent(unsigned long eventId, const IEventParameter1& parameter1 = 0,
                    const IEventParameter2& parameter2 = 0) const;
  IEventResult sendEvent(unsigned long eventId, const IEventParameter1& parameter1 = 0,
                         const IEventParameter2& parameter2 = 0) const;
  Boolean postEvent(const IEvent& event) const;
  IEventResult sendEvent(const IEvent& event) const;
  // A type outside 1 to 4 names no event and raises IInvalidParameter.
  Boolean postEvent(EventType eventType, const IEventParameter1& parameter1 = 0,
                    const IEventParameter2& parameter2 = 0) const;
  IEventResult sendEvent(EventType eventType, const IEventParameter1& parameter1 = 0,
                         const IEventParameter2& parameter2 = 0) const;
  IWindowHandle childAt(const ChildCursor& cursor) const;
  // The point in the coordinates of `from` mapped to those of `to`.
  static IPoint mapPoint(const IPoint& point, const IWindowHandle& from, const IWindowHandle& to);

  // ---- Layout bits ----
  enum LayoutBits : unsigned long {
    layoutBound = 0x001,
    layoutColorChanged = 0x002,
    layoutSizeChanged = 0x004,  // canvases: the canvas's own size changed
    layoutMinimumSizeChanged = 0x008,
    layoutChildMinimumSizeChanged = 0x010,
    layoutFontChanged = 0x020,
    layoutChildFontChanged = 0x040,
    layoutNeeded = 0x080,     // canvases: the children must be placed again
    layoutImmediate = 0x100,  // canvases: ...and soon (set with layoutNeeded)
    layoutChildBound = 0x200,
    layoutDestroying = 0x400,
    layoutChildDestroying = 0x800
  };

  // ---- Drag and drop: the window's item provider (dragdrop/idmprov.cpp) ----
  // The registry does not own the provider; the window's element goes with
  // the window object.
  IWindow& setItemProvider(IDMItemProvider* provider);
  // Null when the window has none.
  IDMItemProvider* itemProvider() const;

private:
  // Takes the window's element out of the item-provider registry.
  void forgetItemProvider() noexcept;
  friend struct IWindowSetKey;
  friend MRESULT _pfnwpZUWinProc(HWND, ULONG, MPARAM, MPARAM);

  enum Flags : std::uint32_t {
    autoDeleteObject = 0x01,
    autoDestroyWindow = 0x02,
    windowDestroyed = 0x04,
    primaryWindow = 0x08,
    inWindowSet = 0x10,
    insideDispatch = 0x20,
    deletionPending = 0x40
  };

  // One running dispatch on this window, on the dispatcher's stack. Nested
  // dispatches form a chain; removing a handler moves every walk that was
  // about to visit it on, and the destructor tells them the object is gone.
  struct DispatchFrame {
    DispatchFrame* outer;
    const HandlerList::Node* nextHandler;  // null before and after the walk
    bool objectDeleted;
  };

  IWindow(const IWindow&) = delete;
  IWindow& operator=(const IWindow&) = delete;

  struct DispatchScope;

  // The adopting constructors' binding: a failure takes the object out of
  // the set again before it passes on, since no destructor will run.
  void adopt(const IWindowHandle& windowHandle);
  void abandonBinding();
  void applyPrimaryRule(HWND parentHandle, HWND ownerHandle);
  // Leaves the set and deletes the thread's set once it is empty.
  void leaveAndDropEmptySet();
  Boolean dispatchEvent(IEvent& event, DispatchFrame& frame);
  Boolean walkHandlers(IEvent& event, DispatchFrame& frame);
  void processAfterHandlers(IEvent& event, Boolean& handled);
  void endDispatch(DispatchFrame& frame, bool outermost);
  static IWindow* relative(HWND relativeHandle);

  IWinProc* defaultProcedure;
  IWindowHandle boundHandle;
  std::uint32_t windowId;
  std::uint32_t flags;
  std::uint32_t layoutBits;
  HandlerList* handlers;
  ISize fixedMinimumSize;
  DispatchFrame* activeDispatch;
};

inline const IWindowHandle& IWindowSetKey::key(IWindow* const& window)
{
  return window->boundHandle;
}

// The object of the desktop window: never bound, never freed.
class ISystemDesktopWindow : public IWindow {
public:
  ISystemDesktopWindow();
  ~ISystemDesktopWindow() override;
  IWindowHandle handle() const override;

private:
  IWindowHandle desktopHandle;
};

// The object of the object window (the parent of invisible windows): never
// bound, never freed.
class ISystemObjectWindow : public IWindow {
public:
  ISystemObjectWindow();
  ~ISystemObjectWindow() override;
  IWindowHandle handle() const override;

private:
  IWindowHandle objectHandle;
};

#endif
