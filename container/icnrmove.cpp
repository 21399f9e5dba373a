// Moving and copying objects with their subtrees, between parents and
// between containers.
#include "icnrint.hpp"

#include <iexchelp.hpp>

#include <vector>

namespace {

constexpr const char* source = "icnrmove";

// Turns refresh off on the containers a move or copy changes and, at the
// end, repaints and turns it on again on those that had it on; also when
// the work fails on the way.
class RefreshPause {
public:
  RefreshPause(ICnrCtl& from, ICnrCtl& to)
  {
    if (&to != &from)
      pause(to);
    pause(from);
  }
  ~RefreshPause() noexcept
  {
    for (ICnrCtl* each : paused)
      each->enableRefresh(true);
  }
  void repaint()
  {
    for (ICnrCtl* each : paused)
      each->refresh();
  }

private:
  void pause(ICnrCtl& container)
  {
    if (container.isRefreshOn()) {
      container.disableRefresh();
      paused.push_back(&container);
    }
  }
  std::vector<ICnrCtl*> paused;
};

// The objects of the list in order.
std::vector<ICnrObj*> asVector(const ICnrCtl::ObjectList& list)
{
  std::vector<ICnrObj*> out;
  ICnrCtl::ObjectList::Cursor cursor(list);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    out.push_back(list.elementAt(cursor));
  return out;
}

}  // namespace

// Refused: no object or one this container does not hold; a parent or an
// object to follow that the target does not hold; the object to follow
// being the object; a parent that is not the parent of the object to
// follow; within one container, a place inside the object's own subtree
// (the object itself included); between containers, a target that holds
// the object or one of its descendants already.
IBase::Boolean ICnrCtl::isMoveValid(ICnrObj* object, ICnrObj* newParent, ICnrCtl* target,
                                    ICnrObj* afterObject) const
{
  const ICnrCtl& to = target ? *target : *this;
  if (!object || !containsObject(object))
    return false;
  if ((afterObject && !to.containsObject(afterObject)) || (newParent && !to.containsObject(newParent)) ||
      afterObject == object)
    return false;
  if (newParent && afterObject && to.parentObject(afterObject) != newParent)
    return false;
  if (&to == this) {
    const ICnrObj* place = newParent ? newParent : afterObject ? parentObject(afterObject) : nullptr;
    if (place == object)
      return false;
    ObjectCursor descendents(*this, object, true);
    for (descendents.setToFirst(); place && descendents.isValid(); descendents.setToNext()) {
      if (descendents.current() == place)
        return false;
    }
    return true;
  }
  if (to.containsObject(object))
    return false;
  ObjectCursor descendents(*this, object, true);
  for (descendents.setToFirst(); descendents.isValid(); descendents.setToNext()) {
    if (to.containsObject(descendents.current()))
      return false;
  }
  return true;
}

IBase::Boolean ICnrCtl::moveObjectTo(ICnrObj* object, ICnrObj* newParent, ICnrCtl* target,
                                     ICnrObj* afterObject, const IPoint& iconPosition)
{
  static const char signature[] =
      "ICnrCtl::moveObjectTo(ICnrObj*,ICnrObj*,ICnrCtl*,ICnrObj*,const IPoint&)";
  if (!object)
    IExceptionHelper::assertParameter("moveObject!=0", IEXCEPTION_LOCATION(source, signature));
  if (!isMoveValid(object, newParent, target, afterObject))
    return false;
  ICnrCtl& to = target ? *target : *this;
  const std::vector<ICnrObj*> descendents = asVector(descendentsOf(object));
  RefreshPause pause(*this, to);
  MINIRECORDCORE* record = object->record();
  icnr::send(handle(), CM_QUERYRECORDINFO, icnr::recordArray(record), 1);
  removeObject(object, false);
  record->ptlIcon = POINTL{static_cast<LONG>(iconPosition.x()), static_cast<LONG>(iconPosition.y())};
  if (afterObject)
    to.addObjectAfter(object, afterObject);
  else if (newParent)
    to.addObject(object, newParent);
  else
    to.addObjectAfter(object, 0);
  for (ICnrObj* each : descendents)
    to.addObject(each, each->parentLink());
  pause.repaint();
  return true;
}

ICnrObj* ICnrCtl::copyObjectTo(ICnrObj* object, ICnrObj* newParent, ICnrCtl* target,
                               ICnrObj* afterObject, const IPoint& iconPosition)
{
  static const char signature[] =
      "ICnrCtl::copyObjectTo(ICnrObj*,ICnrObj*,ICnrCtl*,ICnrObj*,const IPoint&)";
  if (!object)
    IExceptionHelper::assertParameter("copyObject!=0", IEXCEPTION_LOCATION(source, signature));
  ICnrCtl& to = target ? *target : *this;
  const std::vector<ICnrObj*> descendents = asVector(descendentsOf(object));
  RefreshPause pause(*this, to);
  ICnrObj* copy = object->objectCopy();
  copy->record()->ptlIcon = POINTL{static_cast<LONG>(iconPosition.x()), static_cast<LONG>(iconPosition.y())};
  if (newParent)
    to.addObject(copy, newParent);
  else
    to.addObjectAfter(copy, afterObject);
  std::vector<ICnrObj*> copies;
  copies.reserve(descendents.size());
  for (ICnrObj* each : descendents)
    copies.push_back(each->objectCopy());
  for (size_t i = 0; i < descendents.size(); ++i) {
    ICnrObj* parent = descendents[i]->parentLink();
    if (parent == object) {
      to.addObject(copies[i], copy);
      continue;
    }
    for (size_t j = 0; j < i; ++j) {
      if (descendents[j] == parent) {
        to.addObject(copies[i], copies[j]);
        break;
      }
    }
  }
  pause.repaint();
  return copy;
}
