// ihandle.hpp: the typed handles of the window system and the kernel.
//
// Each handle class wraps one 32-bit handle value, so that a window handle
// cannot be passed where a queue handle is meant and every handle prints the
// same way. Only the window and queue handles carry behaviour: they send,
// post and broadcast events.
#ifndef IHANDLE_HPP
#define IHANDLE_HPP

#include <ibase.hpp>
#include <ievtdata.hpp>

#include <cstdint>
#include <iosfwd>

class IHandle : public IBase {
public:
  IHandle(unsigned long value = 0) : handle(static_cast<std::uint32_t>(value)) {}

  unsigned long handleValue() const { return handle; }
  operator unsigned long() const { return handle; }

  IString shortText() const;  // the value as an unsigned decimal
  IString debugText() const;  // "IHandle(" + IBase debug text + ",handle=" + value + ")"

private:
  std::uint32_t handle;
};

// Writes the handle's shortText.
std::ostream& operator<<(std::ostream& stream, const IHandle& handle);

class IWindowHandle : public IHandle {
public:
  // Which windows below this one a broadcast reaches.
  enum BroadcastTo : unsigned char {
    allDescendants = 0,      // every descendant
    frameWindowsOnly = 1,    // the children that are frame windows
    descendantFrames = 2     // every descendant that is a frame window
  };

  IWindowHandle(unsigned long value = 0) : IHandle(value) {}

  // The window's reply, unchecked: 0 also when the window does not exist.
  // From any thread: to another thread's window it waits until that thread
  // has run the window procedure, which it does when it reads its queue or
  // waits in a send of its own; 0 when the procedure throws (the exception
  // goes on in that thread). A thread that waits for the sender (joins it,
  // say) while the sender waits for it makes both wait for ever.
  IEventResult sendEvent(unsigned long eventId, const IEventParameter1& parameter1 = 0,
                         const IEventParameter2& parameter2 = 0) const;
  // Raises IInvalidParameter when the window system refuses the post. From
  // any thread: the message waits in the queue of the window's thread.
  void postEvent(unsigned long eventId, const IEventParameter1& parameter1 = 0,
                                 const IEventParameter2& parameter2 = 0) const;
  // Sends or posts to the windows below this one that `to` selects; this
  // window itself gets nothing. Raise IInvalidParameter on failure.
  void sendEvents(unsigned long eventId, const IEventParameter1& parameter1 = 0,
                                  const IEventParameter2& parameter2 = 0,
                                  BroadcastTo to = allDescendants) const;
  void postEvents(unsigned long eventId, const IEventParameter1& parameter1 = 0,
                                  const IEventParameter2& parameter2 = 0,
                                  BroadcastTo to = allDescendants) const;
  // Whether the handle names a live window; 0 never does.
  IBase::Boolean isValid() const;
};

class IMessageQueueHandle : public IHandle {
public:
  IMessageQueueHandle(unsigned long value = 0) : IHandle(value) {}

  // Posts an event without a window to this queue; raises IInvalidParameter
  // when the window system refuses it.
  void postEvent(unsigned long eventId,
                                       const IEventParameter1& parameter1 = 0,
                                       const IEventParameter2& parameter2 = 0) const;
  // The same for the given queue. No defaults here, so that a call with
  // three arguments always means the member above.
  static void postEvent(const IMessageQueueHandle& queue, unsigned long eventId,
                        const IEventParameter1& parameter1, const IEventParameter2& parameter2);
  // Posts the event to every message queue of the system.
  static void postEvents(unsigned long eventId, const IEventParameter1& parameter1 = 0,
                         const IEventParameter2& parameter2 = 0);
};

class IPresSpaceHandle : public IHandle {
public:
  IPresSpaceHandle(unsigned long value = 0) : IHandle(value) {}
};

class IAccelTblHandle : public IHandle {
public:
  IAccelTblHandle(unsigned long value = 0) : IHandle(value) {}
};

class IModuleHandle : public IHandle {
public:
  IModuleHandle(unsigned long value = 0) : IHandle(value) {}
};

class IStringHandle : public IHandle {
public:
  IStringHandle(unsigned long value = 0) : IHandle(value) {}
};

class IProfileHandle : public IHandle {
public:
  IProfileHandle(unsigned long value = 0) : IHandle(value) {}
};

class IThreadId : public IHandle {
public:
  IThreadId(unsigned long value = 0) : IHandle(value) {}
};

class IProcessId : public IHandle {
public:
  IProcessId(unsigned long value = 0) : IHandle(value) {}

  IBase::Boolean operator==(const IProcessId& other) const
  {
    return handleValue() == other.handleValue();
  }
  IBase::Boolean operator!=(const IProcessId& other) const
  {
    return handleValue() != other.handleValue();
  }
};

#endif
