// idmintl.hpp: what the drag items, operations, events, providers and
// handlers share inside the library: where a message keeps its drag
// information and the window and container it is about, a scope that holds
// an access of the drag information, the predefined window classes the drag
// support recognises, counted handles, and the handlers' way of running a
// callback.
#ifndef IDMINTL_HPP
#define IDMINTL_HPP

#include <ibase.hpp>
#include <ievent.hpp>
#include <irefcnt.hpp>
#include <istring.hpp>

#include <nexa/drag.h>

#include <atomic>
#include <cstdint>

class ICnrCtl;
class IDMItem;
class IDMOperation;
class IWindow;
class IWindowHandle;

namespace IDMDragIntl {

// The drag information of a drag message (its first parameter) or of a
// container's drag notification (the first word of its drag record, the
// second parameter).
DRAGINFO* dragInfoOf(const IEvent& event);

// The window a drag message is about: the notifying control for a
// notification (WM_CONTROL), else the message's own window.
IWindow* windowOf(const IEvent& event);
// The notifying container of a container's drag notification, and its
// identifier; null and 0 for a drag message.
ICnrCtl* notifyingContainer(const IEvent& event);
unsigned long containerIdOf(const IEvent& event);

// Releases one access of a drag information that the caller has taken.
class DragInfoAccess {
public:
  explicit DragInfoAccess(DRAGINFO* info) : info(info) {}
  ~DragInfoAccess() { DrgFreeDraginfo(info); }
  DragInfoAccess(const DragInfoAccess&) = delete;
  DragInfoAccess& operator=(const DragInfoAccess&) = delete;

private:
  DRAGINFO* info;
};

// Predefined window classes ("#n") the drag support tells apart.
const unsigned long entryFieldClass = 6;
const unsigned long multiLineEditClass = 10;
const unsigned long containerClass = 37;

// The number n of a window of the predefined class "#n" (a class name of 1
// to 6 characters); 0 for any other window.
unsigned long predefinedClassNumber(const IWindowHandle& window);

inline bool isContainerWindow(const IWindowHandle& window)
{
  return predefinedClassNumber(window) == containerClass;
}

// A window-system offset word: the low 16 bits of a coordinate.
inline SHORT low16(long value)
{
  return static_cast<SHORT>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// A new counted handle to an object that somebody else holds (a raw
// pointer given to IReference adopts the creator's use instead).
template <class T>
IReference<T> counted(T* object)
{
  if (object)
    object->addRef();
  return IReference<T>(object);
}

// Removes every item of the operation, the last first. Items and operation
// hold each other until the items go: the operation may end here.
void removeItems(IDMOperation& operation);

// The item's pairs (blanks taken out) that are among the given pairs: what
// a target form keeps of a dropped item.
IString pairsAmong(const IDMItem& item, const IString& pairs);

// Whether one of the comma-separated entries of the list (blanks kept,
// empty entries skipped) satisfies the test.
template <class Test>
bool anyEntry(const IString& list, Test test)
{
  unsigned start = 1;
  while (start <= list.length()) {
    const unsigned comma = list.indexOf(',', start);
    const unsigned end = comma ? comma : list.length() + 1;
    const IString entry = list.subString(start, end - start);
    if (entry.length() && test(entry))
      return true;
    if (!comma)
      break;
    start = comma + 1;
  }
  return false;
}

// Runs a handler's callback on the drag event built from the message and
// copies the event's result into the message's.
template <class Event, class Handler>
IBase::Boolean deliver(IEvent& message, Handler& handler,
                       IBase::Boolean (Handler::*callback)(Event&))
{
  Event event(message);
  const IBase::Boolean handled = (handler.*callback)(event);
  message.setResult(event.result());
  return handled;
}

// A process-wide default object of the library: the one the application set
// last, else the library's own, made on first use and never deleted (the
// application's windows may use it until the process ends).
template <class T>
class Default {
public:
  T* get()
  {
    if (T* chosen = applications.load(std::memory_order_acquire))
      return chosen;
    static T* const own = new T();
    return own;
  }
  // 0 goes back to the library's own.
  void set(T* chosen) { applications.store(chosen, std::memory_order_release); }

private:
  std::atomic<T*> applications{nullptr};
};

}  // namespace IDMDragIntl

#endif
