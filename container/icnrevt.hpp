// icnrevt.hpp: the events of the container's notifications to its owner
// (WM_CONTROL from a container), as the container handler hands them to its
// callbacks. Each reads the window system's notification record through the
// second parameter and is valid only while the notification is dispatched.
#ifndef ICNREVT_HPP
#define ICNREVT_HPP

#include <ictlevt.hpp>

class ICnrCtl;
class ICnrObj;
class IContainerColumn;

class ICnrEvent : public IControlEvent {
public:
  ICnrEvent(const IEvent& event);
  ~ICnrEvent() override;

  // The object of the record the notification names (its second word),
  // 0 when none.
  virtual ICnrObj* object() const;
  // The container's id: the low half of the first parameter.
  unsigned long containerId() const;

protected:
  friend class ICnrHandler;
  // The container that sent the notification, 0 when it is not one.
  ICnrCtl* container() const;
};

class ICnrEmphasisEvent : public ICnrEvent {
public:
  enum EmphasisType { cursored = 1, inUse = 2, selected = 4 };

  ICnrEmphasisEvent(const IEvent& event);
  ~ICnrEmphasisEvent() override;

  // Whether the notification changed that emphasis; false for another value.
  Boolean emphasisChanged(EmphasisType type) const;
};

class ICnrEnterEvent : public ICnrEvent {
public:
  ICnrEnterEvent(const IEvent& event);
  ~ICnrEnterEvent() override;

  // The object opened; 0 when the container's background was. The notice
  // names no column, in the details view too.
  ICnrObj* object() const override;
  Boolean hasObject() const { return object() != 0; }
  // True when the object was opened from the keyboard.
  unsigned long keyFlag() const;
};

class ICnrScrollEvent : public ICnrEvent {
public:
  ICnrScrollEvent(const IEvent& event);
  ~ICnrScrollEvent() override;

  // Pixels moved; positive towards the end of the workspace.
  long amount() const;
  Boolean isVertical() const;
  Boolean isHorizontal() const;
  // Which window of a split details view scrolled.
  Boolean isRightWindow() const;
  Boolean isLeftWindow() const;
};

class ICnrQueryDeltaEvent : public ICnrEvent {
public:
  ICnrQueryDeltaEvent(const IEvent& event);
  ~ICnrQueryDeltaEvent() override;

  // Where the user scrolled to: past the top or the bottom of the records
  // held, or with Home or End.
  Boolean isDeltaTop() const;
  Boolean isDeltaBottom() const;
  Boolean isDeltaHome() const;
  Boolean isDeltaEnd() const;

private:
  Boolean hasFlag(unsigned long flag) const;
};

class ICnrHelpEvent : public ICnrEvent {
public:
  ICnrHelpEvent(const IEvent& event);
  ~ICnrHelpEvent() override;

  // The object being edited while an in-place edit is open, else the
  // cursored object the help is for; 0 when none.
  ICnrObj* object() const override;
  // The column being edited, 0 when none: the container's edit column
  // while an edit window is recorded (one stored for an edit that never
  // began is none).
  IContainerColumn* column() const;
};

#endif
