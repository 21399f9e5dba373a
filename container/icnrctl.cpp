// The container control: construction, the information record and its
// settings, refresh, the set of every container, and the close-time
// clean-up.
#include "icnrint.hpp"

#include <iexchelp.hpp>
#include <ireslib.hpp>
#include <ireslock.hpp>
#include <ithread.hpp>
#include <itrace.hpp>

#include <cstring>
#include <new>

namespace {

// Creates or wraps a container window, keeps its settings in a cached information record, and
// takes it apart once, when the window or the object goes. The constructors make sure of the
// thread's hidden container, attach the events, enter the object in a shared set and send default
// settings. Settings such as the title or the attributes are changed in the cached record and sent
// with a mask naming the fields; containerInfo() fetches the record afresh. The set, guarded by
// one lock, leads from a window handle to its object, which is how the destroy handler reaches
// cleanUp().
constexpr const char* source = "icnrctl";

ICnrCtl::Style currentDefaultStyle(0x80000004);
ICnrCtl::Attribute currentDefaultAttribute(0x498004);

constexpr unsigned long selectionBits = CCS_EXTENDSEL | CCS_MULTIPLESEL | CCS_SINGLESEL;

// The set of every container and its lock, made on first use (the lock
// first) and never freed: containers of any thread use them until the end.
IPrivateResource& setLock()
{
  static auto* lock = new IPrivateResource;
  return *lock;
}

ICnrCtl::ContainerSet& containerSet()
{
  setLock();
  static auto* set = new ICnrCtl::ContainerSet(100);
  return *set;
}

// The hidden container of a thread whose two named variables are taken.
thread_local HWND hiddenFallback = 0;
const char* const hiddenKey = "ICnrCtl::hwnd";

HWND storedHidden()
{
  const IString stored = IThread::current().variable(hiddenKey);
  HWND hwnd = hiddenFallback;
  // The variable holds the raw bytes of the handle, not digits. Any other length, as when nothing
  // was stored, leaves the thread's own copy as the answer.
  if (stored.length() == sizeof(HWND))
    std::memcpy(&hwnd, static_cast<const char*>(stored), sizeof hwnd);
  return hwnd;
}

}  // namespace

// The information record with its title as an IString built in place.
struct ICnrCtl::Info {
  CNRINFO record{};
  Info()
  {
    record.cb = sizeof(CNRINFO);
    // The window system reads this field as a pointer to the title text, while the code treats the
    // same word as an IString. That works only while an IString consists of a single pointer to
    // its characters; the check below covers the size alone.
    new (&record.pszCnrTitle) IString(" ");
  }
  // CNRINFO knows nothing of the IString inside it, so the string must be ended by hand or its
  // text would leak.
  ~Info() { title().~IString(); }
  IString& title() { return *std::launder(reinterpret_cast<IString*>(&record.pszCnrTitle)); }
};
static_assert(sizeof(IString) == sizeof(PSZ), "the title field holds an IString");

namespace icnr {

std::vector<ICnrCtl*> containers()
{
  // Callers walk this copy with the lock already released. They send messages on the way, and a
  // message to another thread's window waits for that thread, which may itself need the lock.
  std::vector<ICnrCtl*> copy;
  IResourceLock lock(setLock());
  ICnrCtl::ContainerSet& set = containerSet();
  copy.reserve(set.numberOfElements());
  ICnrCtl::ContainerSet::Cursor cursor(set);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    copy.push_back(set.elementAt(cursor));
  return copy;
}

IWindowHandle hiddenContainerAsMade()
{
  return hiddenFallback;
}

}  // namespace icnr

// ---- Styles and attributes ----------------------------------------------------

const ICnrCtl::Style ICnrCtl::extendedSelection(CCS_EXTENDSEL);
const ICnrCtl::Style ICnrCtl::multipleSelection(CCS_MULTIPLESEL);
const ICnrCtl::Style ICnrCtl::singleSelection(CCS_SINGLESEL);
const ICnrCtl::Style ICnrCtl::autoPosition(CCS_AUTOPOSITION);
const ICnrCtl::Style ICnrCtl::verifyPointers(CCS_VERIFYPOINTERS);
const ICnrCtl::Style ICnrCtl::readOnly(CCS_READONLY);
const ICnrCtl::Style ICnrCtl::classDefaultStyle(0x80000004);

