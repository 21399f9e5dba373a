// iinfoa.hpp: IInfoArea, a one-line static text below a frame window's
// client that shows a help text for the menu item under the pointer while
// the user moves through the frame's menus, and a default text otherwise.
//
// The object is two things at once: the static text is a frame extension,
// and the menu-handler part is attached to the frame and watches its menu
// notifications. An item's text is the string resource numbered the item id
// plus the string offset, loaded from a resource library that the info area
// may own (else the application's user resource library).
#ifndef IINFOA_HPP
#define IINFOA_HPP

#include <imenuhdr.hpp>
#include <istattxt.hpp>

class IFrameWindow;
class IModuleHandle;
class IResourceLibrary;

class IInfoArea : public IStaticText, public IMenuHandler {
public:
  // Each creates the text window as a child of the frame (null raises the
  // static text's "pwndParent!=0"), adds it below the client and attaches
  // the handler part to the frame. A module name or handle makes the
  // library the texts load from.
  IInfoArea(IFrameWindow* frame, unsigned long id);
  IInfoArea(IFrameWindow* frame, const char* resourceModule, unsigned long id);
  IInfoArea(IFrameWindow* frame, unsigned long id, const char* resourceModule);
  IInfoArea(IFrameWindow* frame, const IModuleHandle& resourceModule, unsigned long id);
  // While the window still lives under its frame: leaves the frame's
  // extensions and detaches from the frame. Then the owned library goes.
  ~IInfoArea() noexcept(false) override;

  // Both bases describe themselves; the info area answers as the window it
  // shows (the static text's shortText and debugText).
  IString shortText() const override;
  IString debugText() const override;

  // ---- Virtual operations, in their fixed order ----
  // The owned library, or the current application's user resource library.
  virtual IResourceLibrary& resourceLibrary() const;
  // Drop the owned library and make a new one: a module handle of 0 or a
  // null name makes a default IResourceLibrary (the executable's own).
  virtual IInfoArea& setResourceLibrary(const IModuleHandle& resourceModule);
  virtual IInfoArea& setResourceLibrary(const char* resourceModule);
  virtual unsigned long stringOffset() const;
  virtual IInfoArea& setStringOffset(unsigned long offset);
  virtual IString defaultText() const;
  virtual IString disabledText() const;
  virtual IString missingText() const;
  // Each setter stores the text (a number loads that string of
  // resourceLibrary(), raising when there is none) and then shows the
  // default text.
  virtual IInfoArea& setDefaultText(unsigned long stringId);
  virtual IInfoArea& setDefaultText(const IString& text);
  virtual IInfoArea& setDisabledText(unsigned long stringId);
  virtual IInfoArea& setDisabledText(const IString& text);
  virtual IInfoArea& setMissingText(unsigned long stringId);
  virtual IInfoArea& setMissingText(const IString& text);
  // An info area serves frames only; the frame must not be null.
  virtual IInfoArea& handleEventsFor(IFrameWindow* frame);
  virtual IInfoArea& stopHandlingEventsFor(IFrameWindow* frame);
  // The string of item id + stringOffset(); IAccessError when there is none.
  virtual IString menuItemText(unsigned long menuItemId) const;

  // ---- The menu-handler part ----
  // Always raise library error 2 (IInvalidRequest): use the frame forms.
  IInfoArea& handleEventsFor(IWindow* window) override;
  IInfoArea& stopHandlingEventsFor(IWindow* window) override;

protected:
  // A menu left with no item selected (WM_MENUSELECT with 0xFFFF): when the
  // menu above it is a menu, its selected item is offered again as a new
  // WM_MENUSELECT, so that a closing submenu gives back its parent item's
  // text; otherwise the default text shows. Then the menu handler's own
  // dispatch.
  Boolean dispatchHandlerEvent(IEvent& event) override;
  // Shows the item's text: the disabled text for a disabled item when there
  // is one, else its string, else the missing text. Always false.
  Boolean itemHighlighted(IMenuEvent& event) override;
  // Nothing to do; false.
  Boolean menuClosed(IMenuEvent& event) override;

private:
  // The constructors' shared steps after the library is set: the extension,
  // then the handler part.
  void joinFrame(IFrameWindow* frame);
  // Replaces the owned library; the pointer is cleared before the new one
  // is made, so that a failing load leaves no library to be deleted twice.
  template <class Make>
  void replaceLibrary(Make make);
  void deleteLibrary();
  // The destructor's first step.
  void leaveFrame();
  void show(const IString& text);

  IResourceLibrary* library = nullptr;  // owned; null: the user resource library
  std::uint32_t offset = 0;
  IString defaultString;
  IString disabledString;
  IString missingString;

  IInfoArea(const IInfoArea&) = delete;
  IInfoArea& operator=(const IInfoArea&) = delete;
};

#endif
