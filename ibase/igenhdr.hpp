// igenhdr.hpp (internal): the one shape of every general handler's dispatch.
//
// The typed event is built on the stack as a copy of the offered event and
// handed to the callback; when the callback answers true its result goes
// back into the offered event. The typed event is destroyed on every way
// out, also when the callback throws.
#ifndef IGENHDR_HPP
#define IGENHDR_HPP

#include <ievent.hpp>

template <class Typed, class Callback>
IBase::Boolean offerTypedEvent(IEvent& event, Callback callback)
{
  Typed typed(event);
  const IBase::Boolean handled = callback(typed);
  if (handled)
    event.setResult(typed.result());
  return handled;
}

#endif
