// idmtxtit.hpp: IDMEntryFieldItem and IDMMultiLineEditItem, the drag items
// that carry text out of and into entry fields and multi-line edits.
//
// A source item holds the control's selected text, or its whole text when
// nothing is selected, as its contents. Up to 255 characters without a zero
// byte travel as the item's source name (<DRM_KovarUI,DRF_TEXT>); anything
// else through shared memory (<DRM_KovarUI,DRF_SHAREDMEM>), which the item
// asks to be prepared for. Within one process the text is copied from the
// source item (<DRM_KovarUI,DRF_PROCESS=id>).
//
// A dropped item replaces an entry field's whole text, and goes into a
// multi-line edit at its cursor. Text that came through shared memory ends
// with the block's zero byte, which never reaches the control. The text
// controls take text alone: a drag none of whose items is of the type
// "Text" is refused over them (IDMItemProvider::checkEnter), and an item
// of another type dropped with a text changes nothing.
#ifndef IDMTXTIT_HPP
#define IDMTXTIT_HPP

#include <idmitem.hpp>

class IDMSourceOperation;
class IDMTargetDropEvent;

class IDMEntryFieldItem : public IDMItem {
public:
  // Source form: the text of the operation's source window, an entry field.
  IDMEntryFieldItem(IDMSourceOperation* sourceOperation);
  // Target form: a copy of the dropped item keeping only the library's
  // pairs this process can render (the process pair of this process, text
  // and shared memory).
  IDMEntryFieldItem(const IDMItem::Handle& item);
  ~IDMEntryFieldItem() override;

  // The address of the item's contents (an IString*).
  void* object() const override;
  // The contents become the target entry field's whole text; an item not
  // of the type "Text" changes nothing and answers false.
  Boolean targetDrop(IDMTargetDropEvent& event) override;

  // One item for the operation's source entry field, with one image per
  // item; false, and no item, for an empty field.
  static Boolean generateSourceItems(IDMSourceOperation* sourceOperation);
};

class IDMMultiLineEditItem : public IDMItem {
public:
  IDMMultiLineEditItem(IDMSourceOperation* sourceOperation);
  IDMMultiLineEditItem(const IDMItem::Handle& item);
  ~IDMMultiLineEditItem() override;

  void* object() const override;
  // The contents go in at the target multi-line edit's cursor; the rest of
  // its text stays. An item not of the type "Text" changes nothing and
  // answers false.
  Boolean targetDrop(IDMTargetDropEvent& event) override;

  static Boolean generateSourceItems(IDMSourceOperation* sourceOperation);
};

#endif
