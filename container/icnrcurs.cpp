// The object cursor: each step asks the window system for the record
// next to the current one, so the cursor holds no copy of the container.
#include "icnrint.hpp"

#include <iexchelp.hpp>

namespace {

// Moves cursors over a container's objects, its columns and the objects that match a search text.
// A move asks the container or the window system for the neighbour of the current position, then
// hands the answer to place(), which stores it with the container's change count. current()
// answers only while that count still matches, so a counted change makes the position stale until
// the cursor is placed again. Running off an end stores null, and the next step starts over from
// an end, so loops must stop at the first false result. Backward steps by emphasis or text walk a
// plain ObjectCursor, because those queries are only asked forward.
constexpr const char* source = "icnrcurs";

// The record attribute bits of the cursor's emphasis filter bits.
std::uint32_t emphasisBits(unsigned long filter)
{
  // A filter of cursored and selected gives CRA_CURSORED | CRA_SELECTED. A filter with none of the
  // three bits gives 0, which the constructor reads as "no filter".
  return ((filter & ICnrCtl::ObjectCursor::cursored) ? CRA_CURSORED : 0) |
         ((filter & ICnrCtl::ObjectCursor::inUse) ? CRA_INUSE : 0) |
         ((filter & ICnrCtl::ObjectCursor::selected) ? CRA_SELECTED : 0);
}

// 0 and -1 both answer "none".
ICnrObj* objectOfAnswer(MRESULT answer)
{
  if (answer == 0 || answer == static_cast<MRESULT>(-1))
    return nullptr;
  return ICnrObj::objectOf(reinterpret_cast<MINIRECORDCORE*>(answer));
}

}  // namespace

// A nonzero mask makes this an emphasis cursor, and its moves then ignore the order. kind is
// computed from emphasisMask, so emphasisMask has to be declared before kind in the class: members
// are initialized in declaration order.
ICnrCtl::ObjectCursor::ObjectCursor(const ICnrCtl& container, unsigned long emphasis, Boolean zOrder)
    : container(&container),
      emphasisMask(emphasisBits(emphasis)),
      order(zOrder ? CMA_ZORDER : CMA_ITEMORDER),
      kind(emphasisMask ? withEmphasis : allObjects)
{
}

// A null parent is accepted: the cursor then starts from the container's own first or last object
// instead of a child.
ICnrCtl::ObjectCursor::ObjectCursor(const ICnrCtl& container, const ICnrObj* parent,
                                    Boolean allDescendents)
    : parentObject(const_cast<ICnrObj*>(parent)),
      container(&container),
      kind(allDescendents ? descendents : children)
{
}

ICnrCtl::ObjectCursor::~ObjectCursor() = default;

ICnrObj* ICnrCtl::ObjectCursor::query(const ICnrObj* from, unsigned long command,
                                      unsigned long queryOrder) const
{
  // The low 16 bits carry the command and the high 16 bits the order, so a command of 4 with an
  // order of 8 would travel as 0x80004. A null object sends a null record, as the CMA_FIRST and
  // CMA_LAST questions do.
  return objectOfAnswer(icnr::ask(icnr::boundHandleOf(*container), CM_QUERYRECORD,
                                   reinterpret_cast<MPARAM>(from ? from->record() : nullptr),
                                   command | (queryOrder << 16)));
}

ICnrObj* ICnrCtl::ObjectCursor::emphasisAfter(const ICnrObj* from) const
{
  // CMA_FIRST takes the place of a record when the search is to begin at the start.
  const MPARAM after = from ? reinterpret_cast<MPARAM>(from->record()) : CMA_FIRST;
  const MRESULT answer = icnr::ask(icnr::boundHandleOf(*container), CM_QUERYRECORDEMPHASIS, after, emphasisMask);
  // The signed test takes zero and every negative answer as "none", which is wider than the test
  // in objectOfAnswer().
  return static_cast<std::intptr_t>(answer) <= 0 ? nullptr : objectOfAnswer(answer);
}

IBase::Boolean ICnrCtl::ObjectCursor::hasEmphasis(const ICnrObj* object) const
{
  // Every bit of the mask must be set: with a filter of cursored and selected, an object that is
  // only selected does not pass.
  return (container->attributes(object) & emphasisMask) == emphasisMask;
}

// The last child of the last child, and so on down.
ICnrObj* ICnrCtl::ObjectCursor::deepestLast(ICnrObj* object) const
{
  // An object without children comes back unchanged, and callers rely on that to recognize a
  // childless parent.
  while (ICnrObj* child = query(object, CMA_LASTCHILD, CMA_ITEMORDER))
    object = child;
  return object;
}

