// ifrmhdr.hpp: IFrameHandler, the handler that gives frame windows their
// library behaviour. One instance serves every frame of the process:
// binding a frame attaches it before the window is subclassed, so that
// every handler the application attaches later sees a message first.
// Applications derive from it to change the callbacks and attach their own
// instance; the shared one keeps the defaults.
//
// Mind the order: the handler attached last is asked first, and
// forwardCommand takes every WM_COMMAND (it answers true, also without a
// client). So an instance of your own attached after a command handler of
// the frame takes every command before that handler sees it: attach your
// frame handler first, or override forwardCommand to answer false for the
// commands the frame's own handlers serve.
//
// It turns close requests into closed (whose default destroys the frame),
// activation into activated and deactivated, passes commands on to the
// client, and works the frame's extensions into the window system's frame
// layout: the count of frame controls, their placing, the conversion
// between frame and client rectangles, and the separators.
#ifndef IFRMHDR_HPP
#define IFRMHDR_HPP

#include <ihandler.hpp>

class ICommandEvent;
class IFrameEvent;
class IFrameFormatEvent;
class IFrameWindow;

class IFrameHandler : public IHandler {
public:
  IFrameHandler();
  ~IFrameHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // WM_QUERYFRAMECTLCOUNT: the number of the frame's extensions.
  virtual unsigned long extensionCount(const IFrameWindow* frame);
  // WM_FORMATFRAME: the window system places its controls, then the
  // extensions are placed beside theirs. True.
  virtual Boolean formatFrame(IFrameFormatEvent& event);
  // A close request (WM_CLOSE, or WM_SYSCOMMAND SC_CLOSE from the system
  // menu, which never becomes WM_CLOSE), or the frame's destruction without
  // one. The default ends a modal showing with 2, sends the client
  // WM_SYSCOMMAND SC_CLOSE (source marked 0x8000) and destroys the frame
  // when it destroys on close (the default). An override that answers true
  // without calling this one keeps the frame as it is.
  virtual Boolean closed(IFrameEvent& event);
  // WM_ACTIVATE; false.
  virtual Boolean activated(IFrameEvent& event);
  virtual Boolean deactivated(IFrameEvent& event);
  // WM_SAVEAPPLICATION; false.
  virtual Boolean saveApplication(IFrameEvent& event);
  // WM_PAINT: the frame's own painting, then the extensions' separators.
  virtual Boolean drawSeparators(IFrameEvent& event);
  // WM_COMMAND: sent on to the client (source marked 0x8000), whose reply
  // is the result. True, also without a client.
  virtual Boolean forwardCommand(ICommandEvent& event);
  // WM_CALCFRAMERECT: the extensions' share between frame and client.
  virtual Boolean calcFrameRect(IFrameEvent& event);

private:
  Boolean closeRequested(IEvent& event);
  Boolean closeItemDisabled(IFrameWindow& frame);
};

#endif
