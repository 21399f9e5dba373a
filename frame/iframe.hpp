// iframe.hpp: IFrameWindow, the top-level window of an application: the
// window system's frame (class 1) with its frame controls (system menu,
// title bar, buttons, menu bar, scroll bars) and its client, the child with
// the id FID_CLIENT.
//
// A frame is created from a style, an id and a rectangle; loaded from the
// dialog template of its id (a normal frame is created when there is no
// template); or adopted. Its id names its resources (title, menu bar, icon,
// accelerator table, dialog template) in the id's resource library.
//
// At the keyboard: a frame that gets the focus (setFocus(), activation)
// passes it on to its client, else to its first tab item; a frame shown
// while no window has the focus gets it. Tab and back-tab that its client
// canvas leaves to it go round to the first or last tab item. A frame loaded
// from a dialog template is worked from the keyboard as a canvas is: Tab,
// back-tab, the arrows within a group, mnemonics with Alt and a letter,
// Enter on the default push button. Esc in a dialog, or in a frame shown
// modally, is the command DID_CANCEL (2), which the application's command
// handler answers, with dismiss(DID_CANCEL) say.
//
// The window system's own keys, after the frame's accelerator tables: Alt+F4
// is the close command of the top-level frame (WM_SYSCOMMAND 0x8004, from the
// keyboard), so it takes the frame handler's close path as the system menu's
// Close does, and a closed() that asks first ("save changes?") asks; Alt+Space
// opens the frame's system menu, worked as any menu, whose Move and Size
// items move and size the frame with the arrow keys until Enter (Esc puts
// it back). Alt+Tab brings the frame behind the active one to the front,
// restoring a minimized one; Alt+Esc sends the active frame to the back and
// activates the next.
//
// With the pointer: a press anywhere on a frame brings it to the front and
// activates it; its maximize button (the restore button while it is
// maximized) does so too. Its title bar drags it (a message box only when it
// is moveable), its sizing border drags the sides under the pointer (a frame
// without sizingBorder keeps its size); the frame moves when the button goes
// up, and Esc before that leaves it where it was. Handlers of the frame hear
// the move and the new size as any: WM_WINDOWPOSCHANGED, the resize handler's
// windowResize.
//
// A frame minimized or hidden while it is the active window gives up the
// activation and the focus: the next frame in the z-order that can take them
// gets them (its owner's where there is no other), so no key typed after
// reaches its hidden windows.
#ifndef IFRAME_HPP
#define IFRAME_HPP

#include <icolor.hpp>
#include <ifrmcoll.hpp>
#include <ireshdl.hpp>
#include <ireslib.hpp>
#include <iwindow.hpp>

#include <cstdint>

class IFrameExtension;
class IFrameHandler;

class IFrameWindow : public IWindow {
public:
  class Style {
  public:
    constexpr explicit Style(unsigned long value = 0) : word(static_cast<std::uint32_t>(value)) {}
    constexpr unsigned long asUnsignedLong() const { return word; }
    constexpr Style operator|(const Style& other) const { return Style(word | other.word); }
    constexpr Style operator|(unsigned long other) const { return Style(word | other); }
    constexpr Style operator&(unsigned long other) const { return Style(word & other); }
    constexpr bool operator==(const Style& other) const { return word == other.word; }
    constexpr bool has(const Style& bits) const { return (word & bits.word) != 0; }

  private:
    std::uint32_t word;
  };

  static const Style frameIcon;           // 0x00000001
  static const Style acceleratorTable;    // 0x00000002
  static const Style shellPosition;       // 0x00000004: at nextShellRect()
  static const Style windowListEntry;     // 0x00000008
  static const Style noByteAlignment;     // 0x00000010
  static const Style noMoveWithOwner;     // 0x00000020
  static const Style systemModal;         // 0x00000040
  static const Style dialogBorder;        // 0x00000080
  static const Style border;              // 0x00000100
  static const Style menuBar;             // 0x00000200
  static const Style hideButton;          // 0x00000400
  static const Style sizingBorder;        // 0x00000800
  static const Style dialogBackground;    // 0x00001000
  static const Style systemMenu;          // 0x00002000
  static const Style titleBar;            // 0x00004000
  static const Style dbcsStatus;          // 0x00008000
  static const Style horizontalScrollBar; // 0x00010000
  static const Style maximizeButton;      // 0x00020000
  static const Style minimizeButton;      // 0x00040000
  static const Style noWindow;            // 0x00100000: no window is made
  static const Style verticalScrollBar;   // 0x00200000
  static const Style animate;             // 0x00400000
  static const Style maximized;           // 0x00800000
  static const Style minimized;           // 0x01000000 (wins over maximized)
  static const Style classDefaultStyle;   // 0x6E808
  static const unsigned long styleMask;   // 0xFFC889FF: the bits the frame window gets

