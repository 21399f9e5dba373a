// icnrehdr.hpp: ICnrEditHandler, which follows the in-place edits of the
// containers it is attached to: it records the open edit in the container
// (edit window, column, object) and writes the edited text back into the
// application's data when the user changed it.
//
// Where the text lives decides how it is written back:
// - an object's text, and a details-view string datum held as an IString
//   member of the object: the IString is given the new text;
// - a details-view string datum held as a plain character buffer (the
//   handler built with plainCharBuffers true): the buffer must come from
//   std::malloc; the handler frees it with std::free and stores a new one
//   from std::malloc of the new text's size;
// - a column heading: the column's own heading text (setHeadingText);
// - the container title: the container's title (setTitle).
//
// Taking an object or a column out of its container ends an edit of it
// first, and so does deleting the object. An object being deleted keeps
// no text: its own class's members are gone already, so the handler
// leaves the text alone, and an override must not read the event's text
// either (ICnrObj::flags() has destructionInProgress set).
#ifndef ICNREHDR_HPP
#define ICNREHDR_HPP

#include <icnredit.hpp>
#include <ihandler.hpp>

class ICnrCtl;
class IMultiLineEdit;
class IWindowHandle;

class ICnrEditHandler : public IHandler {
public:
  explicit ICnrEditHandler(Boolean plainCharBuffers = false);
  ~ICnrEditHandler() override;

  // Refused with library error 2: the handler serves containers.
  IHandler& handleEventsFor(IWindow* window) override;
  IHandler& stopHandlingEventsFor(IWindow* window) override;

  // A handler attached to each edit window while its edit is open (0: none).
  ICnrEditHandler& setEditWindowHandler(IHandler* handler);
  IHandler* editWindowHandler() const { return editHandler; }
  Boolean usesPlainCharBuffers() const { return plainBuffers; }

protected:
  // Keys sent to a container with an open edit are eaten; the editing
  // notifications of a container become the callbacks below.
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // Each answers true when it handled the event.
  virtual Boolean beginEdit(ICnrBeginEditEvent& event);
  // The user ended an edit with the text changed: this default makes room
  // for the new text where the text lives (above) and sets the event's
  // result true, so that the container copies the text there. To refuse a
  // text, override it to call event.setResult(false) and answer true
  // without calling this one: nothing is copied, and the text stays as it
  // was.
  virtual Boolean reallocateText(ICnrReallocStringEvent& event);
  virtual Boolean endEdit(ICnrEndEditEvent& event);

public:
  virtual ICnrEditHandler& handleEventsFor(ICnrCtl* container);
  virtual ICnrEditHandler& stopHandlingEventsFor(ICnrCtl* container);

protected:
  // The window object of the container's edit window; the object does not
  // destroy the window.
  virtual IMultiLineEdit* createEditWindow(const IWindowHandle& editWindow);

private:
  ICnrEditHandler(const ICnrEditHandler&) = delete;
  ICnrEditHandler& operator=(const ICnrEditHandler&) = delete;

  IHandler* editHandler = 0;
  Boolean plainBuffers;
};

#endif
