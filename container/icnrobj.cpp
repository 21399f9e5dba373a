// Container objects: their records, construction and destruction, and the
// operations that act on an object in one or every container.
#include "icnrint.hpp"

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <ireslib.hpp>
#include <ithread.hpp>
#include <itrace.hpp>

#include <cstddef>
#include <new>
#include <vector>

namespace {

// Keeps an application object inside the record that the window system's container allocates for
// it, and carries its state changes to the containers that hold it. newRecord allocates the record
// and notes the object's address in a per-thread list; initialize, run by the constructors, looks
// the address up there and builds the text and icon fields in the record. State methods act on one
// container, or walk a copied list of them when given null. The destructor takes the object and
// its descendants out of the containers before its fields go, and deleteRecord then frees the
// record.
constexpr const char* source = "icnrobj";

// Placement new in initialize builds these classes inside the record's own fields; a larger class
// would overwrite whatever follows the field.
static_assert(sizeof(IString) <= sizeof(PSZ), "an IString fits the record's text field");
static_assert(sizeof(IPointerHandle) <= sizeof(HPOINTER), "an IPointerHandle fits the icon field");

// Records that newRecord allocated on this thread and whose object has not
// been initialised yet, with whether the object is of a derived class.
// Kept outside the object, which does not exist until its constructor runs.
// Rarely more than one (an object made while another's arguments are
// evaluated), so a short list searched from its end.
struct AwaitingObject {
  void* object;
  bool derived;
};
// Per thread, because new and the constructor it feeds run on the same thread; so the list needs
// no lock.
thread_local std::vector<AwaitingObject> recordsAwaitingObject;

std::vector<AwaitingObject>::iterator awaitingEntry(void* object)
{
  auto it = recordsAwaitingObject.end();
  while (it != recordsAwaitingObject.begin()) {
    if ((--it)->object == object)
      return it;
  }
  return recordsAwaitingObject.end();
}

// Undoes the step that newRecord makes from record to object. It works from the address alone, so
// it serves before the constructor has set objectRecord and after the destructor has run.
MINIRECORDCORE* recordBefore(const void* object)
{
  return reinterpret_cast<MINIRECORDCORE*>(
      const_cast<char*>(static_cast<const char*>(object)) - CNR_RECORDHEADER_SIZE);
}

}  // namespace

// The cast makes the subtraction signed, so an offset below 256 comes out negative and cannot
// equal the offset of a real field: a field at byte 12 would give -244.
const long ICnrObj::iconTextOffset = static_cast<long>(offsetof(MINIRECORDCORE, pszIcon)) - 256;
const long ICnrObj::iconOffset = static_cast<long>(offsetof(MINIRECORDCORE, hptrIcon)) - 256;

// ---- Records -------------------------------------------------------------------

// Every object allocates: the hidden container as the thread made it last
// is asked first, without asking whether it is still a window, which would
// cost a look at the window table each time. A message to one that is gone
// answers 0; only then is the hidden container asked for as the
// allocations of columns ask (made again), and the record asked of it. A
// failure of a container still there raises at once.
void* ICnrObj::newRecord(std::size_t size)
{
  auto allocate = [size](const IWindowHandle& hidden) {
    return reinterpret_cast<MINIRECORDCORE*>(icnr::send(hidden, CM_ALLOCRECORD, static_cast<MPARAM>(size), 1));
  };
  const IWindowHandle made = icnr::hiddenContainerAsMade();
  MINIRECORDCORE* record = made ? allocate(made) : nullptr;
  if (!record && !(made && WinIsWindow(static_cast<HAB>(IThread::current().anchorBlock()), made)))
    record = allocate(ICnrCtl::hiddenContainer());
  if (!record)
    ITHROWGUIERROR("CM_ALLOCRECORD", source, "ICnrObj::newRecord(size_t)",
                   IExceptionHelper::outOfMemory, IException::recoverable);
  // objectOf adds cb to the record's address, so cb must stay equal to the distance used on the
  // next line and in recordBefore.
  record->cb = CNR_RECORDHEADER_SIZE;
  void* object = reinterpret_cast<char*>(record) + CNR_RECORDHEADER_SIZE;
  // An allocation larger than ICnrObj itself is noted as one for a derived class; initialize turns
  // the note into the flag that objectCopy checks.
  recordsAwaitingObject.push_back(AwaitingObject{object, size > sizeof(ICnrObj)});
  return object;
}

