// ictlevt.hpp: IControlEvent, the event of a notification that a control
// sends to its owner (WM_CONTROL, or an owner-draw message of a control). The
// notification events of the controls derive from it.
#ifndef ICTLEVT_HPP
#define ICTLEVT_HPP

#include <ievent.hpp>

class IControlEvent : public IEvent {
public:
  IControlEvent(const IEvent& event);
  IControlEvent(const IControlEvent& event);
  ~IControlEvent() override;

  // The id of the notifying control: the low word of parameter 1.
  unsigned long controlId() const;
  // The notification code: the high word of parameter 1.
  unsigned long notifyCode() const;
  // The object of the notifying control in the calling thread: the child of
  // the event's window with the control's id, or else a window owned by the
  // event's window's object with that id; null when there is none.
  IWindow* controlWindow() const;
};

#endif
