// The frame handler.
#include <ifrmhdr.hpp>

IFrameHandler::IFrameHandler() = default;

IFrameHandler::~IFrameHandler() = default;

IBase::Boolean IFrameHandler::dispatchHandlerEvent(IEvent&)
{
  return false;
}