// Object, snapshot and result are set together here for every move. A null object is stored too,
// which is how the end of a walk is remembered.
IBase::Boolean ICnrCtl::ObjectCursor::place(ICnrObj* object)
{
  currentObject = object;
  snapshot = container->objectChangeCount();
  return object != 0;
}

IBase::Boolean ICnrCtl::ObjectCursor::setToFirst()
{
  if (kind == withEmphasis)
    return place(emphasisAfter(nullptr));
  // The parent itself is not part of the walk, so both children and descendents begin at its first
  // child.
  if (parentObject)
    return place(query(parentObject, CMA_FIRSTCHILD, CMA_ITEMORDER));
  return place(query(nullptr, CMA_FIRST, order));
}

// Steps in tree order without moving the cursor: first child, else next sibling, else the next
// sibling of the nearest ancestor that has one. With A holding A1 and A2, and B after A, the
// object after A2 is found by climbing to A and asking for its sibling, B.
ICnrObj* ICnrCtl::ObjectCursor::nextObject(const ICnrObj* objectAfter) const
{
  IASSERTPARM(objectAfter!=0, source, "ICnrCtl::ObjectCursor::nextObject(const ICnrObj*) const");
  // An object that never had a child has none: one question fewer a step.
  if (objectAfter->flags() & ICnrObj::hasHadChildren) {
    if (ICnrObj* child = query(objectAfter, CMA_FIRSTCHILD, CMA_ITEMORDER))
      return child;
  }
  const ICnrObj* climbing = objectAfter;
  while (climbing) {
    if (ICnrObj* sibling = query(climbing, CMA_NEXT, CMA_ITEMORDER))
      return sibling;
    climbing = query(climbing, CMA_PARENT, CMA_ITEMORDER);
    // This test must come before the next sibling question. Otherwise a walk below A would climb
    // to A and carry on into B, outside the subtree.
    if (kind == descendents && climbing == parentObject)
      return nullptr;
  }
  return nullptr;
}

IBase::Boolean ICnrCtl::ObjectCursor::setToNext()
{
  if (!currentObject)
    return setToFirst();
  if (kind == withEmphasis)
    return place(emphasisAfter(currentObject));
  // Children and z-order are walked flat, with no descent or climb; only the remaining cases need
  // the tree step.
  if (kind == children || order == CMA_ZORDER)
    return place(query(currentObject, CMA_NEXT, order));
  return place(nextObject(currentObject));
}

IBase::Boolean ICnrCtl::ObjectCursor::setToLast()
{
  if (kind == withEmphasis) {
    // The emphasis question is only asked forward, so a second cursor without a filter walks back
    // from the end until an object passes hasEmphasis().
    ObjectCursor all(*container);
    for (all.setToLast(); all.current(); all.setToPrevious()) {
      if (hasEmphasis(all.current()))
        return place(all.current());
    }
    return place(nullptr);
  }
  if (kind == descendents && parentObject) {
    ICnrObj* last = deepestLast(parentObject);
    // Getting the parent itself back means that it has no children, so there is nothing to stand
    // on.
    return place(last == parentObject ? nullptr : last);
  }
  if (kind == children && parentObject)
    return place(query(parentObject, CMA_LASTCHILD, CMA_ITEMORDER));
  ICnrObj* last = query(nullptr, CMA_LAST, order);
  if (kind == children || order == CMA_ZORDER || !last)
    return place(last);
  // The last object at the top level may have children, and in tree order its deepest last
  // descendant comes after it.
  return place(deepestLast(last));
}

IBase::Boolean ICnrCtl::ObjectCursor::setToPrevious()
{
  if (!currentObject)
    return setToLast();
  if (kind == withEmphasis) {
    ObjectCursor all(*container);
    all.setCurrent(currentObject);
    // The loop ends at the first false result; one more call would find no current object and
    // start again from the last one.
    while (all.setToPrevious()) {
      if (hasEmphasis(all.current()))
        return place(all.current());
    }
    return place(nullptr);
  }
  if (kind == children || order == CMA_ZORDER)
    return place(query(currentObject, CMA_PREV, order));
  // This mirrors nextObject(): the object before B is the deepest last one under its previous
  // sibling A, so A2 if A holds A1 and A2. A first child has no previous sibling and is preceded
  // by its parent.
  if (ICnrObj* sibling = query(currentObject, CMA_PREV, CMA_ITEMORDER))
    return place(deepestLast(sibling));
  ICnrObj* parent = query(currentObject, CMA_PARENT, CMA_ITEMORDER);
  // The parent bounds the walk and is not part of it, so reaching it ends the walk.
  if (kind == descendents && parent == parentObject)
    return place(nullptr);
  return place(parent);
}

