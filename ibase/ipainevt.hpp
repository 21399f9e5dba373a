// ipainevt.hpp: IPaintEvent, a window's request to paint (WM_PAINT), and
// IPaintHandler, which calls paintWindow for it.
//
// The event holds a presentation space of the window, clipped to the update
// region, and the update rectangle, from its construction to its
// destruction; when there is nothing to paint it holds neither (space 0).
// It cannot be copied: it owns the space and its clip region.
#ifndef IPAINEVT_HPP
#define IPAINEVT_HPP

#include <ievent.hpp>
#include <ihandle.hpp>
#include <ihandler.hpp>
#include <irect.hpp>

class IColor;

class IPaintEvent : public IEvent {
public:
  // Raises the failed call ("GpiCreateRegion", "WinQueryUpdateRegion",
  // "GpiSetClipRegion", "GpiDestroyRegion") after giving the space back.
  IPaintEvent(IEvent& event);
  // Takes the clip region off the space, destroys it and releases the space;
  // the space is released also when one of the first two steps fails.
  ~IPaintEvent() noexcept(false) override;
  IPaintEvent(const IPaintEvent&) = delete;
  IPaintEvent& operator=(const IPaintEvent&) = delete;

  const IPresSpaceHandle& presSpaceHandle() const { return space; }
  const IRectangle& rect() const { return updateRect; }

  IPaintEvent& drawText(const char* text, const IPoint& at, const IColor& color);
  // Erases the whole update region to the background colour (GpiErase),
  // then fills the area with the colour's index(): everything painted
  // before in this event goes, whatever the area. Call it once, first, and
  // fill further areas with WinFillRect on presSpaceHandle().
  IPaintEvent& clearBackground(const IRectangle& area, const IColor& color);
  // The same over the update rectangle.
  IPaintEvent& clearBackground(const IColor& color);

private:
  void releaseSpace();

  IPresSpaceHandle space;
  IRectangle updateRect;
};

class IPaintHandler : public IHandler {
public:
  IPaintHandler();
  ~IPaintHandler() override;

protected:
  // With something to paint: paintWindow; a true answer validates the
  // update rectangle and copies the result. With nothing: the update region
  // is validated and the event goes on.
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean paintWindow(IPaintEvent& event) = 0;
};

#endif