const ICnrCtl::Attribute ICnrCtl::textView(0x01);
const ICnrCtl::Attribute ICnrCtl::nameView(0x02);
const ICnrCtl::Attribute ICnrCtl::iconView(0x04);
const ICnrCtl::Attribute ICnrCtl::detailsView(0x08);
const ICnrCtl::Attribute ICnrCtl::flowedView(0x10);
const ICnrCtl::Attribute ICnrCtl::miniIconsView(0x20);
const ICnrCtl::Attribute ICnrCtl::treeView(0x40);
const ICnrCtl::Attribute ICnrCtl::containerTitle(0x200);
const ICnrCtl::Attribute ICnrCtl::titleSeparator(0x400);
const ICnrCtl::Attribute ICnrCtl::leftTitle(0x800);
const ICnrCtl::Attribute ICnrCtl::rightTitle(0x1000);
const ICnrCtl::Attribute ICnrCtl::centerTitle(0x2000);
const ICnrCtl::Attribute ICnrCtl::ownerDraw(0x4000);
const ICnrCtl::Attribute ICnrCtl::detailsViewTitles(0x8000);
const ICnrCtl::Attribute ICnrCtl::orderedTargetEmphasis(0x10000);
const ICnrCtl::Attribute ICnrCtl::readOnlyTitle(0x80000);
const ICnrCtl::Attribute ICnrCtl::ownerPaintBackground(0x100000);
const ICnrCtl::Attribute ICnrCtl::mixedTargetEmphasis(0x200000);
const ICnrCtl::Attribute ICnrCtl::treeLine(0x400000);
// The value is iconView 0x04, detailsViewTitles 0x8000, orderedTargetEmphasis 0x10000,
// readOnlyTitle 0x80000 and treeLine 0x400000 together. currentDefaultAttribute starts from the
// same number, so the two must be changed together.
const ICnrCtl::Attribute ICnrCtl::classDefaultAttribute(0x498004);

ICnrCtl::Style ICnrCtl::defaultStyle()
{
  return currentDefaultStyle;
}

void ICnrCtl::setDefaultStyle(const Style& style)
{
  currentDefaultStyle = style;
}

ICnrCtl::Attribute ICnrCtl::defaultAttribute()
{
  return currentDefaultAttribute;
}

void ICnrCtl::setDefaultAttribute(const Attribute& attribute)
{
  currentDefaultAttribute = attribute;
}

// Exactly one selection bit stays: single over extended over multiple,
// single when none is given. Records always carry the short header.
unsigned long ICnrCtl::normalisedStyle(unsigned long style)
{
  unsigned long selection = CCS_SINGLESEL;
  if (!(style & CCS_SINGLESEL)) {
    if (style & CCS_EXTENDSEL)
      selection = CCS_EXTENDSEL;
    else if (style & CCS_MULTIPLESEL)
      selection = CCS_MULTIPLESEL;
  }
  // The three selection bits are cleared before the chosen one goes in. A style with both
  // CCS_EXTENDSEL and CCS_MULTIPLESEL keeps only the first; one with none of the three gets
  // CCS_SINGLESEL.
  return (style & ~selectionBits) | selection | CCS_MINIRECORDCORE;
}

// ---- Hidden container -----------------------------------------------------------

void ICnrCtl::initialize()
{
  // A window needs a message queue on its thread, so the queue comes first.
  IThread::current().initializeQW(0);
  containerSet();
  // Below HWND_OBJECT the window does not appear on the screen. It has the CCS_MINIRECORDCORE
  // style that normalisedStyle also gives to created containers, so that the record headers agree.
  const HWND made = WinCreateWindow(HWND_OBJECT, WC_CONTAINER, nullptr, CCS_MINIRECORDCORE, 0, 0, 0,
                                    0, 0, HWND_TOP, 0xFFFF, nullptr, nullptr);
  if (!made)
    ITHROWGUIERROR("WinCreateWindow(WC_CONTAINER-Allocate)", source, "ICnrCtl::initialize()",
                   IExceptionHelper::accessError, IException::recoverable);
  // The length is passed because the bytes of the handle may include zeros, which would end an
  // ordinary text early.
  IThread::current().setVariable(hiddenKey, IString(&made, sizeof made));
  hiddenFallback = made;
}