ICnrObj* ICnrCtl::ObjectCursor::first()
{
  setToFirst();
  return currentObject;
}

ICnrObj* ICnrCtl::ObjectCursor::next()
{
  setToNext();
  return currentObject;
}

ICnrObj* ICnrCtl::ObjectCursor::previous()
{
  setToPrevious();
  return currentObject;
}

ICnrObj* ICnrCtl::ObjectCursor::last()
{
  setToLast();
  return currentObject;
}

ICnrObj* ICnrCtl::ObjectCursor::current() const
{
  return isValid() ? currentObject : nullptr;
}

// Any difference in the count makes the position invalid, whichever object the change concerned. A
// later place() takes a new snapshot and makes the cursor valid again.
IBase::Boolean ICnrCtl::ObjectCursor::isValid() const
{
  return currentObject != 0 && snapshot == container->objectChangeCount();
}

void ICnrCtl::ObjectCursor::invalidate()
{
  currentObject = 0;
}

ICnrCtl::ObjectCursor& ICnrCtl::ObjectCursor::setCurrent(const ICnrObj* object)
{
  // A null object or one from another container raises the parameter assertion, so callers that
  // may hold a removed object must test containsObject() first.
  if (!object || !container->containsObject(object))
    IExceptionHelper::assertParameter(
        "pcnrctlClOwner->containsObject(currentObject)",
        IEXCEPTION_LOCATION(source, "ICnrCtl::ObjectCursor::setCurrent(const ICnrObj*)"));
  place(const_cast<ICnrObj*>(object));
  return *this;
}

// ---- Column cursor ---------------------------------------------------------------

ICnrCtl::ColumnCursor::ColumnCursor(const ICnrCtl& container, Boolean visibleOnly)
    : container(&container), visibleOnly(visibleOnly)
{
}

ICnrCtl::ColumnCursor::~ColumnCursor() = default;

IBase::Boolean ICnrCtl::ColumnCursor::place(IContainerColumn* column)
{
  currentColumn = column;
  snapshot = container->columnChangeCount();
  return column != 0;
}

IBase::Boolean ICnrCtl::ColumnCursor::setToFirst()
{
  return place(container->column(0, CMA_FIRST, visibleOnly));
}

IBase::Boolean ICnrCtl::ColumnCursor::setToNext()
{
  // With no current column, after an end or invalidate(), the step begins again at the first
  // column.
  if (!currentColumn)
    return setToFirst();
  return place(container->column(currentColumn, CMA_NEXT, visibleOnly));
}

IBase::Boolean ICnrCtl::ColumnCursor::setToLast()
{
  return place(container->column(0, CMA_LAST, visibleOnly));
}

IBase::Boolean ICnrCtl::ColumnCursor::setToPrevious()
{
  if (!currentColumn)
    return setToLast();
  return place(container->column(currentColumn, CMA_PREV, visibleOnly));
}

IContainerColumn* ICnrCtl::ColumnCursor::first()
{
  setToFirst();
  return currentColumn;
}

IContainerColumn* ICnrCtl::ColumnCursor::next()
{
  setToNext();
  return currentColumn;
}

IContainerColumn* ICnrCtl::ColumnCursor::previous()
{
  setToPrevious();
  return currentColumn;
}

IContainerColumn* ICnrCtl::ColumnCursor::last()
{
  setToLast();
  return currentColumn;
}

IContainerColumn* ICnrCtl::ColumnCursor::current() const
{
  return isValid() ? currentColumn : nullptr;
}

IBase::Boolean ICnrCtl::ColumnCursor::isValid() const
{
  // Validity follows the column count, which is separate from the object count the other two
  // cursors compare.
  return currentColumn != 0 && snapshot == container->columnChangeCount();
}

void ICnrCtl::ColumnCursor::invalidate()
{
  currentColumn = 0;
}

ICnrCtl::ColumnCursor& ICnrCtl::ColumnCursor::setCurrent(const IContainerColumn* column)
{
  place(const_cast<IContainerColumn*>(column));
  return *this;
}

// ---- Text cursor -------------------------------------------------------------------

namespace {

// The view a text cursor searches: the first of tree, name, text and
// details that the container shows, else the icon view.
std::uint32_t searchViewOf(const ICnrCtl& container)
{
  // The order of the list decides when several bits are set: CV_NAME together with CV_DETAIL gives
  // CV_NAME.
  const unsigned long attributes = container.containerAttributes();
  for (std::uint32_t view : {CV_TREE, CV_NAME, CV_TEXT, CV_DETAIL}) {
    if (attributes & view)
      return view;
  }
  return CV_ICON;
}

}  // namespace