  // The frame flags.
  static const unsigned long destroyOnClose;  // 0x01: set at construction
  static const unsigned long handlerAttached; // 0x02
  static const unsigned long modal;           // 0x04
  static const unsigned long updatePending;   // 0x08
  static const unsigned long noClient;        // 0x10
  static const unsigned long hasClient;       // 0x20
  static const unsigned long closing;         // 0x40

  // Where a frame extension sits: beside the title bar, the menu bar or the
  // client, and on which side of it.
  enum Location {
    leftOfTitleBar,
    rightOfTitleBar,
    leftOfMenuBar,
    rightOfMenuBar,
    leftOfClient,
    rightOfClient,
    aboveClient,
    belowClient
  };
  // What sets an extension off from its neighbour: nothing, one line, or
  // three lines.
  enum SeparatorType { noSeparator, thinSeparator, thickSeparator };
  typedef IFrameWindowExtensionList ExtensionList;

  enum ColorArea {
    background,
    foreground,
    shadow,
    disabledBackground,
    activeColor,
    inactiveColor,
    borderColor
  };

  IFrameWindow(const IResourceId& id, IWindow* parent, IWindow* owner, const IRectangle& rect,
               const Style& style = defaultStyle(), const char* title = 0);
  IFrameWindow(const Style& style, const IResourceId& id);
  IFrameWindow(const char* title, const IResourceId& id,
               const Style& style = defaultStyle());
  IFrameWindow(const IResourceId& id, const Style& style = defaultStyle());
  IFrameWindow(const IWindowHandle& handle);
  IFrameWindow(const IResourceId& id, IWindow* parent, IWindow* owner);
  IFrameWindow(const IResourceId& id, IWindow* owner);
  IFrameWindow(unsigned long id);
  ~IFrameWindow() override;

  // ---- Virtual operations ----
  // Lays the frame out first when it is shown. Answers the frame, so that
  // `frame.show().maximize()` reads as one statement.
  IFrameWindow& show(Boolean show = true) override;
  IWindowHandle create(unsigned long id, const char* text, unsigned long style,
                       const char* windowClass, const IWindowHandle& parent,
                       const IWindowHandle& owner, const IRectangle& initRect,
                       const void* controlData, const void* presParams,
                       SiblingOrder ordering) override;
  // Posts WM_CLOSE. The user's Close, from the system menu, comes as
  // WM_SYSCOMMAND SC_CLOSE instead, never as WM_CLOSE: the frame handler
  // takes either to IFrameHandler::closed (ifrmhdr.hpp), whose default
  // sends the client WM_SYSCOMMAND SC_CLOSE and then destroys the frame
  // (destroyOnClose). A handler of the frame that waits for WM_CLOSE hears
  // close() only; to act on every close (to save, say), take the client's
  // WM_SYSCOMMAND SC_CLOSE (ICommandHandler::systemCommand), or override
  // closed in a frame handler of your own.
  virtual IFrameWindow& close();
  virtual IFrameWindow& maximize();
  virtual IFrameWindow& minimize();
  virtual IFrameWindow& restore();
  virtual IFrameWindow& setRestoreRect(const IRectangle& rectangle);
  virtual IRectangle maximizeRect() const;
  virtual IRectangle minimizeRect() const;
  virtual IRectangle restoreRect() const;
  virtual IFrameWindow& moveSizeToClient(const IRectangle& clientRect);
  virtual IRectangle clientRectFor(const IRectangle& frameRect) const;
  virtual IRectangle frameRectFor(const IRectangle& clientRect) const;
  virtual unsigned long showModally();
  virtual unsigned long result() const;
  virtual IFrameWindow& dismiss(unsigned long result);
  virtual IFrameWindow& setResult(unsigned long result);
  virtual IFrameWindow& postCommandToOwner(unsigned long id, unsigned char source,
                                           IBase::Boolean pointer);
  virtual IPointerHandle icon() const;
  virtual IFrameWindow& setIcon(const IPointerHandle& icon);
  virtual IFrameWindow& setIcon(const IResourceId& icon);
  virtual IFrameWindow& setIcon(unsigned long icon);
  virtual IWindowHandle clientHandle() const;
  virtual IWindow* client() const;
  virtual IFrameWindow& setClient(IWindow* client);
  // Extensions. The frame takes the window as its child and lays it out
  // with its own controls; removing it moves it under the object window.
  // A window that is already an extension, or the client, raises error
  // 101; one that is no extension raises 45. A fraction is the extension's
  // share of the room it and its neighbour have together, 0 <= f < 1. Write
  // pixel sizes as unsigned long (44ul): an int is ambiguous here.
  virtual IFrameWindow& addExtension(IWindow* window, Location location, unsigned long pixels,
                                     SeparatorType separator);
  virtual IFrameWindow& addExtension(IWindow* window, Location location, double fraction,
                                     SeparatorType separator);
  virtual IFrameWindow& removeExtension(IWindow* window);
  virtual IFrameWindow& setExtensionSize(IWindow* window, unsigned long pixels);
  virtual IFrameWindow& setExtensionSize(IWindow* window, double fraction);
  // The frame owns the record once it is added; a refused record stays the
  // caller's.
  IFrameWindow& addExtension(IFrameExtension* extension);
  virtual IFrameWindow& update();
  // On from construction: a close destroys the frame's window. Off, the
  // frame stays after closed has run.
  virtual IFrameWindow& setDestroyOnClose(Boolean destroy = true);
  virtual IFrameWindow& addToWindowList();
  virtual IFrameWindow& removeFromWindowList();
  virtual IWindowHandle frameControlHandle(const Style& style) const;
  virtual IFrameWindow& beginFlashing();
  virtual IFrameWindow& endFlashing();
  virtual IFrameWindow& enableInputMethod();