IWindowHandle ICnrCtl::hiddenContainer()
{
  // Every allocation asks: the thread's own copy answers without reading
  // the named variable.
  const HAB hab = static_cast<HAB>(IThread::current().anchorBlock());
  // A remembered handle is tested before use, since its window may be gone. The order is the
  // thread's copy, then the named variable, then a new window.
  if (hiddenFallback && WinIsWindow(hab, hiddenFallback))
    return hiddenFallback;
  HWND hwnd = storedHidden();
  if (hwnd && WinIsWindow(hab, hwnd))
    return hwnd;
  initialize();
  return storedHidden();
}

unsigned long ICnrCtl::headerSize()
{
  return CNR_RECORDHEADER_SIZE;
}

unsigned long ICnrCtl::recordHeaderSize() const
{
  return headerSize();
}

// ---- Construction ------------------------------------------------------------

ICnrCtl::ICnrCtl(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                 const Style& style, const Attribute& attribute)
    : info(nullptr)
{
  // The creating constructors of every control report a missing parent alike.
  if (!parent)
    IExceptionHelper::assertParameter(
        "pwndParent!=0",
        IEXCEPTION_LOCATION(source, "ICnrCtl::ICnrCtl(unsigned long,IWindow*,IWindow*,"
                                    "const IRectangle&,const Style&,const Attribute&)"));
  hiddenContainer();
  info = std::make_unique<Info>();
  const IWindowHandle made = IWindow::create(
      id, nullptr, normalisedStyle(style.asUnsignedLong()), WC_CONTAINER, parent->handle(),
      owner ? owner->handle() : IWindowHandle(0), initial, nullptr, nullptr,
      IWindow::defaultOrdering());
  startHandlingEventsFor(made);
  construct();
  setDefaultContainer(attribute);
  // Set last: until then cleanUp() returns at once, so a WM_DESTROY during an unfinished
  // construction does not start the clean-up.
  containerFlags |= openFlag;
}

ICnrCtl::ICnrCtl(const IWindowHandle& handle)
{
  hiddenContainer();
  info = std::make_unique<Info>();
  // The window was made elsewhere, so the end of this object must not destroy it. It is still
  // given the default settings below.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(handle);
  construct();
  setDefaultContainer(defaultAttribute());
  containerFlags |= openFlag;
}

ICnrCtl::ICnrCtl(unsigned long id, IWindow* parentDialog)
{
  hiddenContainer();
  info = std::make_unique<Info>();
  setAutoDestroyWindow(false);
  startHandlingEventsFor(id, parentDialog);
  construct();
  setDefaultContainer(defaultAttribute());
  containerFlags |= openFlag;
}

void ICnrCtl::construct()
{
  ICnrDestroyHandler::instance().handleEventsFor(this);
  IResourceLock lock(setLock());
  containerSet().add(this);
}

ICnrCtl::~ICnrCtl()
{
  // The window and the members are still usable here; the base class destructor runs after this
  // body. If WM_DESTROY came earlier, the cleared openFlag makes the call do nothing.
  cleanUp();
}

ICnrCtl& ICnrCtl::setDefaultContainer(const Attribute& attribute)
{
  CNRINFO& record = info->record;
  record.xVertSplitbar = splitBarPosition = -1;
  record.cyLineSpacing = 2;
  info->title() = "  ";
  record.flWindowAttr = static_cast<ULONG>(attribute.asUnsignedLong());
  backgroundBitmap = IBitmapHandle();
  // The two masks differ in bit 0x0040 alone, which is sent only when both origin coordinates are
  // nonzero. A new record is zeroed, so a constructor sends 0x01AD.
  const bool origin = record.ptlOrigin.x != 0 && record.ptlOrigin.y != 0;
  return sendInfo(origin ? 0x01ED : 0x01AD);
}

// ---- Information record ----------------------------------------------------------

