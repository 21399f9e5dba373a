// Details-view columns: the field description a column owns, its heading,
// its styles, and the readers of an object's word in the column.
#include "icnrint.hpp"

#include <icnrcol.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <ireslib.hpp>
#include <itrace.hpp>

#include <cstring>

namespace {

// Wraps one FIELDINFO, allocated and freed through the hidden container, as a column object that
// can exist before and after it belongs to a container. Setters for styles, width and offset write
// straight into that structure and end in invalidate(), which tells the owning container, if any,
// that the description changed. Heading text lives in a buffer owned by the column, with the
// structure merely pointing at it. The data readers go the other way: dataAddress() checks the
// column and the object, adds the stored offset to the object's record, and the caller copies out
// a value of its own type.
constexpr const char* source = "icnrcol";

// Process-wide and changeable, with no lock around them. They start at the same values as
// classDefaultHeadingStyle and classDefaultDataStyle below, which repeat the numbers, so a change
// to one pair needs the same change to the other.
IContainerColumn::HeadingStyle currentHeadingStyle(0x10811);
IContainerColumn::DataStyle currentDataStyle(0x8811);

// CFA_INVISIBLE shares the low byte with the alignment bits. If setAlignment() did not keep it,
// aligning the data of a hidden column would make the column visible.
constexpr std::uint32_t alignmentKept = CFA_INVISIBLE | 0x80u;  // the low byte's bits an alignment keeps

// A data offset that names the record's own text or icon.
bool isRecordFieldOffset(std::uint32_t offset)
{
  // Both constants are cut to 32 bits because FIELDINFO holds the offset in 32 bits. A negative
  // offset such as -256 is stored as 0xFFFFFF00 and would not equal its wider signed form.
  return offset == static_cast<std::uint32_t>(ICnrObj::iconTextOffset) ||
         offset == static_cast<std::uint32_t>(ICnrObj::iconOffset);
}

std::unique_ptr<char[]> copyOf(const char* text)
{
  const size_t length = std::strlen(text);
  // One byte more than the length, so that the memcpy below also carries the terminating zero.
  auto buffer = std::make_unique<char[]>(length + 1);
  std::memcpy(buffer.get(), text, length + 1);
  return buffer;
}

}  // namespace

// ---- Styles ---------------------------------------------------------------------

const IContainerColumn::Style IContainerColumn::left(CFA_LEFT);
const IContainerColumn::Style IContainerColumn::right(CFA_RIGHT);
const IContainerColumn::Style IContainerColumn::centered(CFA_CENTER);
const IContainerColumn::Style IContainerColumn::top(CFA_TOP);
const IContainerColumn::Style IContainerColumn::verticallyCentered(CFA_VCENTER);
const IContainerColumn::Style IContainerColumn::bottom(CFA_BOTTOM);
const IContainerColumn::Style IContainerColumn::invisible(CFA_INVISIBLE);
const IContainerColumn::Style IContainerColumn::icon(CFA_BITMAPORICON);
const IContainerColumn::Style IContainerColumn::verticalSeparator(CFA_SEPARATOR);
const IContainerColumn::Style IContainerColumn::horizontalSeparator(CFA_HORZSEPARATOR);
const IContainerColumn::Style IContainerColumn::string(CFA_STRING);
const IContainerColumn::Style IContainerColumn::ownerDrawn(CFA_OWNER);
const IContainerColumn::Style IContainerColumn::date(CFA_DATE);
const IContainerColumn::Style IContainerColumn::time(CFA_TIME);
const IContainerColumn::Style IContainerColumn::readOnlyData(CFA_FIREADONLY);
const IContainerColumn::Style IContainerColumn::readOnlyHeading(CFA_FITITLEREADONLY);
const IContainerColumn::Style IContainerColumn::number(CFA_ULONG);
const IContainerColumn::HeadingStyle IContainerColumn::classDefaultHeadingStyle(0x10811);
const IContainerColumn::DataStyle IContainerColumn::classDefaultDataStyle(0x8811);

IContainerColumn::HeadingStyle IContainerColumn::defaultHeadingStyle()
{
  return currentHeadingStyle;
}

void IContainerColumn::setDefaultHeadingStyle(const HeadingStyle& style)
{
  currentHeadingStyle = style;
}

