// icnrdevt.hpp: the container's owner-draw events. ICnrDrawItemEvent is a
// request to draw one part of an item (WM_DRAWITEM from a container with
// the owner-draw attribute); ICnrDrawBackgroundEvent the container's request
// to itself to paint its background (with the owner-paint-background
// attribute). Both are valid only while the message is dispatched.
#ifndef ICNRDEVT_HPP
#define ICNRDEVT_HPP

#include <idrawevt.hpp>
#include <ihandle.hpp>
#include <irect.hpp>

class ICnrCtl;
class ICnrObj;
class IContainerColumn;

class ICnrDrawItemEvent : public IDrawItemEvent {
public:
  // The part of the item to draw.
  enum ItemKind { text = 0, icon = 1, treeIcon = 2, detailsField = 3, title = 4 };

  ICnrDrawItemEvent(const IEvent& event);
  ~ICnrDrawItemEvent() override;

  // 0 without an item record.
  virtual IPresSpaceHandle presSpace() const;
  // Corners ordered; empty without an item record.
  IRectangle itemRect() const override;
  // The item's object, 0 for the title.
  virtual ICnrObj* object() const;
  // The container asking.
  virtual IWindow* itemWindow() const;
  // The details-view column of the field, else 0.
  virtual IContainerColumn* column() const;
  virtual ItemKind itemKind() const;
};

class ICnrDrawBackgroundEvent : public IEvent {
public:
  ICnrDrawBackgroundEvent(const IEvent& event);
  ~ICnrDrawBackgroundEvent() override;

  virtual ICnrCtl* container() const;
  virtual IPresSpaceHandle presSpace() const;
  virtual unsigned long windowId() const;
  // The area to paint in the container's coordinates; empty without a
  // background record.
  virtual IRectangle backgroundRect() const;
};

#endif