ICnrCtl& ICnrCtl::sendInfo(unsigned long mask) const
{
  // The window takes just the fields named in the mask, so older values elsewhere in the cached
  // record are not applied.
  if (!icnr::send(handle(), CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info->record), mask))
    ITHROWGUIERROR("CM_SETCNRINFO", source, "ICnrCtl::setContainerInfo()",
                   IExceptionHelper::accessError, IException::recoverable);
  return const_cast<ICnrCtl&>(*this);
}

CNRINFO& ICnrCtl::cachedInfo() const
{
  // The record as last fetched or set, without asking the window. It suits callers that fill in
  // every field they then send; to change part of a field, such as one attribute bit, start from
  // containerInfo().
  return info->record;
}

CNRINFO* ICnrCtl::containerInfo() const
{
  // The window system answers the title as a pointer; the cached IString
  // keeps its own copy, so it is taken over as a text, not as a pointer.
  CNRINFO answer{};
  if (!icnr::send(handle(), CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&answer), sizeof answer))
    ITHROWGUIERROR("CM_QUERYCNRINFO", source, "ICnrCtl::containerInfo() const",
                   IExceptionHelper::accessError, IException::recoverable);
  IString& title = info->title();
  // Compares addresses, not text: if the window answers with the cached title's own buffer, there
  // is nothing to copy.
  if (answer.pszCnrTitle != static_cast<const char*>(title))
    title = IString(answer.pszCnrTitle);
  // The title's word goes into the answer before the whole record is overwritten. Otherwise the
  // assignment would replace the live IString with the window's pointer, losing its text and
  // leaving a foreign pointer for the IString destructor.
  answer.pszCnrTitle = info->record.pszCnrTitle;
  info->record = answer;
  return &info->record;
}

ICnrCtl& ICnrCtl::setContainerAttributes(unsigned long remove, unsigned long add)
{
  CNRINFO* record = containerInfo();
  // Bits are removed before others are added, so a bit in both masks ends up set.
  // setTitleAlignment relies on this: for a right-hand title it removes 0x3800 and adds 0x1000.
  record->flWindowAttr = static_cast<ULONG>((record->flWindowAttr & ~remove) | add);
  return sendInfo(CMA_FLWINDOWATTR);
}

unsigned long ICnrCtl::containerAttributes() const
{
  return containerInfo()->flWindowAttr;
}

ICnrCtl& ICnrCtl::toggleAttribute(const Attribute& attribute, Boolean on)
{
  const unsigned long bits = attribute.asUnsignedLong();
  return on ? setContainerAttributes(0, bits) : setContainerAttributes(bits, 0);
}

ICnrCtl& ICnrCtl::setTitle(const char* title)
{
  info->title() = title;
  return sendInfo(CMA_PSZCNRTITLE);
}

ICnrCtl& ICnrCtl::setTitle(const IResourceId& titleId)
{
  const IString text = titleId.resourceLibrary().loadString(titleId.id());
  return setTitle(static_cast<const char*>(text));
}

IString ICnrCtl::title() const
{
  // Fetched first, so that a title edited in the window is answered as it now stands.
  containerInfo();
  return info->title();
}

ICnrCtl& ICnrCtl::showTitle(Boolean show)
{
  return toggleAttribute(containerTitle, show);
}

ICnrCtl& ICnrCtl::hideTitle()
{
  return showTitle(false);
}

IBase::Boolean ICnrCtl::isTitleVisible() const
{
  return (containerAttributes() & containerTitle.asUnsignedLong()) != 0;
}

ICnrCtl& ICnrCtl::showTitleSeparator(Boolean show)
{
  toggleAttribute(titleSeparator, show);
  if (IWindow::isVisible())
    refresh();
  return *this;
}

ICnrCtl& ICnrCtl::hideTitleSeparator()
{
  return showTitleSeparator(false);
}

ICnrCtl& ICnrCtl::enableTitleEditing(Boolean enable)
{
  // The attribute means read-only, so the sense is reversed: enabling takes the bit away.
  return toggleAttribute(readOnlyTitle, !enable);
}

ICnrCtl& ICnrCtl::disableTitleEditing()
{
  return enableTitleEditing(false);
}