IContainerColumn::DataStyle IContainerColumn::defaultDataStyle()
{
  return currentDataStyle;
}

void IContainerColumn::setDefaultDataStyle(const DataStyle& style)
{
  currentDataStyle = style;
}

// ---- Offsets ----------------------------------------------------------------------

// In a container the word lies after the record's header; the record's own
// text and icon lie 256 bytes above their special offsets.
std::uint32_t IContainerColumn::recordRelative(std::uint32_t offset, std::uint32_t headerSize)
{
  // An ordinary offset of 12 with a 64-byte header becomes 76. For the special offsets the
  // addition wraps around in 32 bits, which turns a small negative number into a position inside
  // the header.
  return isRecordFieldOffset(offset) ? offset + 256u : offset + headerSize;
}

std::uint32_t IContainerColumn::objectRelative(std::uint32_t offset, std::uint32_t headerSize)
{
  // Undoes recordRelative(), telling the two cases apart by size alone: 76 with a 64-byte header
  // gives 12 again, while 20 lies inside the header and gives 20 - 256, wrapped to 0xFFFFFF14.
  // This holds as long as the record's own text and icon lie below headerSize and headerSize is
  // the one used for the forward step.
  return offset >= headerSize ? offset - headerSize : offset - 256u;
}

// ---- Construction ------------------------------------------------------------------

void IContainerColumn::allocate(unsigned long offset, unsigned long headingStyle, unsigned long dataStyle)
{
  // Asks for one description. The hidden container serves here because a column can be constructed
  // before it has a container of its own.
  field = reinterpret_cast<FIELDINFO*>(icnr::send(ICnrCtl::hiddenContainer(), CM_ALLOCDETAILFIELDINFO, 1));
  if (!field)
    ITHROWGUIERROR("CM_ALLOCDETAILFIELDINFO", source,
                   "IContainerColumn::IContainerColumn(unsigned long,const HeadingStyle&,const DataStyle&)",
                   IExceptionHelper::accessError, IException::recoverable);
  field->cb = sizeof(FIELDINFO);
  field->offStruct = static_cast<std::uint32_t>(offset);
  field->pNextFieldInfo = nullptr;
  field->flTitle = static_cast<std::uint32_t>(headingStyle);
  field->flData = static_cast<std::uint32_t>(dataStyle);
  field->pTitleData = nullptr;
  field->cxWidth = 0;
  // The way back from the description to its column object; the copy constructor has to set it
  // again for the same reason.
  field->pUserData = this;
}

IContainerColumn::IContainerColumn(unsigned long dataOffset, const HeadingStyle& headingStyle,
                                   const DataStyle& dataStyle)
{
  allocate(dataOffset, headingStyle.asUnsignedLong(), dataStyle.asUnsignedLong());
}

IContainerColumn::IContainerColumn(DataSource source, const HeadingStyle& headingStyle,
                                   const DataStyle& dataStyle)
{
  unsigned long data = dataStyle.asUnsignedLong();
  // Stays in force when the source is neither of the two tested below; the style is then passed on
  // unchanged as well.
  long offset = -256;
  if (source == iconSource) {
    offset = ICnrObj::iconOffset;
    // The kind bits are forced to match the source, whatever style the caller gave. dataAsIcon()
    // and dataAsString() test these bits and would otherwise refuse the column.
    data = (data & ~static_cast<unsigned long>(CFA_STRING)) | CFA_BITMAPORICON;
  } else if (source == iconTextSource) {
    offset = ICnrObj::iconTextOffset;
    data = (data & ~static_cast<unsigned long>(CFA_BITMAPORICON)) | CFA_STRING;
  }
  allocate(static_cast<unsigned long>(offset), headingStyle.asUnsignedLong(), data);
}

