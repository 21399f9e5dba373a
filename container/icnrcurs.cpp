// The object cursor: each step asks the window system for the record
// next to the current one, so the cursor holds no copy of the container.
#include "icnrint.hpp"

#include <iexchelp.hpp>

namespace {

constexpr const char* source = "icnrcurs";

// The record attribute bits of the cursor's emphasis filter bits.
std::uint32_t emphasisBits(unsigned long filter)
{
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

ICnrCtl::ObjectCursor::ObjectCursor(const ICnrCtl& container, unsigned long emphasis, Boolean zOrder)
    : container(&container),
      emphasisMask(emphasisBits(emphasis)),
      order(zOrder ? CMA_ZORDER : CMA_ITEMORDER),
      kind(emphasisMask ? withEmphasis : allObjects)
{
}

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
  return objectOfAnswer(icnr::send(container->handle(), CM_QUERYRECORD,
                                   reinterpret_cast<MPARAM>(from ? from->record() : nullptr),
                                   command | (queryOrder << 16)));
}

ICnrObj* ICnrCtl::ObjectCursor::emphasisAfter(const ICnrObj* from) const
{
  const MPARAM after = from ? reinterpret_cast<MPARAM>(from->record()) : CMA_FIRST;
  const MRESULT answer = icnr::send(container->handle(), CM_QUERYRECORDEMPHASIS, after, emphasisMask);
  return static_cast<std::intptr_t>(answer) <= 0 ? nullptr : objectOfAnswer(answer);
}

IBase::Boolean ICnrCtl::ObjectCursor::hasEmphasis(const ICnrObj* object) const
{
  return (container->attributes(object) & emphasisMask) == emphasisMask;
}

// The last child of the last child, and so on down.
ICnrObj* ICnrCtl::ObjectCursor::deepestLast(ICnrObj* object) const
{
  while (ICnrObj* child = query(object, CMA_LASTCHILD, CMA_ITEMORDER))
    object = child;
  return object;
}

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
  if (parentObject)
    return place(query(parentObject, CMA_FIRSTCHILD, CMA_ITEMORDER));
  return place(query(nullptr, CMA_FIRST, order));
}

ICnrObj* ICnrCtl::ObjectCursor::nextObject(const ICnrObj* objectAfter) const
{
  IASSERTPARM(objectAfter != 0, source, "ICnrCtl::ObjectCursor::nextObject(const ICnrObj*) const");
  if (ICnrObj* child = query(objectAfter, CMA_FIRSTCHILD, CMA_ITEMORDER))
    return child;
  const ICnrObj* climbing = objectAfter;
  while (climbing) {
    if (ICnrObj* sibling = query(climbing, CMA_NEXT, CMA_ITEMORDER))
      return sibling;
    climbing = query(climbing, CMA_PARENT, CMA_ITEMORDER);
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
  if (kind == children || order == CMA_ZORDER)
    return place(query(currentObject, CMA_NEXT, order));
  return place(nextObject(currentObject));
}

IBase::Boolean ICnrCtl::ObjectCursor::setToLast()
{
  if (kind == withEmphasis) {
    ObjectCursor all(*container);
    for (all.setToLast(); all.current(); all.setToPrevious()) {
      if (hasEmphasis(all.current()))
        return place(all.current());
    }
    return place(nullptr);
  }
  if (kind == descendents && parentObject) {
    ICnrObj* last = deepestLast(parentObject);
    return place(last == parentObject ? nullptr : last);
  }
  if (kind == children && parentObject)
    return place(query(parentObject, CMA_LASTCHILD, CMA_ITEMORDER));
  ICnrObj* last = query(nullptr, CMA_LAST, order);
  if (kind == children || order == CMA_ZORDER || !last)
    return place(last);
  return place(deepestLast(last));
}

IBase::Boolean ICnrCtl::ObjectCursor::setToPrevious()
{
  if (!currentObject)
    return setToLast();
  if (kind == withEmphasis) {
    ObjectCursor all(*container);
    all.setCurrent(currentObject);
    while (all.setToPrevious()) {
      if (hasEmphasis(all.current()))
        return place(all.current());
    }
    return place(nullptr);
  }
  if (kind == children || order == CMA_ZORDER)
    return place(query(currentObject, CMA_PREV, order));
  if (ICnrObj* sibling = query(currentObject, CMA_PREV, CMA_ITEMORDER))
    return place(deepestLast(sibling));
  ICnrObj* parent = query(currentObject, CMA_PARENT, CMA_ITEMORDER);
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
  if (!object || !container->containsObject(object))
    IExceptionHelper::assertParameter(
        "pcnrctlClOwner->containsObject(currentObject)",
        IEXCEPTION_LOCATION(source, "ICnrCtl::ObjectCursor::setCurrent(const ICnrObj*)"));
  place(const_cast<ICnrObj*>(object));
  return *this;
}