ICnrCtl::TextCursor::TextCursor(const ICnrCtl& container, const IString& searchText,
                                Boolean caseSensitive, Boolean prefix, Boolean wholeText)
    : view(searchViewOf(container)),
      container(&container),
      text(searchText),
      caseSensitive(caseSensitive),
      prefix(prefix),
      wholeText(wholeText)
{
}

ICnrCtl::TextCursor::~TextCursor() = default;

ICnrObj* ICnrCtl::TextCursor::searchAfter(const ICnrObj* object) const
{
  // The block takes the prefix flag before the case flag.
  SEARCHSTRING block{sizeof(SEARCHSTRING), const_cast<PSZ>(static_cast<const char*>(text)),
                     prefix ? 1u : 0u, caseSensitive ? 1u : 0u, view | (wholeText ? CV_WHOLETEXT : 0u)};
  const MPARAM after = object ? reinterpret_cast<MPARAM>(object->record()) : CMA_FIRST;
  // The block is a local and points into the cursor's own text, so the message must be answered
  // before this method returns; it could not be posted instead.
  return objectOfAnswer(icnr::send(container->handle(), CM_SEARCHSTRING, reinterpret_cast<MPARAM>(&block), after));
}

IBase::Boolean ICnrCtl::TextCursor::place(ICnrObj* object)
{
  currentObject = object;
  snapshot = container->objectChangeCount();
  return object != 0;
}

IBase::Boolean ICnrCtl::TextCursor::setToFirst()
{
  // An empty text is never searched for. The cursor stays where it is, and the result only tells
  // whether that position still holds.
  if (text.length() == 0)
    return isValid();
  return place(searchAfter(nullptr));
}

IBase::Boolean ICnrCtl::TextCursor::setToNext()
{
  if (text.length() == 0)
    return isValid();
  if (!currentObject)
    return setToFirst();
  return place(searchAfter(currentObject));
}

// The last match is the match after the latest object that has one after
// it, or the first object when only it matches.
IBase::Boolean ICnrCtl::TextCursor::setToLast()
{
  if (text.length() == 0)
    return isValid();
  ObjectCursor all(*container);
  if (all.setToLast()) {
    // Stepping back before the first search is right, as nothing follows the last object. With A,
    // B, C, D and matches B and D, the search after C finds D at once. If only A matches, each
    // search fails and the final one from the start finds it.
    while (all.setToPrevious()) {
      if (ICnrObj* found = searchAfter(all.current()))
        return place(found);
    }
  }
  return place(searchAfter(nullptr));
}

IBase::Boolean ICnrCtl::TextCursor::setToPrevious()
{
  if (text.length() == 0)
    return isValid();
  if (!currentObject)
    return setToLast();
  // The object may have left the container since the last move; without this test setCurrent()
  // below would raise its assertion.
  if (!container->containsObject(currentObject))
    return place(nullptr);
  ObjectCursor all(*container);
  all.setCurrent(currentObject);
  while (all.setToPrevious()) {
    ICnrObj* found = searchAfter(all.current());
    // Searches from just before the current match find that match again, so it is skipped. With
    // matches A and C in A, B, C, the searches after B and after A both give C, and the search
    // from the start then gives A.
    if (found && found != currentObject)
      return place(found);
  }
  ICnrObj* first = searchAfter(nullptr);
  return place(first != currentObject ? first : nullptr);
}

ICnrObj* ICnrCtl::TextCursor::first()
{
  setToFirst();
  // current() is used because a move with an empty text does not call place(), so the stored
  // object may be out of date.
  return current();
}

ICnrObj* ICnrCtl::TextCursor::next()
{
  setToNext();
  return current();
}

ICnrObj* ICnrCtl::TextCursor::previous()
{
  setToPrevious();
  return current();
}

ICnrObj* ICnrCtl::TextCursor::last()
{
  setToLast();
  return current();
}

ICnrObj* ICnrCtl::TextCursor::current() const
{
  return isValid() ? currentObject : nullptr;
}

IBase::Boolean ICnrCtl::TextCursor::isValid() const
{
  return currentObject != 0 && snapshot == container->objectChangeCount();
}

void ICnrCtl::TextCursor::invalidate()
{
  currentObject = 0;
}

ICnrCtl::TextCursor& ICnrCtl::TextCursor::setCurrent(const ICnrObj* object)
{
  place(const_cast<ICnrObj*>(object));
  return *this;
}