void ICnrObj::deleteRecord(void* object)
{
  if (!object)
    return;
  auto awaiting = awaitingEntry(object);  // a constructor that threw before initialising
  // A leftover entry could match a later record allocated at the same address and give that object
  // the wrong derived mark.
  if (awaiting != recordsAwaitingObject.end())
    recordsAwaitingObject.erase(awaiting);
  MINIRECORDCORE* record = recordBefore(object);
  // This runs from operator delete, which must not let an exception out, so a failed free and a
  // hidden container that cannot be had both end in the trace.
  try {
    if (icnr::send(ICnrCtl::hiddenContainer(), CM_FREERECORD, icnr::recordArray(record), 1) ==
        static_cast<MRESULT>(-1))
      ITrace::write("ICnrObj::deleteRecord(void*): CM_FREERECORD failed");
  } catch (const IException&) {
    ITrace::write("ICnrObj::deleteRecord(void*): no hidden container to free the record");
  }
}

ICnrObj* ICnrObj::objectOf(const MINIRECORDCORE* record)
{
  return record ? reinterpret_cast<ICnrObj*>(reinterpret_cast<char*>(
                      const_cast<MINIRECORDCORE*>(record)) + record->cb)
                : nullptr;
}

MINIRECORDCORE* ICnrObj::recordOf(const ICnrObj* object)
{
  return object ? object->objectRecord : nullptr;
}

IString& ICnrObj::textField() const
{
  // The field is declared as a PSZ but holds an IString built there by placement new; launder
  // yields a pointer that may be used for that new object.
  return *std::launder(reinterpret_cast<IString*>(&objectRecord->pszIcon));
}

IPointerHandle& ICnrObj::iconField() const
{
  return *std::launder(reinterpret_cast<IPointerHandle*>(&objectRecord->hptrIcon));
}

// ---- Construction ------------------------------------------------------------

ICnrObj& ICnrObj::initialize()
{
  // An entry exists only for an object that newRecord has just allocated, and only until it is
  // erased below. An object on the stack therefore raises, and so does a second call for the same
  // object.
  auto awaiting = awaitingEntry(this);
  if (awaiting == recordsAwaitingObject.end())
    ITHROWLIBRARYERROR(54, source, "ICnrObj::initialize()", IExceptionHelper::invalidRequest,
                       IException::recoverable);
  const bool isDerived = awaiting->derived;
  recordsAwaitingObject.erase(awaiting);
  objectParentLink = 0;
  objectRecord = recordBefore(this);
  // The record's memory holds no IString or IPointerHandle yet, so both are constructed before
  // anything assigns to them.
  new (&objectRecord->pszIcon) IString();
  new (&objectRecord->hptrIcon) IPointerHandle();
  objectRecord->flRecordAttr = CRA_RECORDREADONLY | CRA_DROPONABLE;
  objectFlags = initialised | (isDerived ? std::uint32_t(derived) : 0u);
  objectContainerCount = 0;
  return *this;
}

ICnrObj::ICnrObj()
{
  initialize();
}

ICnrObj::ICnrObj(const IString& text, const IPointerHandle& icon)
{
  initialize();
  iconField() = icon;
  textField() = text;
}

ICnrObj::ICnrObj(const IString& text, unsigned long iconId)
{
  initialize();
  // With refresh on, setIcon would walk the containers to repaint an object that none of them
  // holds yet. Turning refresh on again at the end paints nothing by itself.
  disableRefresh();
  textField() = text;
  if (iconId != 0)
    setIcon(iconId);
  enableRefresh(true);
}

ICnrObj::ICnrObj(const IString& text, const IResourceId& iconId)
{
  initialize();
  disableRefresh();
  textField() = text;
  if (iconId.id() != 0)
    setIcon(iconId);
  enableRefresh(true);
}

ICnrObj::ICnrObj(const IResourceId& textId, const IResourceId& iconId)
{
  initialize();
  disableRefresh();
  if (iconId.id() != 0)
    setIcon(iconId);
  if (textId.id() != 0)
    setIconText(textId);
  enableRefresh(true);
}

ICnrObj::ICnrObj(const ICnrObj& other) : IVBase(other)
{
  initialize();
  disableRefresh();
  // Keeps the source's attributes except bits 0x1, 0x4 and 0x8: 0x69 becomes 0x60.
  objectRecord->flRecordAttr = other.objectRecord->flRecordAttr & 0xFFFFFFF2u;
  objectRecord->ptlIcon = other.objectRecord->ptlIcon;
  // The getters are virtual calls on the source, so overrides in its class supply the values. The
  // setters run in this class's version, since the new object is still under construction.
  setIcon(other.icon());
  setIconText(other.iconText());
  enableRefresh(true);
}

