// idmhandl.cpp: IDMHandler's renderer list.
#include <idmhandl.hpp>

#include <idmsrch.hpp>
#include <idmtgth.hpp>

// Keeps a handler's ordered renderers in a list that does not exist until renderers() is first
// called; even counting creates it. The list operations go through that method, while the static
// enabling forms touch no list and attach the shared default handlers.
IDMHandler::IDMHandler() : rendererList(nullptr) {}

IDMHandler::~IDMHandler()
{
  delete rendererList;
}

IDMHandler::RendererList& IDMHandler::renderers()
{
  if (!rendererList)
    rendererList = new RendererList(100);
  return *rendererList;
}

unsigned long IDMHandler::numberOfRenderers()
{
  return renderers().numberOfElements();
}

IDMRenderer* IDMHandler::renderer(unsigned long position)
{
  return renderers().elementAtPosition(position);
}

IDMHandler& IDMHandler::replaceRenderer(unsigned long position, IDMRenderer* replacement)
{
  RendererList& list = renderers();
  // Removing first leaves the gap the new entry fills: with A, B, C and position 2, the list
  // becomes A, C and then A, X, C.
  list.removeAtPosition(position);
  list.addAtPosition(position, replacement);
  return *this;
}

IDMHandler& IDMHandler::addRenderer(IDMRenderer* newRenderer)
{
  renderers().addAsLast(newRenderer);
  return *this;
}

IDMHandler& IDMHandler::removeRenderer(unsigned long position)
{
  renderers().removeAtPosition(position);
  return *this;
}

IDMHandler& IDMHandler::removeRenderer(IDMRenderer* oldRenderer)
{
  renderers().removeAll(
      [](IDMRenderer*& entry, void* removed) {
        return entry == static_cast<IDMRenderer*>(removed);
      },
      oldRenderer);
  return *this;
}

IDMHandler& IDMHandler::setRenderer(IDMRenderer* newRenderer)
{
  delete rendererList;
  // Without this reset, renderers() would hand back the list just deleted instead of making a new
  // one.
  rendererList = nullptr;
  // Not through the virtual addRenderer: the derived handlers' plain form
  // does nothing, and their typed setRenderer comes here.
  renderers().addAsLast(newRenderer);
  return *this;
}

// ---- Drag and drop for a window in one call ----

IHandler& IDMHandler::enableSourceFor(IWindow* window)
{
  return IDMSourceHandler::defaultHandler()->handleEventsFor(window);
}

IHandler& IDMHandler::enableTargetFor(IWindow* window)
{
  return IDMTargetHandler::defaultHandler()->handleEventsFor(window);
}

IHandler& IDMHandler::enableSourceAndTargetFor(IWindow* window)
{
  enableSourceFor(window);
  return enableTargetFor(window);
}
