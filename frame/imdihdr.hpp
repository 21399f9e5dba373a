// imdihdr.hpp: owner-drawn menu items. IMenuDrawItemEvent is a menu's
// request to its owner to measure or draw one item (WM_MEASUREITEM,
// WM_DRAWITEM); IMenuDrawItemHandler, attached to the menu's owner, turns
// the requests into four callbacks.
#ifndef IMDIHDR_HPP
#define IMDIHDR_HPP

#include <idrawevt.hpp>
#include <ihandler.hpp>
#include <ipoint.hpp>

class IMenuDrawItemEvent : public IDrawItemEvent {
public:
  IMenuDrawItemEvent(const IEvent& event);
  ~IMenuDrawItemEvent() override;

  // The item's attributes as the menu asks them drawn.
  IBase::Boolean isItemDisabled() const;
  IBase::Boolean isItemChecked() const;
  IBase::Boolean isItemFramed() const;
  // The highlight changes (gained, lost); otherwise the whole item is drawn.
  IBase::Boolean isHighlighting() const;
  IBase::Boolean isUnhighlighting() const;
  IBase::Boolean isFullDraw() const;
};

class IMenuDrawItemHandler : public IHandler {
public:
  // What drawItem drew itself, so that the menu does not add it.
  typedef unsigned long DrawFlag;
  static const DrawFlag checkDrawn;      // 1: the check mark
  static const DrawFlag disabledDrawn;   // 2: the disabled state
  static const DrawFlag highlightDrawn;  // 4: the highlight

  IMenuDrawItemHandler();
  ~IMenuDrawItemHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // ---- Callbacks, each false here ----
  // The size comes in as (1, 1); answering true makes it the item's size.
  virtual Boolean measureItem(IMenuDrawItemEvent& event, ISize& size);
  // The whole item; `flags` (0 on entry) tells what else was drawn.
  virtual Boolean drawItem(IMenuDrawItemEvent& event, DrawFlag& flags);
  virtual Boolean drawHighlighted(IMenuDrawItemEvent& event);
  virtual Boolean drawUnhighlighted(IMenuDrawItemEvent& event);
};

#endif