ICnrCtl& ICnrCtl::setTitleAlignment(TitleAlignment alignment)
{
  const Attribute bits[] = {leftTitle, rightTitle, centerTitle};
  // 0x3800 joins the three alignment bits 0x800, 0x1000 and 0x2000. The array is indexed by the
  // enumeration, so its order must match; a value above center counts as left.
  setContainerAttributes(0x3800, bits[alignment <= center ? alignment : left].asUnsignedLong());
  if (HWND title = WinWindowFromID(handle(), 0x7FF5)) {
    WinInvalidateRect(title, nullptr, FALSE);
    WinUpdateWindow(title);
  }
  return *this;
}

ICnrCtl& ICnrCtl::showDetailsViewTitles(Boolean show)
{
  return toggleAttribute(detailsViewTitles, show);
}

ICnrCtl& ICnrCtl::hideDetailsViewTitles()
{
  return showDetailsViewTitles(false);
}

ICnrCtl& ICnrCtl::enableDrawItem(Boolean enable)
{
  return toggleAttribute(ownerDraw, enable);
}

ICnrCtl& ICnrCtl::disableDrawItem()
{
  return enableDrawItem(false);
}

ICnrCtl& ICnrCtl::enableDrawBackground(Boolean enable)
{
  return toggleAttribute(ownerPaintBackground, enable);
}

ICnrCtl& ICnrCtl::disableDrawBackground()
{
  return enableDrawBackground(false);
}

ICnrCtl& ICnrCtl::setMixedTargetEmphasis()
{
  // Takes out the other emphasis in the same call, so that the two are not set together.
  return setContainerAttributes(orderedTargetEmphasis.asUnsignedLong(),
                                mixedTargetEmphasis.asUnsignedLong());
}

ICnrCtl& ICnrCtl::setOrderedTargetEmphasis()
{
  return setContainerAttributes(mixedTargetEmphasis.asUnsignedLong(),
                                orderedTargetEmphasis.asUnsignedLong());
}

ICnrCtl& ICnrCtl::resetTargetEmphasis()
{
  return setContainerAttributes(
      (mixedTargetEmphasis | orderedTargetEmphasis).asUnsignedLong(), 0);
}

ICnrCtl& ICnrCtl::setSelectionStyle(unsigned long bit)
{
  setStyle((style() & ~selectionBits) | bit);
  return *this;
}

ICnrCtl& ICnrCtl::setSingleSelection()
{
  return setSelectionStyle(CCS_SINGLESEL);
}

ICnrCtl& ICnrCtl::setExtendedSelection()
{
  return setSelectionStyle(CCS_EXTENDSEL);
}

ICnrCtl& ICnrCtl::setMultipleSelection()
{
  return setSelectionStyle(CCS_MULTIPLESEL);
}

ICnrCtl& ICnrCtl::setLineSpacing(long spacing)
{
  containerInfo()->cyLineSpacing = static_cast<short>(spacing);
  return sendInfo(CMA_LINESPACING);
}

long ICnrCtl::lineSpacing() const
{
  return containerInfo()->cyLineSpacing;
}

namespace {

struct AreaColor {
  unsigned long presParam;
  IGUIColor::SysColor fallback;
};

// Areas 1 to 5 by their presentation parameter and default.
AreaColor areaColor(unsigned long area)
{
  static const AreaColor table[] = {
      {PP_BACKGROUNDCOLOR, IGUIColor::windowBackground},
      {PP_FOREGROUNDCOLOR, IGUIColor::windowText},
      {PP_BORDERCOLOR, IGUIColor::windowFrame},
      {PP_HILITEBACKGROUNDCOLOR, IGUIColor::hiliteBackground},
      {PP_HILITEFOREGROUNDCOLOR, IGUIColor::hiliteForeground},
  };
  // Area 3, for instance, picks table[2], the border colour. A number outside 1 to 5 gives
  // presentation parameter 0 and the window background.
  if (area >= 1 && area <= 5)
    return table[area - 1];
  return {0, IGUIColor::windowBackground};
}

}  // namespace

IColor ICnrCtl::color(ColorArea area) const
{
  const AreaColor which = areaColor(area);
  return IWindow::color(which.presParam, IGUIColor(which.fallback));
}

ICnrCtl& ICnrCtl::setColor(ColorArea area, const IColor& color)
{
  IWindow::setColor(areaColor(area).presParam, color);
  return *this;
}

