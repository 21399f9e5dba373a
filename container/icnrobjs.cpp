// The container's objects: insertion, removal, queries, and each object's
// attributes and emphasis in this container.
#include "icnrint.hpp"

#include <iexchelp.hpp>

#include <algorithm>
#include <vector>

namespace {

// Handed with each method's signature to the assertion and exception macros, so that a failure
// names where it arose.
constexpr const char* source = "icnrobjs";

// Insertion: after a record, CMA_FIRST or CMA_END, under a parent or none.
void insert(ICnrCtl& container, const ICnrObj* object, MINIRECORDCORE* after, ICnrObj* parent,
            const char* signature)
{
  // The record belongs to the object and is handed over as it is. The same record serves each
  // container the object is put into.
  MINIRECORDCORE* record = object->record();
  if (parent) {
    // This flag is what later makes removeObject, removeAt and the descendant queries look below
    // the parent. Without it they would take the parent for a leaf and pass over its children. An
    // object that carries it may have no children left, so it means "look", not "has".
    parent->setFlags(ICnrObj::hasHadChildren);
    record->ptlIcon = POINTL{static_cast<LONG>(0x80000001u), static_cast<LONG>(0x80000001u)};
  }
  // The insertion paints at once only if the object and the container both have refresh on and the
  // container is visible. Otherwise it goes in unpainted and shows at a later refresh, which lets
  // a caller add many objects without a repaint for each.
  const bool redraw = object->isRefreshOn() && container.isRefreshOn() && container.isVisible();
  // A null parent record puts the object at the top level. The last field is the number of records
  // going in, one per call.
  RECORDINSERT where{sizeof(RECORDINSERT), after, parent ? parent->record() : nullptr,
                     redraw ? 1u : 0u, CMA_TOP, 1};
  // A window that is gone refuses the insertion: raised as its failure.
  if (!icnr::send(icnr::boundHandleOf(container), CM_INSERTRECORD, reinterpret_cast<MPARAM>(record),
                  reinterpret_cast<MPARAM>(&where)))
    ITHROWGUIERROR("CM_INSERTRECORD", source, signature, IExceptionHelper::accessError,
                   IException::recoverable);
}

// The insertion message takes either a record pointer or a small order constant in the same field.
// The cast through uintptr_t widens the constant to pointer size; the result must not be
// dereferenced.
MINIRECORDCORE* orderValue(unsigned long value)
{
  return reinterpret_cast<MINIRECORDCORE*>(static_cast<std::uintptr_t>(value));
}

}  // namespace

ICnrCtl& ICnrCtl::addObject(const ICnrObj* newObject, ICnrObj* parentObject)
{
  static const char signature[] = "ICnrCtl::addObject(const ICnrObj*,ICnrObj*)";
  IASSERTPARM(newObject!=0, source, signature);
  insert(*this, newObject, orderValue(CMA_END), parentObject, signature);
  // Reached only when the record went in, because insert raises on a refusal. The container count
  // therefore stays in step with the containers that really hold the object.
  cursorChanged();
  // The count changes although the object comes in as const, hence the cast. An object that was
  // itself defined const must not be passed here.
  const_cast<ICnrObj*>(newObject)->incrementContainerCount();
  return *this;
}

ICnrCtl& ICnrCtl::addObjectAfter(const ICnrObj* newObject, const ICnrObj* afterObject,
                                 ICnrObj* parentObject)
{
  static const char signature[] = "ICnrCtl::addObjectAfter(const ICnrObj*,const ICnrObj*,ICnrObj*)";
  IASSERTPARM(newObject!=0, source, signature);
  // With no object to follow, the new one becomes the first among its siblings, not the last as in
  // addObject.
  insert(*this, newObject, afterObject ? afterObject->record() : orderValue(CMA_FIRST),
         parentObject, signature);
  cursorChanged();
  const_cast<ICnrObj*>(newObject)->incrementContainerCount();
  return *this;
}