IContainerColumn::IContainerColumn(const IContainerColumn& other) : IVBase(other)
{
  // Gets a description of the copy's own first, as the assignment below copies into it. That
  // assignment also brings over the other column's list link and back pointer, which must be
  // replaced at once: the link would chain the copy into a foreign list, and the back pointer
  // would name the wrong column.
  allocate(0, 0, 0);
  *field = *other.field;
  field->pNextFieldInfo = nullptr;
  field->pUserData = this;
  // A column in a container holds an offset counted from the record's start. The copy goes back to
  // the form a newly constructed column has, so that adding it to a container does not count the
  // header twice.
  if (other.owningContainer)
    field->offStruct = objectRelative(field->offStruct,
                                      static_cast<std::uint32_t>(other.owningContainer->recordHeaderSize()));
  // Text owned by the other column is duplicated, since a shared pointer would dangle once that
  // column changes its heading or dies. Any other title value, such as an icon handle, has already
  // been copied as it stands.
  if (other.headingTextBuffer && other.field->pTitleData == other.headingTextBuffer.get()) {
    headingTextBuffer = copyOf(other.headingTextBuffer.get());
    field->pTitleData = headingTextBuffer.get();
  }
}

IContainerColumn::~IContainerColumn()
{
  freeHeadingText();
  // Must come before the description is freed, because the container may still have it among its
  // columns. A container without openFlag is not called.
  if (owningContainer && (owningContainer->containerFlags & ICnrCtl::openFlag))
    owningContainer->forgetColumn(this);
  try {
    // The message takes an array of description pointers and a count, so a local pointer serves as
    // an array of one.
    FIELDINFO* const description = field;
    icnr::send(ICnrCtl::hiddenContainer(), CM_FREEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&description), 1);
  } catch (const IException&) {
    // An exception must not leave a destructor, so a failed release is only traced.
    ITrace::write("IContainerColumn::~IContainerColumn(): no hidden container to free the field description");
  }
}

// ---- Heading --------------------------------------------------------------------

void IContainerColumn::freeHeadingText()
{
  // The title pointer is cleared only if it refers to this buffer; an icon handle stored in the
  // same field is left alone.
  if (headingTextBuffer && field->pTitleData == headingTextBuffer.get())
    field->pTitleData = nullptr;
  headingTextBuffer.reset();
}

IContainerColumn& IContainerColumn::setHeadingText(const char* text)
{
  // Copied before the old buffer is released, so the argument may point into the current heading,
  // and a failed allocation leaves that heading intact. Null counts as empty text.
  auto copy = copyOf(text ? text : "");
  freeHeadingText();
  headingTextBuffer = std::move(copy);
  field->pTitleData = headingTextBuffer.get();
  // pTitleData holds either a text pointer or an icon handle, and these two bits say which, so
  // they change together with it.
  field->flTitle = (field->flTitle & ~CFA_BITMAPORICON) | CFA_STRING;
  return invalidate();
}

IContainerColumn& IContainerColumn::setHeadingText(const IResourceId& textId)
{
  const IString text = textId.resourceLibrary().loadString(textId.id());
  // setHeadingText() makes its own copy, so the local string may end with this call.
  return setHeadingText(static_cast<const char*>(text));
}

IContainerColumn& IContainerColumn::setHeadingIcon(const IPointerHandle& icon)
{
  // Kept in the column as well as in the description: headingIcon() answers from this member, and
  // setting a text later does not clear it. isHeadingIcon() tells whether the heading is an icon
  // at present.
  headingIconHandle = icon;
  freeHeadingText();
  field->flTitle = (field->flTitle & ~CFA_STRING) | CFA_BITMAPORICON;
  // The handle's value itself is stored in the pointer field; it is not an address and must not be
  // dereferenced or freed.
  field->pTitleData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(icon.handleValue()));
  return invalidate();
}

IContainerColumn& IContainerColumn::setHeadingIcon(const IResourceId& iconId)
{
  if (iconId.id() == 0) {
    headingIconHandle = IPointerHandle();
    return *this;
  }
  return setHeadingIcon(iconId.resourceLibrary().loadIcon(iconId.id(), true));
}

IContainerColumn& IContainerColumn::setHeadingIcon(unsigned long iconId)
{
  return setHeadingIcon(IResourceId(iconId, IApplication::current().userResourceLibrary()));
}

IString IContainerColumn::headingText() const
{
  // Answers only with text this column owns. With an icon heading, or after setHeadingAttributes()
  // has dropped CFA_STRING, the result is an empty string.
  if ((field->flTitle & CFA_STRING) && headingTextBuffer && field->pTitleData == headingTextBuffer.get())
    return IString(headingTextBuffer.get());
  return IString();
}

IPointerHandle IContainerColumn::headingIcon() const
{
  return headingIconHandle;
}

