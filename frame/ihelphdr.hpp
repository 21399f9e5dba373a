// ihelphdr.hpp: IHelpHandler, the handler of the help manager's
// notifications to a frame window.
//
// The help manager tells the frame its help instance is associated with
// about help errors, missing help items, tutorial requests, commands of the
// help window's menu bar and its own state changes. The handler calls one
// callback per message or notification code; each answers false here except
// helpManagerError, which shows the error in a message box. A help handler
// attaches to frame windows only.
#ifndef IHELPHDR_HPP
#define IHELPHDR_HPP

#include <ihandler.hpp>
#include <ihelpevt.hpp>

class IFrameWindow;

class IHelpHandler : public IHandler {
public:
  IHelpHandler();
  ~IHelpHandler() override;

  // The plain window forms raise library error 2: use the frame forms.
  IHandler& handleEventsFor(IWindow* window) override;
  IHandler& stopHandlingEventsFor(IWindow* window) override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // ---- Callbacks, in their fixed order ----
  virtual Boolean inform(IHelpInformEvent& event);
  // Its result goes back to the help manager when it answers true.
  virtual Boolean subitemNotFound(IHelpSubitemNotFoundEvent& event);
  virtual Boolean menuBarCommand(IHelpCommandEvent& event);
  // Shows the error's text in an information box captioned "Help Error"
  // (library messages 81 to 99 and 80); true.
  virtual Boolean helpManagerError(IHelpManagerErrorEvent& event);
  // These two get the dispatched event itself: a result set on it is the
  // reply.
  virtual Boolean extendedHelpUndefined(IEvent& event);
  virtual Boolean tutorial(IHelpTutorialEvent& event);
  // The keys-help panel as the result.
  virtual Boolean keysHelpId(IEvent& event);
  // HM_NOTIFY by its code; their results go back to the help manager.
  virtual Boolean notifyCode4(IHelpNotifyEvent& event);
  virtual Boolean notifyCode1(IHelpNotifyEvent& event);
  virtual Boolean notifyCode2(IHelpNotifyEvent& event);
  virtual Boolean notifyCode3(IHelpNotifyEvent& event);
  virtual Boolean notifyCode5(IHelpNotifyEvent& event);
  virtual Boolean notifyCode6(IHelpNotifyEvent& event);
  virtual Boolean notifyCode7(IHelpNotifyEvent& event);
  virtual Boolean notifyCode8(IHelpNotifyEvent& event);
  virtual Boolean notifyCode11(IHelpNotifyEvent& event);

public:
  // A null frame raises IInvalidParameter.
  virtual IHelpHandler& handleEventsFor(IFrameWindow* frame);
  virtual IHelpHandler& stopHandlingEventsFor(IFrameWindow* frame);

private:
  Boolean dispatchNotify(IEvent& event);
};

#endif