ICnrCtl& ICnrCtl::removeObject(ICnrObj* newObject, Boolean all)
{
  IASSERTPARM(newObject!=0, source, "ICnrCtl::removeObject(ICnrObj*,IBase::Boolean)");
  // The inner calls pass false, so the recursion goes one level deep. With a single container the
  // plain removal below does the whole job.
  if (all && containerCount() > 1) {
    for (ICnrCtl* each : icnr::containers())
      each->removeObject(newObject, false);
    return *this;
  }
  // The walk must come before the removal, while the children can still be found under their
  // parent. Afterwards nothing would lead to them and their counts would stay too high.
  if (newObject->flags() & ICnrObj::hasHadChildren) {
    // The window system takes the children with their parent.
    ObjectCursor descendents(*this, newObject, true);
    for (descendents.setToFirst(); descendents.isValid(); descendents.setToNext())
      descendents.current()->decrementContainerCount();
  }
  const unsigned long flags = isRefreshOn() && newObject->isRefreshOn() ? CMA_INVALIDATE : 0;
  // The low half of the last parameter is the number of records, the high half the flags. CMA_FREE
  // is not among them, so the record's memory stays with the object, which can be inserted again.
  if (icnr::send(handle(), CM_REMOVERECORD, icnr::recordArray(newObject->record()),
                 1 | (flags << 16)) != static_cast<MRESULT>(-1)) {
    // An answer of -1 means that the window system did not remove the record. The object's own
    // count is then left alone and the call returns without an exception.
    newObject->decrementContainerCount();
    cursorChanged();
  }
  return *this;
}

ICnrCtl& ICnrCtl::removeAllObjects()
{
  // The counts are lowered first, because the cursor would find no objects once the message has
  // emptied the container.
  ObjectCursor objects(*this);
  for (objects.setToFirst(); objects.isValid(); objects.setToNext())
    objects.current()->decrementContainerCount();
  // A null array with a count of 0 stands for all records; the high half asks for a repaint only
  // while refresh is on. As in removeObject, the records are taken out and not freed.
  icnr::send(handle(), CM_REMOVERECORD, 0, isRefreshOn() ? 0x00020000u : 0);
  return *this;
}

IBase::Boolean ICnrCtl::containsObject(const ICnrObj* object) const
{
  IASSERTPARM(object!=0, source, "ICnrCtl::containsObject(const ICnrObj*) const");
  // A container whose window is gone holds nothing, so the answer is false and no message is sent.
  if (!isValid())
    return false;
  return icnr::send(handle(), CM_QUERYRECORDINFO, icnr::recordArray(object->record()), 1) != 0;
}

ICnrObj* ICnrCtl::cursoredObject() const
{
  // The cursor is limited to records with cursored emphasis and is needed for this one lookup
  // only.
  return ObjectCursor(*this, ObjectCursor::cursored).first();
}

// Counts by walking, so the cost grows with the number of objects. A caller's loop should keep the
// result instead of asking again each time.
unsigned long ICnrCtl::objectCount() const
{
  unsigned long count = 0;
  ObjectCursor objects(*this);
  for (objects.setToFirst(); objects.isValid(); objects.setToNext())
    ++count;
  return count;
}

// The list holds plain pointers in cursor order. It is a picture of the moment: later insertions
// and removals do not show in it, and it does not keep the objects alive.
ICnrCtl::ObjectList ICnrCtl::allObjects() const
{
  ObjectList list;
  ObjectCursor objects(*this);
  for (objects.setToFirst(); objects.isValid(); objects.setToNext())
    list.addAsLast(objects.current());
  return list;
}

// Applies the function until it returns false. The two modes differ in reach as well as in timing:
// the snapshot runs over everything allObjects collects, the live walk over the top level only.
ICnrCtl& ICnrCtl::applyToObjects(ObjectFn& function, Boolean snapshot)
{
  if (snapshot) {
    // Since the list is built before the first call, the function may insert or remove objects
    // without upsetting the walk. It must not delete an object still to be visited, as the list
    // would then hold a dangling pointer.
    ObjectList list = allObjects();
    ObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
      if (!function.applyTo(list.elementAt(cursor)))
        break;
    }
    return *this;
  }
  // The null parent with false selects the top-level objects without their descendants. This
  // cursor reads the container as it goes, so changes made by the function can affect the walk.
  ObjectCursor topLevel(*this, static_cast<const ICnrObj*>(0), false);
  for (topLevel.setToFirst(); topLevel.isValid(); topLevel.setToNext()) {
    if (!function.applyTo(topLevel.current()))
      break;
  }
  return *this;
}

// ---- Attributes and emphasis ---------------------------------------------------------

