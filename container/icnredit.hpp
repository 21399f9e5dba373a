// icnredit.hpp: the events of in-place editing in a container, built from
// the container's editing notifications (begin, reallocate text, end). Each
// reads the window system's edit data block that the notification carries.
#ifndef ICNREDIT_HPP
#define ICNREDIT_HPP

#include <icnrevt.hpp>
#include <istring.hpp>

class ICnrCtl;
class ICnrObj;
class IContainerColumn;
struct CNREDITDATA;

class ICnrEditEvent : public ICnrEvent {
public:
  ICnrEditEvent(const IEvent& event);
  ICnrEditEvent(const ICnrEditEvent& event);
  ~ICnrEditEvent() override;

  // The container edited, 0 when it is not one of this process.
  ICnrCtl* container() const;
  // In the details view the column edited (heading or datum), else 0.
  IContainerColumn* column() const;
  // The object whose text or datum is edited, 0 for a heading or the title.
  ICnrObj* object() const override;
  // The text pointer edited, by reference.
  char*& textRef() const;
  IString text() const;
  // Of the text the block names: its size less the zero; 0 for size 0.
  unsigned long textLength() const;

  Boolean isLeftColumnHeading() const;
  Boolean isRightColumnHeading() const;
  Boolean isContainerTitle() const;
  Boolean isLeftDetailsData() const;
  Boolean isRightDetailsData() const;
  // A datum in the details view (not a heading, and with a column).
  Boolean isDetailsData() const;

protected:
  CNREDITDATA* editData() const;

private:
  ICnrEditEvent& operator=(const ICnrEditEvent&) = delete;
  unsigned long areaId() const;
};

class ICnrBeginEditEvent : public ICnrEditEvent {
public:
  ICnrBeginEditEvent(const IEvent& event);
  ~ICnrBeginEditEvent() override;
};

class ICnrReallocStringEvent : public ICnrEditEvent {
public:
  ICnrReallocStringEvent(const IEvent& event);
  ~ICnrReallocStringEvent() override;
  // The text in the container's edit window now; empty without one.
  IString editWindowText() const;
};

class ICnrEndEditEvent : public ICnrEditEvent {
public:
  // Takes the edit window's text as the new text.
  ICnrEndEditEvent(const IEvent& event);
  ~ICnrEndEditEvent() override;
  IString newText() const { return editedText; }

private:
  IString editedText;
};

#endif