ICnrObj::~ICnrObj()
{
  // Set first, so that another destructor that meets this object as a descendant only removes it
  // and does not delete it a second time.
  objectFlags |= destructionInProgress;
  const std::vector<ICnrCtl*> all = icnr::containers();
  for (ICnrCtl* container : all) {
    if (!container->containsObject(this))
      continue;
    if (objectFlags & hasHadChildren) {
      // Deepest and last first, so children go before their parents.
      ICnrCtl::ObjectCursor descendents(*container, this, true);
      // Each pass asks for the last descendant afresh, because the one before has been removed;
      // the loop ends when none is left.
      while (descendents.setToLast()) {
        ICnrObj* descendent = descendents.current();
        descendent->disableRefresh();
        container->setRefreshPending(true);
        container->removeObject(descendent, false);
        if (!(descendent->objectFlags & destructionInProgress)) {
          // Keeps the descendant's destructor from refreshing the containers, so that the object
          // at the top does it once for the whole subtree.
          descendent->objectFlags |= deletedByContainer;
          delete descendent;
        }
      }
    }
    container->removeObject(this, false);
    container->setRefreshPending(true);
  }
  if (!(objectFlags & deletedByContainer) && isRefreshOn())
    ICnrCtl::refreshPendingContainers();
  // Objects made by placement new are not destroyed by themselves. They go last, after the object
  // has left the containers that show its text and icon.
  textField().~IString();
  iconField().~IPointerHandle();
}

// ---- Icon and text -------------------------------------------------------------

ICnrObj& ICnrObj::setIcon(const IPointerHandle& icon)
{
  iconField() = icon;
  if (isRefreshOn())
    refresh(0);
  return *this;
}

ICnrObj& ICnrObj::setIcon(const IResourceId& iconId)
{
  return setIcon(iconId.resourceLibrary().loadIcon(iconId.id(), true));
}

ICnrObj& ICnrObj::setIcon(unsigned long iconId)
{
  if (iconId == 0) {
    iconField() = IPointerHandle();
    return *this;
  }
  return setIcon(IApplication::current().userResourceLibrary().loadIcon(iconId, true));
}

ICnrObj& ICnrObj::setIconText(const char* text)
{
  return setIconText(IString(text));
}

ICnrObj& ICnrObj::setIconText(const IString& text)
{
  textField() = text;
  if (isRefreshOn())
    refresh(0);
  return *this;
}

ICnrObj& ICnrObj::setIconText(const IResourceId& textId)
{
  const IString text = textId.resourceLibrary().loadString(textId.id());
  return setIconText(static_cast<const char*>(text));
}

IPointerHandle ICnrObj::icon() const
{
  return iconField();
}

IString ICnrObj::iconText() const
{
  return textField();
}

// ---- State in containers -------------------------------------------------------

ICnrObj& ICnrObj::setInUse(Boolean inUse, ICnrCtl* container)
{
  return setEmphasis(CRA_INUSE, inUse, container);
}

ICnrObj& ICnrObj::removeInUse(ICnrCtl* container)
{
  return setEmphasis(CRA_INUSE, false, container);
}

ICnrObj& ICnrObj::enableEditing(Boolean enable, ICnrCtl* container)
{
  // The first argument names the bits to remove, the second those to add: enabling editing takes
  // the read-only bit away, while enableDropOn adds its bit.
  return enable ? setAttributes(CRA_RECORDREADONLY, 0, container)
                : setAttributes(0, CRA_RECORDREADONLY, container);
}

ICnrObj& ICnrObj::disableEditing(ICnrCtl* container)
{
  return setAttributes(0, CRA_RECORDREADONLY, container);
}

ICnrObj& ICnrObj::enableDropOn(Boolean enable, ICnrCtl* container)
{
  return enable ? setAttributes(0, CRA_DROPONABLE, container)
                : setAttributes(CRA_DROPONABLE, 0, container);
}

ICnrObj& ICnrObj::disableDropOn(ICnrCtl* container)
{
  return setAttributes(CRA_DROPONABLE, 0, container);
}

ICnrObj& ICnrObj::show(Boolean show, ICnrCtl* container)
{
  if (!container) {
    for (ICnrCtl* each : icnr::containers()) {
      if (each->containsObject(this))
        this->show(show, each);
    }
    return *this;
  }
  const unsigned long now = container->attributes(this);
  bool changed = false;
  if (!show && !(now & CRA_FILTERED)) {
    objectRecord->flRecordAttr |= CRA_FILTERED;
    changed = true;
  } else if (show && (now & CRA_FILTERED)) {
    objectRecord->flRecordAttr &= ~CRA_FILTERED;
    changed = true;
  }
  // The filter runs again only after a real change: hiding an object that is already filtered
  // leaves changed false. With refresh off, the bit is set but the view waits for a later filter.
  if (changed && isRefreshOn() && container->isRefreshOn())
    container->filter(icnr::VisibleOnly());
  return *this;
}

ICnrObj& ICnrObj::hide(ICnrCtl* container)
{
  return show(false, container);
}

ICnrObj& ICnrObj::refresh(ICnrCtl* container)
{
  if (!container) {
    for (ICnrCtl* each : icnr::containers())
      refresh(each);
    return *this;
  }
  if (container->isVisible() && container->containsObject(this) && container->isRefreshOn())
    icnr::send(container->handle(), CM_INVALIDATERECORD, icnr::recordArray(objectRecord),
               0x000C0001u);
  return *this;
}