ISize ICnrCtl::calcMinimumSize() const
{
  return ISize(50, 50);
}

// ---- Refresh and caching ----------------------------------------------------------

ICnrCtl& ICnrCtl::enableRefresh(Boolean enable)
{
  // The flag has the negative sense: while the bit is clear, refresh is on.
  containerFlags = enable ? containerFlags & ~refreshOff : containerFlags | refreshOff;
  return *this;
}

ICnrCtl& ICnrCtl::disableRefresh()
{
  return enableRefresh(false);
}

ICnrCtl& ICnrCtl::setRefreshPending(Boolean pending)
{
  containerFlags = pending ? containerFlags | refreshPending : containerFlags & ~refreshPending;
  return *this;
}

ICnrCtl& ICnrCtl::refresh()
{
  const bool visible = IWindow::isVisible();
  // In a visible container updating is off while the records are invalidated and filtered again,
  // so that the steps do not show one by one. A hidden one is not switched, and so is not switched
  // on afterwards.
  if (visible)
    enableUpdate(false);
  icnr::send(handle(), CM_INVALIDATERECORD, 0, 0x00010000u);
  filter(icnr::VisibleOnly());
  if (visible)
    enableUpdate(true);
  const bool details = (containerInfo()->flWindowAttr & detailsView.asUnsignedLong()) != 0;
  // The details view is repainted through its columns, the other views through their records. A
  // null record with a count of 0 in the low half of the last word means every record.
  if (details) {
    if (!icnr::send(handle(), CM_INVALIDATEDETAILFIELDINFO))
      ITHROWGUIERROR("CM_INVALIDATEDETAILFIELDINFO", source, "ICnrCtl::refresh()",
                     IExceptionHelper::accessError, IException::recoverable);
  } else if (!icnr::send(handle(), CM_INVALIDATERECORD, 0, 0x000A0000u)) {
    ITHROWGUIERROR("CM_INVALIDATERECORD", source, "ICnrCtl::refresh()",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  containerFlags &= ~refreshPending;
  return *this;
}

IWindow& ICnrCtl::refresh(Boolean immediate)
{
  // Passed on explicitly, because declaring refresh() without arguments in this class would
  // otherwise hide the base class overloads by name.
  return IWindow::refresh(immediate);
}

IWindow& ICnrCtl::refresh(const IRectangle& area)
{
  return IWindow::refresh(area);
}

ICnrCtl& ICnrCtl::enableCaching(unsigned long delta)
{
  containerInfo()->cDelta = static_cast<ULONG>(delta);
  return sendInfo(CMA_DELTA);
}

ICnrCtl& ICnrCtl::disableCaching()
{
  return enableCaching(0);
}

void ICnrCtl::refreshAll()
{
  for (ICnrCtl* container : icnr::containers())
    icnr::send(container->handle(), CM_INVALIDATERECORD, 0, 0x000A0000u);
}

ICnrCtl* ICnrCtl::containerWithHandle(const IWindowHandle& handle)
{
  // Compares handles one by one under the lock. Null also comes back for a container that
  // cleanUp() has already taken out of the set.
  IResourceLock lock(setLock());
  ContainerSet& set = containerSet();
  ContainerSet::Cursor cursor(set);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
    if (set.elementAt(cursor)->handle() == handle)
      return set.elementAt(cursor);
  }
  return nullptr;
}

ICnrCtl::ContainerSet ICnrCtl::allContainers()
{
  IResourceLock lock(setLock());
  return ContainerSet(containerSet());
}

unsigned long ICnrCtl::containerCount()
{
  IResourceLock lock(setLock());
  return containerSet().numberOfElements();
}

void ICnrCtl::refreshPendingContainers()
{
  for (ICnrCtl* container : icnr::containers()) {
    // A container that is hidden or has refresh off keeps its pending mark for a later call.
    if (container->IWindow::isVisible() && container->isRefreshOn() &&
        container->isRefreshPending()) {
      container->setRefreshPending(false);
      container->refresh();
    }
  }
}

// ---- In-place editing --------------------------------------------------------------

ICnrCtl& ICnrCtl::openEdit(FIELDINFO* field, MINIRECORDCORE* record, unsigned long id,
                           const char* signature)
{
  // The null pointers tell what is edited: neither record nor field for the container title, a
  // field alone for a column heading, a record alone for an object without a column. The other
  // fields stay zero.
  CNREDITDATA block{};
  block.cb = sizeof block;
  block.hwndCnr = handle();
  block.pRecord = record;
  block.pFieldInfo = field;
  block.id = static_cast<ULONG>(id);
  if (!icnr::send(handle(), CM_OPENEDIT, reinterpret_cast<MPARAM>(&block)))
    ITHROWGUIERROR("CM_OPENEDIT", source, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}

ICnrCtl& ICnrCtl::editContainerTitle()
{
  return openEdit(nullptr, nullptr, CNRID_TITLE, "ICnrCtl::editContainerTitle()");
}

// The column goes in as the edit column first: a handler's beginEdit may
// read it. An open refused (or an exception through it) leaves the edit
// column as the edit open then has it: that edit's column while it stays
// open, none when no edit is, and an edit begun meanwhile has set its own.
// So does an open that has not begun when it returns (asked for as another
// edit ended): its beginEdit sets its column, and should it end before it
// began, no edit column is left behind.
ICnrCtl& ICnrCtl::openColumnEdit(IContainerColumn* column, MINIRECORDCORE* record, unsigned long id,
                                 const char* signature)
{
  // Both are noted before the message goes out, because opening can end the present edit and
  // change them. The window is remembered by handle value, as the object behind the pointer may be
  // gone afterwards.
  IContainerColumn* const before = currentEditColumn;
  const unsigned long openWindow = currentEditWindow ? currentEditWindow->handle().handleValue() : 0;
  setEditColumn(column);
  try {
    openEdit(column ? column->fieldInfo() : nullptr, record, id, signature);
  } catch (...) {
    // Say column A is being edited and an edit of B is refused. If the same window is still open,
    // A is put back; if none is open, there is no edit column; if another one is, the edit that
    // began has set its own.
    if (!currentEditWindow)
      setEditColumn(nullptr);
    else if (currentEditWindow->handle().handleValue() == openWindow)
      setEditColumn(before);
    throw;
  }
  if (!currentEditWindow)
    setEditColumn(nullptr);
  return *this;
}

ICnrCtl& ICnrCtl::editColumnTitle(IContainerColumn* column)
{
  IASSERTPARM(column!=0, source, "ICnrCtl::editColumnTitle(IContainerColumn*)");
  return openColumnEdit(column, nullptr, isColumnRight(column) ? CNRID_RIGHTHEADING : CNRID_LEFTHEADING,
                        "ICnrCtl::editColumnTitle(IContainerColumn*)");
}

ICnrCtl& ICnrCtl::editObject(ICnrObj* object, IContainerColumn* column)
{
  IASSERTPARM(object!=0, source, "ICnrCtl::editObject(ICnrObj*,IContainerColumn*)");
  unsigned long id = this->id();
  if (column) {
    // Left: among the columns up to and including the split column (all
    // of them when there is none).
    id = CNRID_RIGHTDETAILS;
    const IContainerColumn* split = splitColumn();
    // With A, B, C split after B, the walk stops behind B: A and B are found and count as left,
    // while C is not reached and keeps CNRID_RIGHTDETAILS.
    for (IContainerColumn* each = this->column(nullptr, CMA_FIRST); each;
         each = each == split ? nullptr : this->column(each, CMA_NEXT)) {
      if (each == column) {
        id = CNRID_LEFTDETAILS;
        break;
      }
    }
  }
  return openColumnEdit(column, object->record(), id, "ICnrCtl::editObject(ICnrObj*,IContainerColumn*)");
}

ICnrCtl& ICnrCtl::closeEdit()
{
  // With no edit open nothing is sent and nothing raised, so cleanUp() need not ask first.
  if (currentEditWindow && !icnr::send(handle(), CM_CLOSEEDIT))
    ITHROWGUIERROR("CM_CLOSEEDIT", source, "ICnrCtl::closeEdit()", IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}

ICnrCtl& ICnrCtl::setEditWindow(IWindow* window)
{
  // This and the two setters below only note what is being edited and send no message.
  // openColumnEdit takes a null window here as the sign that no edit is open.
  currentEditWindow = window;
  return *this;
}

ICnrCtl& ICnrCtl::setEditColumn(IContainerColumn* column)
{
  currentEditColumn = column;
  return *this;
}

ICnrCtl& ICnrCtl::setEditObject(ICnrObj* object)
{
  currentEditObject = object;
  return *this;
}

// ---- Close-time clean-up -----------------------------------------------------------

ICnrCtl& ICnrCtl::setDeleteObjectsOnClose(Boolean deleteObjects)
{
  containerFlags = deleteObjects ? containerFlags | deleteObjectsOnClose
                                 : containerFlags & ~deleteObjectsOnClose;
  return *this;
}

ICnrCtl& ICnrCtl::setDeleteColumnsOnClose(Boolean deleteColumns)
{
  containerFlags = deleteColumns ? containerFlags | deleteColumnsOnClose
                                 : containerFlags & ~deleteColumnsOnClose;
  return *this;
}

void ICnrCtl::stopDestroyHandler(ICnrCtl* container)
{
  // From here on the window's destruction no longer leads to cleanUp(); the destructor still does.
  ICnrDestroyHandler::instance().stopHandlingEventsFor(container);
}

// The edit ends with its notifications while the container can still take
// the text; on the way out a failure is written to the trace, not raised.
void ICnrCtl::closeOpenEdit()
{
  // An IException passing through here would keep cleanUp() from removing the objects and columns.
  try {
    closeEdit();
  } catch (const IException& failure) {
    ITrace::write(IString("ICnrCtl: an in-place edit did not end at close: ") + failure.text());
  }
}

// Once, by whichever comes first: the window's destruction or the object's.
void ICnrCtl::cleanUp()
{
  if (!(containerFlags & openFlag))
    return;
  // Cleared before the work starts, because the steps below send messages that may lead back here.
  containerFlags &= ~openFlag;
  // Without a window there is nothing to send messages to, and only the entry in the set is left
  // to remove.
  if (IWindow::isValid()) {
    hide();
    disableRefresh();
    // The edit ends before objects and columns go, as it may refer to both.
    closeOpenEdit();
    if (containerFlags & deleteObjectsOnClose) {
      ObjectCursor objects(*this);
      // Goes to the last object on each round, since the one before was removed. An object that
      // another container still holds has a count of at least 1 after the removal and is not
      // deleted.
      while (objects.setToLast()) {
        ICnrObj* object = objects.current();
        removeObject(object, false);
        if (object->containerCount() == 0)
          delete object;
      }
    } else {
      removeAllObjects();
    }
    removeAllColumnsOnClose();
  }
  // Taken only now, so that the messages sent above do not run under the lock.
  IResourceLock lock(setLock());
  containerSet().removeElementWithKey(this);
}

// ---- The destroy handler -------------------------------------------------------------

ICnrDestroyHandler& ICnrDestroyHandler::instance()
{
  static auto* handler = new ICnrDestroyHandler;  // never freed: containers of any thread
  return *handler;
}

ICnrDestroyHandler& ICnrDestroyHandler::handleEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrDestroyHandler::handleEventsFor(ICnrCtl*)");
  // Names the base class explicitly, because this class's own IWindow* overloads below do nothing.
  // Through those, the handler cannot be attached to a window that was not passed as a container.
  IHandler::handleEventsFor(static_cast<IWindow*>(container));
  return *this;
}

ICnrDestroyHandler& ICnrDestroyHandler::stopHandlingEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrDestroyHandler::stopHandlingEventsFor(ICnrCtl*)");
  IHandler::stopHandlingEventsFor(static_cast<IWindow*>(container));
  return *this;
}

IHandler& ICnrDestroyHandler::handleEventsFor(IWindow*)
{
  return *this;
}

IHandler& ICnrDestroyHandler::stopHandlingEventsFor(IWindow*)
{
  return *this;
}

IBase::Boolean ICnrDestroyHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() == WM_DESTROY) {
    // WM_DESTROY arrives while the window still exists, so cleanUp() can still send to it. The
    // lookup gives null once the object has left the set.
    if (ICnrCtl* container = ICnrCtl::containerWithHandle(event.handle()))
      container->cleanUp();
  }
  // False leaves the event to the other handlers and the default processing.
  return false;
}
