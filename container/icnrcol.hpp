// icnrcol.hpp: IContainerColumn, one column of a container's details view.
//
// A column owns a field description of the window system's container,
// allocated from the calling thread's hidden container: which word of
// each record it shows (the data offset), how (the data style) and under
// which heading (a text or an icon). The application gives the offset of
// the column's word inside its ICnrObj-derived object, or one of the two
// offsets ICnrObj::iconTextOffset and ICnrObj::iconOffset that name the
// record's own text and icon. While the column is in a container the
// stored offset is relative to the record; it is given back as it was when
// the column leaves the container.
//
// A column is in at most one container at a time. Deleting it removes it
// from its container; a container deletes its columns on closing only when
// told to (ICnrCtl::setDeleteColumnsOnClose), and otherwise lets them go
// with their offsets restored.
#ifndef ICNRCOL_HPP
#define ICNRCOL_HPP

#include <ibase.hpp>
#include <idate.hpp>
#include <ireshdl.hpp>
#include <istring.hpp>
#include <itime.hpp>

#include <cstdint>
#include <memory>

class ICnrCtl;
class ICnrObj;
class IResourceId;
struct FIELDINFO;

class IContainerColumn : public IVBase {
public:
  // Heading and data styles share their bits.
  class Style {
  public:
    constexpr explicit Style(unsigned long value = 0) : word(static_cast<std::uint32_t>(value)) {}
    constexpr unsigned long asUnsignedLong() const { return word; }
    constexpr Style operator|(const Style& other) const { return Style(word | other.word); }
    constexpr Style operator|(unsigned long other) const { return Style(word | other); }

  private:
    std::uint32_t word;
  };
  using HeadingStyle = Style;
  using DataStyle = Style;
  // number shows the object's word as an unsigned 32-bit whole number in
  // decimal: no sign, no fraction. Show other numbers as text, through a
  // string column of an IString member.
  static const Style left, right, centered, top, verticallyCentered, bottom, invisible, icon,
      verticalSeparator, horizontalSeparator, string, ownerDrawn, date, time, readOnlyData,
      readOnlyHeading, number;
  static const HeadingStyle classDefaultHeadingStyle;  // left, vertically centred, text, read-only
  static const DataStyle classDefaultDataStyle;        // left, vertically centred, text, read-only
  static HeadingStyle defaultHeadingStyle();
  static void setDefaultHeadingStyle(const HeadingStyle& style);
  static DataStyle defaultDataStyle();
  static void setDefaultDataStyle(const DataStyle& style);

  // The record's own fields as a column's data.
  enum DataSource { iconSource = 0, iconTextSource = 1 };
  enum VerticalAlignment { alignTop = 0, alignBottom = 1, alignVerticalCenter = 2 };
  enum HorizontalAlignment { alignLeft = 0, alignRight = 1, alignCenter = 2 };

  IContainerColumn(unsigned long dataOffset, const HeadingStyle& headingStyle = defaultHeadingStyle(),
                   const DataStyle& dataStyle = defaultDataStyle());
  IContainerColumn(DataSource source, const HeadingStyle& headingStyle = defaultHeadingStyle(),
                   const DataStyle& dataStyle = defaultDataStyle());
  // A column in no container, with the source's object-relative offset and
  // a heading text of its own.
  IContainerColumn(const IContainerColumn& other);
  ~IContainerColumn() override;