  // ---- Other operations ----
  static IRectangle nextShellRect();
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);
  static SiblingOrder siblingCreateOrder();
  static void setSiblingCreateOrder(SiblingOrder order);
  static IFrameHandler* defaultFrameHandler();
  // The creation flags a style asks of the window system.
  static unsigned long frameCreationFlags(const Style& style);

  Boolean willDestroyOnClose() const;
  Boolean isModal() const;
  Boolean isMinimized() const;
  Boolean isMaximized() const;
  Boolean isFlashing() const;
  Boolean isDialogFrame() const;
  unsigned long frameFlags() const { return flags; }

  IFrameWindow& setColor(ColorArea area, const IColor& color);
  IColor color(ColorArea area) const;

  IFrameWindow& setBorderSize(unsigned short width, unsigned short height);
  IFrameWindow& setBorderSize(unsigned short size);
  IFrameWindow& setBorderSize(const ISize& size);
  IFrameWindow& setBorderWidth(unsigned short width);
  IFrameWindow& setBorderHeight(unsigned short height);
  ISize borderSize() const;
  unsigned long borderWidth() const;
  unsigned long borderHeight() const;

protected:
  // The position (from 1) of the window's extension record; error 45 when
  // the window is no extension.
  unsigned long findExtension(IWindow* window) const;
  void tryToLoadDialog(const IResourceId& id, IWindow* parent, IWindow* owner);
  // Attaches the shared frame handler to a frame whose window another
  // procedure runs (the standard dialogs).
  void attachFrameHandler();

private:
  friend class IFrameHandler;

  IFrameWindow(const IFrameWindow&) = delete;
  IFrameWindow& operator=(const IFrameWindow&) = delete;

  void createFrame(const IResourceId& id, const Style& style, IWindow* parent, IWindow* owner,
                   const IRectangle& rect, const char* title);
  // Attaches the shared frame handler and binds the object to the window.
  void bindFrame(const IWindowHandle& handle);
  IFrameWindow& sendBorderSize(unsigned long width, unsigned long height);
  unsigned short frameWord(long index) const;

  // Lays the frame out again now when it is visible; else at its next
  // showing. `wasVisible` is the visibility before the change.
  void extensionsChanged(bool wasVisible);

  // What showModally learns of the object while its loop runs: the object
  // may be deleted inside the loop (an auto-delete frame whose window is
  // destroyed), and then the destructor leaves its result here.
  struct ModalWatch {
    ModalWatch* outer;
    bool objectDeleted;
    std::uint32_t result;
  };

  ExtensionList* extensions = nullptr;  // made by the first addExtension
  std::uint32_t flags = 0x01;
  std::uint32_t modalResult = 0;
  ModalWatch* modalWatch = nullptr;  // the innermost running showModally
  IPointerHandle iconHandle;
};

#endif