ICnrObj& ICnrObj::enableRefresh(Boolean enable)
{
  // The flag means off, so enabling clears it and disabling sets it.
  return setFlags(enable ? 0u : std::uint32_t(refreshOff), enable ? std::uint32_t(refreshOff) : 0u);
}

ICnrObj& ICnrObj::disableRefresh()
{
  return setFlags(refreshOff);
}

IBase::Boolean ICnrObj::isInUse(ICnrCtl* container) const
{
  return hasAttributes(CRA_INUSE, container);
}

IBase::Boolean ICnrObj::isReadOnly(ICnrCtl* container) const
{
  return hasAttributes(CRA_RECORDREADONLY, container);
}

IBase::Boolean ICnrObj::isDropOnAble(ICnrCtl* container) const
{
  return hasAttributes(CRA_DROPONABLE, container);
}

IBase::Boolean ICnrObj::isVisible(ICnrCtl* container) const
{
  // With no container given, an object counts as hidden only if every container that holds it has
  // it filtered. Filtered in one of two, it is still visible.
  return !hasAttributes(CRA_FILTERED, container);
}

IBase::Boolean ICnrObj::isRefreshOn() const
{
  return (objectFlags & refreshOff) == 0;
}

ICnrObj& ICnrObj::setOpen(Boolean open)
{
  if (!open)
    return close();
  // Qualified because the parameter open hides the flag.
  objectFlags |= ICnrObj::open;
  return setInUse(true, 0);
}

ICnrObj& ICnrObj::close()
{
  objectFlags &= ~open;
  return removeInUse(0);
}

IBase::Boolean ICnrObj::isOpen() const
{
  return isInUse(0);
}

void ICnrObj::handleOpen(ICnrCtl*)
{
  setOpen(true);
}

void ICnrObj::handleInUseChange(ICnrCtl*, Boolean) {}
void ICnrObj::handleCursoredChange(ICnrCtl*, Boolean) {}
void ICnrObj::handleSelectedChange(ICnrCtl*, Boolean) {}
void ICnrObj::handleCollapsed(ICnrCtl*) {}
void ICnrObj::handleExpanded(ICnrCtl*) {}

unsigned long ICnrObj::helpId() const
{
  return 0;
}

ICnrObj* ICnrObj::objectCopy()
{
  // Copying a derived object as a plain ICnrObj would lose its derived part, so this version
  // refuses it.
  if (objectFlags & derived)
    ITHROWLIBRARYERROR(53, source, "ICnrObj::objectCopy()", IExceptionHelper::invalidRequest,
                       IException::recoverable);
  return new ICnrObj(*this);
}

ICnrObj& ICnrObj::setEmphasis(unsigned long emphasis, Boolean on, ICnrCtl* container)
{
  // A container given by the caller is used without asking whether it holds the object; only the
  // walk below asks.
  if (container) {
    container->setEmphasis(this, emphasis, on);
    return *this;
  }
  for (ICnrCtl* each : icnr::containers()) {
    if (each->containsObject(this))
      each->setEmphasis(this, emphasis, on);
  }
  return *this;
}

ICnrObj& ICnrObj::setAttributes(unsigned long remove, unsigned long add, ICnrCtl* container)
{
  if (container) {
    container->setAttributes(this, remove, add);
    return *this;
  }
  for (ICnrCtl* each : icnr::containers()) {
    if (each->containsObject(this))
      each->setAttributes(this, remove, add);
    else
      objectRecord->flRecordAttr = (objectRecord->flRecordAttr & ~remove) | add;
  }
  return *this;
}

ICnrObj& ICnrObj::incrementContainerCount()
{
  ++objectContainerCount;
  return *this;
}

ICnrObj& ICnrObj::decrementContainerCount()
{
  // The count is unsigned, so each call must match an earlier increment; from 0 it would wrap to
  // 4294967295.
  --objectContainerCount;
  return *this;
}

ICnrObj& ICnrObj::setRecord(MINIRECORDCORE* record)
{
  // Only the pointer changes. Text and icon stay in the old record, and textField and iconField
  // read the new one from here on, so it must already hold both objects.
  objectRecord = record;
  return *this;
}

IBase::Boolean ICnrObj::hasAttributes(unsigned long mask, ICnrCtl* container) const
{
  if (container)
    return (container->attributes(this) & mask) != 0;
  for (ICnrCtl* each : icnr::containers()) {
    // One holder with none of the mask's bits settles the answer as false; a single matching bit
    // is enough for a holder to pass. Containers without the object have no say.
    if (each->containsObject(this) && (each->attributes(this) & mask) == 0)
      return false;
  }
  return true;
}