// ---- Attributes -----------------------------------------------------------------

IContainerColumn& IContainerColumn::setFlags(std::uint32_t& word, unsigned long remove, unsigned long add)
{
  // Removal comes first, so a bit named in both masks ends up set. The word is a reference into
  // the description, and the change is already made when invalidate() runs.
  word = static_cast<std::uint32_t>((word & ~remove) | add);
  return invalidate();
}

IContainerColumn& IContainerColumn::enableHeadingEditing(Boolean enable)
{
  // The flag means read-only, so enabling removes it and disabling adds it.
  return enable ? setFlags(field->flTitle, CFA_FITITLEREADONLY, 0)
                : setFlags(field->flTitle, 0, CFA_FITITLEREADONLY);
}

IContainerColumn& IContainerColumn::disableHeadingEditing()
{
  return enableHeadingEditing(false);
}

IContainerColumn& IContainerColumn::enableDataEditing(Boolean enable)
{
  return enable ? setFlags(field->flData, CFA_FIREADONLY, 0) : setFlags(field->flData, 0, CFA_FIREADONLY);
}

IContainerColumn& IContainerColumn::disableDataEditing()
{
  return enableDataEditing(false);
}

IContainerColumn& IContainerColumn::show(Boolean show)
{
  // Visibility is kept in the data word alone; the heading word is not touched.
  return show ? setFlags(field->flData, CFA_INVISIBLE, 0) : setFlags(field->flData, 0, CFA_INVISIBLE);
}

IContainerColumn& IContainerColumn::hide()
{
  return show(false);
}

IContainerColumn& IContainerColumn::showSeparators(const DataStyle& separators)
{
  // Replaces the pair: naming only the vertical separator also takes away the horizontal one. The
  // mask keeps other bits of the argument out of the data word.
  return setFlags(field->flData, CFA_SEPARATOR | CFA_HORZSEPARATOR,
                  separators.asUnsignedLong() & (CFA_SEPARATOR | CFA_HORZSEPARATOR));
}

IContainerColumn& IContainerColumn::hideSeparators(const DataStyle& separators)
{
  // Unlike showSeparators(), this leaves a separator that is not named as it was.
  return setFlags(field->flData, separators.asUnsignedLong() & (CFA_SEPARATOR | CFA_HORZSEPARATOR), 0);
}

IContainerColumn& IContainerColumn::setAlignment(std::uint32_t& word, VerticalAlignment vertical,
                                                 HorizontalAlignment horizontal)
{
  // Indexed by the enumerators, so the order here must follow theirs: top, bottom, centre, and
  // below left, right, centre.
  static const std::uint32_t verticalBits[] = {CFA_TOP, CFA_BOTTOM, CFA_VCENTER};
  static const std::uint32_t horizontalBits[] = {CFA_LEFT, CFA_RIGHT, CFA_CENTER};
  std::uint32_t bits = 0;
  // A value outside the range adds no bit, yet the old alignment is still cleared. The alignment
  // then reads back as centred vertically and left horizontally, the fallbacks of verticalOf() and
  // horizontalOf().
  if (vertical >= alignTop && vertical <= alignVerticalCenter)
    bits |= verticalBits[vertical];
  if (horizontal >= alignLeft && horizontal <= alignCenter)
    bits |= horizontalBits[horizontal];
  return setFlags(word, 0xFFu & ~alignmentKept, bits);
}

IContainerColumn& IContainerColumn::setDataAlignment(VerticalAlignment vertical, HorizontalAlignment horizontal)
{
  return setAlignment(field->flData, vertical, horizontal);
}

IContainerColumn& IContainerColumn::setHeadingAlignment(VerticalAlignment vertical,
                                                        HorizontalAlignment horizontal)
{
  return setAlignment(field->flTitle, vertical, horizontal);
}

IContainerColumn& IContainerColumn::setDisplayWidth(unsigned long width)
{
  // Zero stands for no fixed width; displayWidth() then asks the container.
  field->cxWidth = static_cast<std::uint32_t>(width);
  return invalidate();
}

