// ipageevt.hpp: the events of a notebook's notifications to its owner
// (WM_CONTROL codes 0x82 to 0x85) and of its requests to draw a tab
// (WM_DRAWITEM), which IPageHandler hands to its callbacks.
#ifndef IPAGEEVT_HPP
#define IPAGEEVT_HPP

#include <ictlevt.hpp>
#include <idrawevt.hpp>
#include <inotebk.hpp>

class IHelpWindow;

// The page area changed size (code 0x83, parameter 2 the notebook), and the
// base of the other page events.
class IPageEvent : public IControlEvent {
public:
  IPageEvent(const IEvent& event);
  IPageEvent(const IControlEvent& event);
  IPageEvent(const IPageEvent& event);
  ~IPageEvent() override;

  // The notebook's top page; null when the notebook has no object here.
  virtual IPageHandle pageHandle() const;
  // The notebook's object in this thread, or null (also for a window that
  // is no notebook object).
  virtual INotebook* notebook() const;
};

// A page was turned to the top (code 0x82).
class IPageSelectEvent : public IPageEvent {
public:
  IPageSelectEvent(const IEvent& event);
  IPageSelectEvent(const IControlEvent& event);
  IPageSelectEvent(const IPageSelectEvent& event);
  ~IPageSelectEvent() override;

  IPageHandle pageHandle() const override;  // the new top page
  INotebook* notebook() const override;
  IPageHandle previousPageHandle() const;   // the page that was on top

private:
  const PAGESELECTNOTIFY& record() const;
};

// Help was asked for a page (code 0x84, parameter 2 the page).
class IPageHelpEvent : public IPageEvent {
public:
  IPageHelpEvent(const IEvent& event);
  IPageHelpEvent(const IControlEvent& event);
  IPageHelpEvent(const IPageHelpEvent& event);
  ~IPageHelpEvent() override;

  IPageHandle pageHandle() const override;
  INotebook* notebook() const override;
  // The help window of the notebook's help instance (its own or its
  // frame's), or null when the notebook has no object here or no help.
  IHelpWindow* helpWindow() const;
};

// A page was deleted (code 0x85).
class IPageDeleteEvent : public IPageEvent {
public:
  IPageDeleteEvent(const IEvent& event);
  IPageDeleteEvent(const IControlEvent& event);
  IPageDeleteEvent(const IPageDeleteEvent& event);
  ~IPageDeleteEvent() override;

  // Always null: the page no longer exists.
  IPageHandle pageHandle() const override;
  INotebook* notebook() const override;
  // The deleted page's window object, or null.
  IWindow* pageWindow() const;
  // The deleted page's tab bitmap, as a new counted reference (0 for none).
  IBitmapHandle tabBitmap() const;

private:
  const DELETENOTIFY& record() const;
};

// A tab with neither text nor bitmap is to be drawn by its owner.
class IPageTabDrawEvent : public IDrawItemEvent {
public:
  IPageTabDrawEvent(const IEvent& event);
  ~IPageTabDrawEvent() override;

  // The item handle of the owner-item record: the page's id.
  unsigned long itemId() const override;
  virtual IPageHandle pageHandle() const;
};

#endif
