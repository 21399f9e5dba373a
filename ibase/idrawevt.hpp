// idrawevt.hpp: IDrawItemEvent, a control's request to its owner to draw
// one item (WM_DRAWITEM); parameter 2 points at the window system's
// OWNERITEM record, into which a handler may write.
#ifndef IDRAWEVT_HPP
#define IDRAWEVT_HPP

#include <ictlevt.hpp>
#include <ihandle.hpp>
#include <irect.hpp>

#include <nexa/win.h>

class IDrawItemEvent : public IControlEvent {
public:
  IDrawItemEvent(const IEvent& event);
  ~IDrawItemEvent() override;

  virtual IPresSpaceHandle itemPresSpaceHandle() const;
  virtual unsigned long itemId() const;
  // Normalised: the origin is the smaller and the corner the larger corner.
  virtual IRectangle itemRect() const;

  OWNERITEM* ownerItem() const { return item; }

private:
  OWNERITEM* item;
};

#endif