unsigned long IContainerColumn::displayWidth()
{
  // A width set explicitly wins. Otherwise the container reports the one it uses, and 0 is
  // returned when there is no container or it answers -1 for failure.
  if (field->cxWidth)
    return field->cxWidth;
  if (!owningContainer)
    return 0;
  const MRESULT width = icnr::send(owningContainer->handle(), CM_QUERYDETAILFIELDINFO,
                                   reinterpret_cast<MPARAM>(field), CMA_COLUMNWIDTH);
  return width == static_cast<MRESULT>(-1) ? 0 : static_cast<std::uint32_t>(width);
}

IContainerColumn& IContainerColumn::setHeadingAttributes(unsigned long attributes)
{
  // Removing all bits first makes this a replacement of the whole word, alignment and kind bits
  // included. pTitleData stays as it is, so the new kind bits must agree with what it holds.
  return setFlags(field->flTitle, 0xFFFFFFFFu, attributes);
}

IContainerColumn& IContainerColumn::setDataAttributes(unsigned long attributes)
{
  return setFlags(field->flData, 0xFFFFFFFFu, attributes);
}

unsigned long IContainerColumn::headingAttributes() const
{
  return field->flTitle;
}

unsigned long IContainerColumn::dataAttributes() const
{
  return field->flData;
}

namespace {

IContainerColumn::HorizontalAlignment horizontalOf(std::uint32_t word)
{
  // When several bits are set, right wins over centre; with neither, the answer is left.
  if (word & CFA_RIGHT)
    return IContainerColumn::alignRight;
  return (word & CFA_CENTER) ? IContainerColumn::alignCenter : IContainerColumn::alignLeft;
}

IContainerColumn::VerticalAlignment verticalOf(std::uint32_t word)
{
  // Top wins over bottom, and a word with no vertical bit at all counts as centred.
  if (word & CFA_TOP)
    return IContainerColumn::alignTop;
  return (word & CFA_BOTTOM) ? IContainerColumn::alignBottom : IContainerColumn::alignVerticalCenter;
}

}  // namespace

IContainerColumn::HorizontalAlignment IContainerColumn::headingHorizontalAlignment() const
{
  return horizontalOf(field->flTitle);
}

IContainerColumn::HorizontalAlignment IContainerColumn::dataHorizontalAlignment() const
{
  return horizontalOf(field->flData);
}

IContainerColumn::VerticalAlignment IContainerColumn::headingVerticalAlignment() const
{
  return verticalOf(field->flTitle);
}

IContainerColumn::VerticalAlignment IContainerColumn::dataVerticalAlignment() const
{
  return verticalOf(field->flData);
}

IBase::Boolean IContainerColumn::isVisible() const
{
  return (field->flData & CFA_INVISIBLE) == 0;
}

IBase::Boolean IContainerColumn::hasVerticalSeparator() const
{
  return (field->flData & CFA_SEPARATOR) != 0;
}

IBase::Boolean IContainerColumn::hasHorizontalSeparator() const
{
  return (field->flData & CFA_HORZSEPARATOR) != 0;
}

IBase::Boolean IContainerColumn::isDataReadOnly() const
{
  return (field->flData & CFA_FIREADONLY) != 0;
}

IBase::Boolean IContainerColumn::isIconData() const
{
  return (field->flData & CFA_BITMAPORICON) != 0;
}

IBase::Boolean IContainerColumn::isStringData() const
{
  return (field->flData & CFA_STRING) != 0;
}

IBase::Boolean IContainerColumn::isNumberData() const
{
  return (field->flData & CFA_ULONG) != 0;
}

IBase::Boolean IContainerColumn::isDateData() const
{
  return (field->flData & CFA_DATE) != 0;
}

IBase::Boolean IContainerColumn::isTimeData() const
{
  return (field->flData & CFA_TIME) != 0;
}

IBase::Boolean IContainerColumn::isHeadingIcon() const
{
  return (field->flTitle & CFA_BITMAPORICON) != 0;
}

IBase::Boolean IContainerColumn::isHeadingString() const
{
  return (field->flTitle & CFA_STRING) != 0;
}

IBase::Boolean IContainerColumn::isHeadingReadOnly() const
{
  return (field->flTitle & CFA_FITITLEREADONLY) != 0;
}

IContainerColumn& IContainerColumn::setDataOffset(unsigned long offset)
{
  // Stored as given, with no header size added. For a column in a container the readers count this
  // offset from the start of the record.
  field->offStruct = static_cast<std::uint32_t>(offset);
  return invalidate();
}

