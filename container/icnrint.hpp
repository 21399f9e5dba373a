// icnrint.hpp: what the container sources share inside the library.
#ifndef ICNRINT_HPP
#define ICNRINT_HPP

#include <icnrctl.hpp>
#include <ierrintl.hpp>
#include <iwincoll.hpp>

#include <nexa/win.h>

#include <cstring>
#include <vector>

namespace icnr {

// Every container of the process, copied under the set's lock, so that
// callers may send to them (and containers may come and go) meanwhile.
std::vector<ICnrCtl*> containers();

// The hidden container the thread made last (0 before it made one), not
// asked whether it is still a window.
IWindowHandle hiddenContainerAsMade();

// The visibility filter: the objects whose record lacks the filtered bit.
class VisibleOnly : public ICnrCtl::FilterFn {
public:
  IBase::Boolean isMemberOf(ICnrObj* object, ICnrCtl&) const override
  {
    return (object->record()->flRecordAttr & CRA_FILTERED) == 0;
  }
};

// The handle the container is bound to, without asking the window system
// whether it is still a window: a message to one that is gone answers 0,
// which ends a cursor's walk as the walk should end, without an exception.
inline IWindowHandle boundHandleOf(const ICnrCtl& container)
{
  IWindow* const window = const_cast<ICnrCtl*>(&container);
  return IWindowSetKey::key(window);
}

// Sends a container message to the window; the reply. No error is pending
// before it, so that a failure reply raises this message's own error.
inline MRESULT send(const IWindowHandle& window, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0)
{
  voskui::detail::discardPendingGUIError();
  return WinSendMsg(window, msg, mp1, mp2);
}

// Sends a query whose failure reply raises nothing (a cursor's step, whose
// "none" ends the walk): there is no error to name, so none is discarded
// first, which a walk would pay at every step.
inline MRESULT ask(const IWindowHandle& window, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0)
{
  return WinSendMsg(window, msg, mp1, mp2);
}

// The parameter of a one-element record array.
inline MPARAM recordArray(MINIRECORDCORE* const& record)
{
  return reinterpret_cast<MPARAM>(&record);
}

// Whether the window is of the predefined class named ("#37" the
// container, "#1" the frame), whatever object the library made of it.
inline bool isOfClass(const IWindowHandle& window, const char* className)
{
  char name[8] = {};
  return WinQueryClassName(window, sizeof name, name) > 0 && std::strcmp(name, className) == 0;
}

inline bool isContainerWindow(const IWindowHandle& window)
{
  return isOfClass(window, "#37");
}

}  // namespace icnr

#endif
