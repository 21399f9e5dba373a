// ihandle.cpp: texts of the handles, and sending, posting and broadcasting
// through window and queue handles.
#include <ihandle.hpp>

#include <iexchelp.hpp>
#include <ierrintl.hpp>
#include <istring.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

#include <ostream>

IString IHandle::shortText() const
{
  return IString(handleValue());
}

IString IHandle::debugText() const
{
  // The qualified call is needed: a plain debugText() would name this method again and recurse
  // without end.
  return IString("IHandle(") + IBase::debugText() + ",handle=" + IString(handleValue()) + ")";
}

// Takes the base class, so that every typed handle prints through this one operator.
std::ostream& operator<<(std::ostream& stream, const IHandle& handle)
{
  return stream << handle.shortText();
}

namespace {

// The broadcast flags for a selector: any value other than the first two
// reaches descendants that are frame windows.
ULONG broadcastFlags(IWindowHandle::BroadcastTo to)
{
  // Gives only the reach of a broadcast; the callers add whether it is sent or posted.
  switch (to) {
  case IWindowHandle::allDescendants:
    return BMSG_DESCENDANTS;
  case IWindowHandle::frameWindowsOnly:
    return BMSG_FRAMEONLY;
  default:
    // Both bits together narrow the descendants to frame windows: descendantFrames (2) arrives
    // here.
    return BMSG_DESCENDANTS | BMSG_FRAMEONLY;
  }
}

}  // namespace

// A control answers a request it cannot carry out with a failure reply, and
// the library then raises the pending error; a window procedure may answer
// one without setting any. So a send starts with none pending.
IEventResult IWindowHandle::sendEvent(unsigned long eventId, const IEventParameter1& parameter1,
                                      const IEventParameter2& parameter2) const
{
  // Must come before the send: discarding afterwards would also lose the error that explains a
  // failure reply.
  voskui::detail::discardPendingGUIError();
  // The reply is handed on as it is, so a failure does not raise here; the caller has to judge the
  // result.
  return IEventResult(WinSendMsg(handleValue(), eventId, parameter1.asULong(), parameter2.asULong()));
}

void IWindowHandle::postEvent(unsigned long eventId, const IEventParameter1& parameter1,
                              const IEventParameter2& parameter2) const
{
  // Success means only that the message was queued. The call returns without waiting for the
  // window procedure, so memory that a parameter points to must stay valid until the event has
  // been handled.
  if (!WinPostMsg(handleValue(), eventId, parameter1.asULong(), parameter2.asULong()))
    ITHROWGUIERROR("WinPostMsg", "ihandle",
                   "IWindowHandle::postEvent(unsigned long,const IEventParameter1&,"
                   "const IEventParameter2&) const",
                   IExceptionHelper::invalidParameter, IException::recoverable);
}

namespace {

// Shared by the window broadcasts and the one to all queues. The flags carry both the delivery and
// the reach, and the signature makes the exception name the public method that was called instead
// of this helper.
void broadcast(unsigned long window, unsigned long eventId, const IEventParameter1& parameter1,
               const IEventParameter2& parameter2, ULONG flags, const char* signature)
{
  if (!WinBroadcastMsg(window, eventId, parameter1.asULong(), parameter2.asULong(), flags))
    ITHROWGUIERROR("WinBroadcastMsg", "ihandle", signature, IExceptionHelper::invalidParameter,
                   IException::recoverable);
}

}  // namespace

void IWindowHandle::sendEvents(unsigned long eventId, const IEventParameter1& parameter1,
                               const IEventParameter2& parameter2, BroadcastTo to) const
{
  // Merges delivery and reach into one set of flags: descendantFrames gives BMSG_SEND,
  // BMSG_DESCENDANTS and BMSG_FRAMEONLY. The replies of the single windows are not returned; only
  // the success of the broadcast as a whole is checked.
  broadcast(handleValue(), eventId, parameter1, parameter2, BMSG_SEND | broadcastFlags(to),
            "IWindowHandle::sendEvents(unsigned long,const IEventParameter1&,"
            "const IEventParameter2&,IWindowHandle::BroadcastTo) const");
}

void IWindowHandle::postEvents(unsigned long eventId, const IEventParameter1& parameter1,
                               const IEventParameter2& parameter2, BroadcastTo to) const
{
  // Differs from sendEvents only in the delivery bit: the messages are queued, so the windows may
  // handle them after this call has returned.
  broadcast(handleValue(), eventId, parameter1, parameter2, BMSG_POST | broadcastFlags(to),
            "IWindowHandle::postEvents(unsigned long,const IEventParameter1&,"
            "const IEventParameter2&,IWindowHandle::BroadcastTo) const");
}

IBase::Boolean IWindowHandle::isValid() const
{
  // Asks with the anchor block of the calling thread, not that of the window's thread. The answer
  // holds for the moment of the call: another thread may destroy the window right afterwards.
  return WinIsWindow(IThread::current().anchorBlock(), handleValue()) ? true : false;
}

namespace {

// The common path of both single-queue posts; as in broadcast, the signature tells the exception
// which overload was called.
void postToQueue(unsigned long queue, unsigned long eventId, const IEventParameter1& parameter1,
                 const IEventParameter2& parameter2, const char* signature)
{
  if (!WinPostQueueMsg(queue, eventId, parameter1.asULong(), parameter2.asULong()))
    ITHROWGUIERROR("WinPostQueueMsg", "ihandle", signature, IExceptionHelper::invalidParameter,
                   IException::recoverable);
}

}  // namespace

void IMessageQueueHandle::postEvent(unsigned long eventId, const IEventParameter1& parameter1,
                                    const IEventParameter2& parameter2) const
{
  postToQueue(handleValue(), eventId, parameter1, parameter2,
              "IMessageQueueHandle::postEvent(unsigned long,const IEventParameter1&,"
              "const IEventParameter2&) const");
}

void IMessageQueueHandle::postEvent(const IMessageQueueHandle& queue, unsigned long eventId,
                                    const IEventParameter1& parameter1,
                                    const IEventParameter2& parameter2)
{
  // Static, so the target is the queue given as argument and no handle object of the caller's is
  // involved.
  postToQueue(queue.handleValue(), eventId, parameter1, parameter2,
              "IMessageQueueHandle::postEvent(const IMessageQueueHandle&,unsigned long,"
              "const IEventParameter1&,const IEventParameter2&)");
}

void IMessageQueueHandle::postEvents(unsigned long eventId, const IEventParameter1& parameter1,
                                     const IEventParameter2& parameter2)
{
  // The window argument is 0 because BMSG_POSTQUEUE addresses queues, not windows; for the same
  // reason no reach from broadcastFlags is added.
  broadcast(0, eventId, parameter1, parameter2, BMSG_POSTQUEUE,
            "IMessageQueueHandle::postEvents(unsigned long,const IEventParameter1&,"
            "const IEventParameter2&)");
}