unsigned long IContainerColumn::dataOffset() const
{
  // The form depends on the column's state: relative to the object before it is in a container,
  // relative to the record while it is in one.
  return field->offStruct;
}

IContainerColumn& IContainerColumn::invalidate()
{
  // Without a container there is nothing to notify, so a column can be set up completely before it
  // is added. When the container refuses, the exception comes after the description has changed,
  // and the change is not undone.
  if (owningContainer && !icnr::send(owningContainer->handle(), CM_INVALIDATEDETAILFIELDINFO))
    ITHROWGUIERROR("CM_INVALIDATEDETAILFIELDINFO", source, "IContainerColumn::invalidate()",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

// ---- Data ---------------------------------------------------------------------------

// The address of the object's word, after the checks every reader makes:
// the column in a container, an object, the kind (0: any), and the
// container holding the object.
const char* IContainerColumn::dataAddress(const ICnrObj* object, unsigned long kind,
                                          const char* assertion, const char* signature) const
{
  // One assertion text covers all three conditions. The lines below dereference both pointers, so
  // they rely on assertParameter() leaving by an exception.
  if (!owningContainer || !object || (kind && !(field->flData & kind)))
    IExceptionHelper::assertParameter(assertion, IEXCEPTION_LOCATION(source, signature));
  if (!owningContainer->containsObject(object))
    IExceptionHelper::assertParameter("container()->containsObject(object)",
                                      IEXCEPTION_LOCATION(source, signature));
  return reinterpret_cast<const char*>(object->record()) + field->offStruct;
}

IString IContainerColumn::dataAsString(const ICnrObj* object) const
{
  const char* text;
  // The word in the object is a pointer to the text, not the characters themselves. Here and in
  // the readers below, memcpy fetches the value without requiring the offset to be aligned for its
  // type.
  std::memcpy(&text,
              dataAddress(object, CFA_STRING, "container() != 0 && object !=0 && (dataAttributes() & string)",
                          "IContainerColumn::dataAsString(const ICnrObj*) const"),
              sizeof text);
  return IString(text);
}

unsigned long IContainerColumn::dataAsNumber(const ICnrObj* object) const
{
  ULONG number;
  // Kind 0 skips the style test, so this reader accepts a column of any kind and returns the raw
  // word as a number.
  std::memcpy(&number,
              dataAddress(object, 0, "container() != 0 && object !=0",
                          "IContainerColumn::dataAsNumber(const ICnrObj*) const"),
              sizeof number);
  return number;
}

IPointerHandle IContainerColumn::dataAsIcon(const ICnrObj* object) const
{
  HPOINTER handle;
  std::memcpy(&handle,
              dataAddress(object, CFA_BITMAPORICON, "container() != 0 && object !=0 && (dataAttributes() & icon)",
                          "IContainerColumn::dataAsIcon(const ICnrObj*) const"),
              sizeof handle);
  return IPointerHandle(handle);
}

IDate IContainerColumn::dataAsDate(const ICnrObj* object) const
{
  CDATE date;
  std::memcpy(&date,
              dataAddress(object, CFA_DATE, "container() != 0 && object !=0 && (dataAttributes() & date)",
                          "IContainerColumn::dataAsDate(const ICnrObj*) const"),
              sizeof date);
  // A month outside 1 to 12, as in a date left all zero, yields today's date. Day and year are
  // passed on without a check here.
  if (date.month < 1 || date.month > 12)
    return IDate::today();
  return IDate(static_cast<IDate::Month>(date.month), date.day, date.year);
}

ITime IContainerColumn::dataAsTime(const ICnrObj* object) const
{
  CTIME time;
  std::memcpy(&time,
              dataAddress(object, CFA_TIME, "container() != 0 && object !=0 && (dataAttributes() & time)",
                          "IContainerColumn::dataAsTime(const ICnrObj*) const"),
              sizeof time);
  // Built from seconds since midnight and wrapped at one day: 23:59:59 gives 86399, 24:00:00 gives
  // 0, and 25:10:00 gives 90600 - 86400 = 4200, which is 1:10.
  return ITime(((time.hours * 60L + time.minutes) * 60L + time.seconds) % 86400L);
}