  virtual IContainerColumn& setHeadingText(const char* text);
  virtual IContainerColumn& setHeadingText(const IResourceId& textId);
  virtual IContainerColumn& setHeadingIcon(const IPointerHandle& icon);
  virtual IContainerColumn& setHeadingIcon(const IResourceId& iconId);
  virtual IContainerColumn& setHeadingIcon(unsigned long iconId);
  virtual IString headingText() const;
  virtual IPointerHandle headingIcon() const;
  virtual IContainerColumn& enableHeadingEditing(Boolean enable = true);
  virtual IContainerColumn& disableHeadingEditing();
  virtual IContainerColumn& enableDataEditing(Boolean enable = true);
  virtual IContainerColumn& disableDataEditing();
  virtual IContainerColumn& show(Boolean show = true);
  virtual IContainerColumn& hide();
  virtual IContainerColumn& showSeparators(const DataStyle& separators = verticalSeparator | horizontalSeparator);
  virtual IContainerColumn& hideSeparators(const DataStyle& separators = verticalSeparator | horizontalSeparator);
  virtual IContainerColumn& setDataAlignment(VerticalAlignment vertical, HorizontalAlignment horizontal);
  virtual IContainerColumn& setHeadingAlignment(VerticalAlignment vertical, HorizontalAlignment horizontal);
  virtual IContainerColumn& setDisplayWidth(unsigned long width);
  // The width set, else the width the container gives the column; 0 when
  // the column is in no container.
  virtual unsigned long displayWidth();
  virtual IContainerColumn& setHeadingAttributes(unsigned long attributes);
  virtual IContainerColumn& setDataAttributes(unsigned long attributes);
  virtual unsigned long headingAttributes() const;
  virtual unsigned long dataAttributes() const;

  HorizontalAlignment headingHorizontalAlignment() const;
  HorizontalAlignment dataHorizontalAlignment() const;
  VerticalAlignment headingVerticalAlignment() const;
  VerticalAlignment dataVerticalAlignment() const;
  Boolean isVisible() const;
  Boolean hasVerticalSeparator() const;
  Boolean hasHorizontalSeparator() const;
  Boolean isDataReadOnly() const;
  Boolean isIconData() const;
  Boolean isStringData() const;
  Boolean isNumberData() const;
  Boolean isDateData() const;
  Boolean isTimeData() const;
  Boolean isHeadingIcon() const;
  Boolean isHeadingString() const;
  Boolean isHeadingReadOnly() const;
  // Stored as given: object-relative outside a container, record-relative
  // inside one.
  IContainerColumn& setDataOffset(unsigned long offset);
  unsigned long dataOffset() const;
  // Repaints the column in its container.
  IContainerColumn& invalidate();

  // An object's word in this column; the column must be in a container
  // that holds the object, and of the kind read (any kind for a number).
  IString dataAsString(const ICnrObj* object) const;
  unsigned long dataAsNumber(const ICnrObj* object) const;
  IPointerHandle dataAsIcon(const ICnrObj* object) const;
  // Month 0 (or any but 1 to 12) answers today.
  IDate dataAsDate(const ICnrObj* object) const;
  ITime dataAsTime(const ICnrObj* object) const;

  FIELDINFO* fieldInfo() const { return field; }
  IContainerColumn& setFieldInfo(FIELDINFO* description)
  {
    field = description;
    return *this;
  }
  ICnrCtl* container() const { return owningContainer; }
  IContainerColumn& setContainer(ICnrCtl* container)
  {
    owningContainer = container;
    return *this;
  }
  unsigned long helpId() const { return helpPanel; }
  IContainerColumn& setHelpId(unsigned long id)
  {
    helpPanel = static_cast<std::uint32_t>(id);
    return *this;
  }

private:
  friend class ICnrCtl;
  IContainerColumn& operator=(const IContainerColumn&) = delete;
  void allocate(unsigned long offset, unsigned long headingStyle, unsigned long dataStyle);
  IContainerColumn& setFlags(std::uint32_t& word, unsigned long remove, unsigned long add);
  IContainerColumn& setAlignment(std::uint32_t& word, VerticalAlignment vertical,
                                 HorizontalAlignment horizontal);
  void freeHeadingText();
  const char* dataAddress(const ICnrObj* object, unsigned long kind, const char* assertion,
                          const char* signature) const;
  // The offset inside and outside a container of `headerSize` bytes.
  static std::uint32_t recordRelative(std::uint32_t offset, std::uint32_t headerSize);
  static std::uint32_t objectRelative(std::uint32_t offset, std::uint32_t headerSize);

  FIELDINFO* field = 0;
  ICnrCtl* owningContainer = 0;
  IPointerHandle headingIconHandle;
  std::uint32_t helpPanel = 0;
  // The heading text the column owns, whatever the heading attributes say;
  // the field description points at it while the heading is text.
  std::unique_ptr<char[]> headingTextBuffer;
};

#endif