unsigned long ICnrCtl::attributes(const ICnrObj* object) const
{
  // The query makes the window system write this container's attributes into the record, and only
  // then is the record read. One record can sit in several containers, so without the query the
  // word could describe another of them. The test methods below all rest on this.
  IASSERTPARM(object!=0, source, "ICnrCtl::attributes(const ICnrObj*) const");
  if (!icnr::send(handle(), CM_QUERYRECORDINFO, icnr::recordArray(object->record()), 1))
    ITHROWGUIERROR("CM_QUERYRECORDINFO", source, "ICnrCtl::attributes(const ICnrObj*) const",
                   IExceptionHelper::accessError, IException::recoverable);
  return object->record()->flRecordAttr;
}

ICnrCtl& ICnrCtl::setAttributes(ICnrObj* object, unsigned long remove, unsigned long add)
{
  static const char signature[] = "ICnrCtl::setAttributes(ICnrObj*,unsigned long,unsigned long)";
  IASSERTPARM(object!=0, source, signature);
  MINIRECORDCORE* record = object->record();
  // The current word is fetched first so that bits in neither mask survive. Removal comes before
  // addition, so a bit named in both ends up set: 0x0C with remove 0x04 and add 0x05 gives 0x0D.
  record->flRecordAttr = static_cast<ULONG>((attributes(object) & ~remove) | add);
  // The changed word sits only in the record until this message makes the container take notice.
  // Unlike setEmphasis, this is sent whatever the refresh settings are.
  if (!icnr::send(handle(), CM_INVALIDATERECORD, icnr::recordArray(record), 0x00010001u))
    ITHROWGUIERROR("CM_INVALIDATERECORD", source, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}

// Switches one or more emphasis bits on or off, by message while both refresh settings are on and
// otherwise in the record alone.
ICnrCtl& ICnrCtl::setEmphasis(ICnrObj* object, unsigned long emphasis, Boolean on)
{
  static const char signature[] = "ICnrCtl::setEmphasis(ICnrObj*,unsigned long,IBase::Boolean)";
  IASSERTPARM(object!=0, source, signature);
  MINIRECORDCORE* record = object->record();
  if (object->isRefreshOn() && isRefreshOn()) {
    // The emphasis bits travel in the high half and the switch in the low one, so emphasis 0x0008
    // turned on is sent as 0x00080001. Bits above the low 16 cannot be carried and are masked off.
    if (!icnr::send(handle(), CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(record),
                    ((emphasis & 0xFFFFu) << 16) | (on ? 1u : 0u)))
      ITHROWGUIERROR("CM_SETRECORDEMPHASIS", source, signature, IExceptionHelper::accessError,
                     IException::recoverable);
  } else {
    // The window system reads the word back at the next refresh.
    record->flRecordAttr = static_cast<ULONG>(on ? record->flRecordAttr | emphasis
                                                 : record->flRecordAttr & ~emphasis);
  }
  return *this;
}

IBase::Boolean ICnrCtl::isSelected(const ICnrObj* object) const
{
  return (attributes(object) & CRA_SELECTED) != 0;
}

IBase::Boolean ICnrCtl::hasTargetEmphasis(const ICnrObj* object) const
{
  return (attributes(object) & CRA_TARGET) != 0;
}

IBase::Boolean ICnrCtl::isCursored(const ICnrObj* object) const
{
  return (attributes(object) & CRA_CURSORED) != 0;
}

IBase::Boolean ICnrCtl::isInUse(const ICnrObj* object) const
{
  return (attributes(object) & CRA_INUSE) != 0;
}

// The test is reversed: the attribute marks an object that is filtered out, so visible means the
// bit is clear. It says nothing about whether the object is scrolled into view.
IBase::Boolean ICnrCtl::isVisible(const ICnrObj* object) const
{
  return (attributes(object) & CRA_FILTERED) == 0;
}

IBase::Boolean ICnrCtl::isDropOnAble(const ICnrObj* object) const
{
  return (attributes(object) & CRA_DROPONABLE) != 0;
}

IBase::Boolean ICnrCtl::isReadOnly(const ICnrObj* object) const
{
  return (attributes(object) & CRA_RECORDREADONLY) != 0;
}

IBase::Boolean ICnrCtl::isExpanded(const ICnrObj* object) const
{
  return (attributes(object) & CRA_EXPANDED) != 0;
}

IBase::Boolean ICnrCtl::isCollapsed(const ICnrObj* object) const
{
  return (attributes(object) & CRA_COLLAPSED) != 0;
}

IBase::Boolean ICnrCtl::hasSourceEmphasis(const ICnrObj* object) const
{
  return (attributes(object) & CRA_SOURCE) != 0;
}

ICnrCtl& ICnrCtl::setSelected(ICnrObj* object, Boolean select)
{
  return setEmphasis(object, CRA_SELECTED, select);
}

ICnrCtl& ICnrCtl::deselect(ICnrObj* object)
{
  return setEmphasis(object, CRA_SELECTED, false);
}

ICnrCtl& ICnrCtl::setCursored(ICnrObj* object)
{
  return setEmphasis(object, CRA_CURSORED, true);
}

// Goes through setAttributes and so invalidates the record even with refresh off, whereas
// removeInUse goes through setEmphasis and follows the refresh settings.
ICnrCtl& ICnrCtl::setInUse(ICnrObj* object, Boolean inUse)
{
  return inUse ? setAttributes(object, 0, CRA_INUSE) : setAttributes(object, CRA_INUSE, 0);
}

ICnrCtl& ICnrCtl::removeInUse(ICnrObj* object)
{
  return setEmphasis(object, CRA_INUSE, false);
}

ICnrCtl& ICnrCtl::enableDropOn(ICnrObj* object, Boolean enable)
{
  return enable ? setAttributes(object, 0, CRA_DROPONABLE) : setAttributes(object, CRA_DROPONABLE, 0);
}

ICnrCtl& ICnrCtl::disableDropOn(ICnrObj* object)
{
  return setAttributes(object, CRA_DROPONABLE, 0);
}

// The attribute means read-only, so enabling takes the bit away and disabling sets it.
ICnrCtl& ICnrCtl::enableEditing(ICnrObj* object, Boolean enable)
{
  return enable ? setAttributes(object, CRA_RECORDREADONLY, 0)
                : setAttributes(object, 0, CRA_RECORDREADONLY);
}

ICnrCtl& ICnrCtl::disableEditing(ICnrObj* object)
{
  return setAttributes(object, 0, CRA_RECORDREADONLY);
}

ICnrCtl& ICnrCtl::showSourceEmphasis(ICnrObj* object, Boolean show)
{
  setEmphasis(object, CRA_SOURCE, show);
  // Taking the emphasis away repaints the one record; adding it needs none.
  if (!show && object->isRefreshOn() && isRefreshOn() &&
      !icnr::send(handle(), CM_INVALIDATERECORD, icnr::recordArray(object->record()), 0x00020001u))
    ITHROWGUIERROR("CM_INVALIDATERECORD", source, "ICnrCtl::showSourceEmphasis(ICnrObj*,IBase::Boolean)",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

ICnrCtl& ICnrCtl::hideSourceEmphasis(ICnrObj* object)
{
  return showSourceEmphasis(object, false);
}

ICnrCtl& ICnrCtl::showObject(ICnrObj* object, Boolean show)
{
  object->show(show, this);
  return *this;
}

ICnrCtl& ICnrCtl::hideObject(ICnrObj* object)
{
  return showObject(object, false);
}

ICnrCtl& ICnrCtl::refreshObject(ICnrObj* object)
{
  object->refresh(this);
  return *this;
}

ICnrCtl& ICnrCtl::showSourceEmphasis(Boolean show)
{
  // A null record addresses the container itself, not one of its objects. Taking the emphasis away
  // is done by invalidating with a count of 0, which covers all records. Neither answer is
  // checked.
  if (show)
    icnr::send(handle(), CM_SETRECORDEMPHASIS, 0, 0x40000000u | 1u);
  else
    icnr::send(handle(), CM_INVALIDATERECORD, 0, 0x00020000u);
  return *this;
}

ICnrCtl& ICnrCtl::hideSourceEmphasis()
{
  return showSourceEmphasis(false);
}

IWindow& ICnrCtl::setSourceEmphasis(Boolean show)
{
  return showSourceEmphasis(show);
}

IWindow& ICnrCtl::clearSourceEmphasis()
{
  return hideSourceEmphasis();
}

// ---- Removing at a cursor, the selected objects and all ------------------------------

namespace {

// Climbs from the object's parent to the top level, asking the window system at each step. An
// object does not count as within itself, and a top-level object is within nothing.
bool isWithin(const ICnrCtl& container, const ICnrObj* object, const ICnrObj* ancestor)
{
  for (const ICnrObj* above = container.parentObject(object); above; above = container.parentObject(above)) {
    if (above == ancestor)
      return true;
  }
  return false;
}

// Removes the cursor's object and puts the cursor back on the object that
// followed it, so that a loop can remove while it walks. The removed
// object's descendants go with it, so the cursor steps over them.
template <class Cursor>
void removeAt(ICnrCtl& container, Cursor& cursor, const char* signature)
{
  IASSERTSTATE(cursor.isValid(), source, signature);
  ICnrObj* removed = cursor.current();
  ICnrObj* following = nullptr;
  // Objects that never had a child skip the ancestor test, which would cost a message for each
  // level.
  const bool hasSubtree = (removed->flags() & ICnrObj::hasHadChildren) != 0;
  // At least one step is taken, then more while the cursor is still inside the removed subtree. If
  // A holds B and C and is followed by D, removing A steps over B and C and stops at D. This has
  // to happen before the removal, since the parent links and the cursor's place depend on A still
  // being there.
  while (cursor.setToNext() && hasSubtree && isWithin(container, cursor.current(), removed)) {
  }
  if (cursor.isValid())
    following = cursor.current();
  container.removeObject(removed, false);
  // The cursor is set again by object, because the container has changed under it. With nothing
  // following, it is made invalid and a caller's loop ends.
  if (following)
    cursor.setCurrent(following);
  else
    cursor.invalidate();
}

}  // namespace

ICnrCtl& ICnrCtl::removeObjectAt(ObjectCursor& cursor)
{
  removeAt(*this, cursor, "ICnrCtl::removeObjectAt(ICnrCtl::ObjectCursor&)");
  return *this;
}

ICnrCtl& ICnrCtl::removeObjectAt(TextCursor& cursor)
{
  removeAt(*this, cursor, "ICnrCtl::removeObjectAt(ICnrCtl::TextCursor&)");
  return *this;
}

// The selected objects one after another, the first selected each time:
// one only under single selection. Each is removed with its own refresh
// off, so that the container repaints once at the end.
void ICnrCtl::removeSelected(Boolean deleteThem)
{
  const bool single = (style() & CCS_SINGLESEL) != 0;
  bool removedAny = false;
  for (;;) {
    // The search starts from the first record each time, since the one found in the last round has
    // left the container and cannot serve as a starting point. The loop ends because each round
    // leaves one selected record fewer.
    const MRESULT answer = icnr::send(handle(), CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_SELECTED);
    // A failed query raises only when deleting. When merely removing, it ends the loop as if
    // nothing were selected.
    if (answer == static_cast<MRESULT>(-1) && deleteThem)
      ITHROWGUIERROR("CM_QUERYRECORDEMPHASIS", source, "ICnrCtl::deleteSelectedObjects()",
                     IExceptionHelper::accessError, IException::recoverable);
    if (answer == 0 || answer == static_cast<MRESULT>(-1))
      break;
    ICnrObj* object = ICnrObj::objectOf(reinterpret_cast<MINIRECORDCORE*>(answer));
    // Remembered so that a removed object gets its own setting back. A deleted object is gone, so
    // that branch restores nothing and must not touch it.
    const bool refreshWasOn = object->isRefreshOn();
    object->disableRefresh();
    if (deleteThem) {
      delete object;
    } else {
      removeObject(object, false);
      object->enableRefresh(refreshWasOn);
    }
    removedAny = true;
    // Under single selection there can be no second selected object, so the extra query is saved.
    if (single)
      break;
  }
  // Removing repaints this container alone, and only if something went and its refresh is on.
  // Deleting may concern other containers too, so the pending ones are refreshed together.
  if (deleteThem)
    refreshPendingContainers();
  else if (removedAny && isRefreshOn())
    refresh();
}

ICnrCtl& ICnrCtl::removeSelectedObjects()
{
  removeSelected(false);
  return *this;
}

ICnrCtl& ICnrCtl::deleteSelectedObjects()
{
  removeSelected(true);
  return *this;
}

ICnrCtl& ICnrCtl::deleteAllObjects()
{
  ObjectCursor objects(*this);
  // Each deletion changes the container, so the cursor starts again from the first object instead
  // of stepping on from one that no longer exists. setToFirst fails once the container is empty,
  // which ends the loop.
  while (objects.setToFirst()) {
    ICnrObj* object = objects.current();
    // The flag must be set before the delete, as the destructor is the last code that can still
    // see it.
    object->setFlags(ICnrObj::deletedByContainer);
    delete object;
  }
  refreshPendingContainers();
  return *this;
}

// ---- Queries --------------------------------------------------------------------------

ICnrObj* ICnrCtl::objectAtIndex(unsigned long index) const
{
  ObjectCursor objects(*this);
  for (objects.setToFirst(); objects.isValid(); objects.setToNext()) {
    // The index counts from 0 and is lowered after each comparison: index 2 is compared as 2, 1
    // and 0 and so returns the third object. An index past the end runs out of objects and gives
    // null.
    if (index-- == 0)
      return objects.current();
  }
  return nullptr;
}

ICnrObj* ICnrCtl::objectAt(const ObjectCursor& cursor) const
{
  IASSERTSTATE(cursor.isValid(), source, "ICnrCtl::objectAt(const ICnrCtl::ObjectCursor&) const");
  return cursor.current();
}

ICnrObj* ICnrCtl::objectAt(const TextCursor& cursor) const
{
  IASSERTSTATE(cursor.isValid(), source, "ICnrCtl::objectAt(const ICnrCtl::TextCursor&) const");
  return cursor.current();
}

ICnrObj* ICnrCtl::parentObject(const ICnrObj* childObject) const
{
  IASSERTPARM(childObject!=0, source, "ICnrCtl::parentObject(const ICnrObj*) const");
  const MRESULT answer = icnr::send(handle(), CM_QUERYRECORD, reinterpret_cast<MPARAM>(childObject->record()),
                                    0x00010001u);
  // No parent and a failed query both give null, so callers cannot tell them apart. isWithin
  // relies on the null to end its climb at the top level.
  if (answer == 0 || answer == static_cast<MRESULT>(-1))
    return nullptr;
  return ICnrObj::objectOf(reinterpret_cast<MINIRECORDCORE*>(answer));
}

ICnrCtl::ObjectList ICnrCtl::immediateDescendentsOf(ICnrObj* parentObject) const
{
  IASSERTPARM(parentObject!=0, source, "ICnrCtl::immediateDescendentsOf(ICnrObj*) const");
  ObjectList list;
  // An object that never had a child needs no cursor and gives an empty list.
  if (!(parentObject->flags() & ICnrObj::hasHadChildren))
    return list;
  ObjectCursor children(*this, parentObject, false);
  for (children.setToFirst(); children.isValid(); children.setToNext())
    list.addAsLast(children.current());
  return list;
}

ICnrCtl::ObjectList ICnrCtl::descendentsOf(ICnrObj* parentObject) const
{
  IASSERTPARM(parentObject!=0, source, "ICnrCtl::descendentsOf(ICnrObj*) const");
  ObjectList list;
  // Besides building the list, the walk leaves a parent link on each object it visits. The
  // starting object gets none, which marks it as the root.
  parentObject->setParentLink(0);
  // Each child followed by its own descendants; a node's children are
  // pushed last first so that the first comes off the stack first.
  std::vector<ICnrObj*> pending{parentObject};
  // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. If R holds
  // A and B, and A holds A1 and A2, the list becomes A, A1, A2, B; R itself is left out.
  while (!pending.empty()) {
    ICnrObj* parent = pending.back();
    pending.pop_back();
    if (parent != parentObject) {
      list.addAsLast(parent);
    }
    if (!(parent->flags() & ICnrObj::hasHadChildren))
      continue;
    ObjectCursor children(*this, parent, false);
    // Marks where this node's children begin, so that the reversal leaves alone the siblings of
    // earlier nodes still waiting below them.
    const size_t firstChild = pending.size();
    for (children.setToFirst(); children.isValid(); children.setToNext()) {
      children.current()->setParentLink(parent);
      pending.push_back(children.current());
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
  }
  return list;
}
