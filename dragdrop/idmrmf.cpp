// idmrmf.cpp: the names of types, mechanisms and formats, and the pair-list
// texts of drag and drop (IDMItem's static pair-list operations).
//
// Pair lists arrive from other processes in drag records, so every
// operation here takes any text: positions never leave the text, every loop
// advances, and results are built in one growing buffer (a cross product
// can be much longer than its text).
#include <idmitem.hpp>

#include <iapp.hpp>

#include <string>

// These names are compared as text, also against lists from other processes, so a changed spelling
// stops matching. In the source handler "Any" matches wherever it occurs in a renderer's type
// list.
const char* const IDM::typeAny = "Any";
const char* const IDM::typeBinary = "Binary";
const char* const IDM::typeBinaryData = "Binary Data";
const char* const IDM::typeBitmap = "Bitmap";
const char* const IDM::typeContainer = "Container";
const char* const IDM::typeContainerObject = "Container Object";
const char* const IDM::typeFile = "File";
const char* const IDM::typeIcon = "Icon";
const char* const IDM::typePlainText = "Plain Text";
const char* const IDM::typeText = "Text";
const char* const IDM::typeUnknown = "Unknown";
const char* const IDM::mechanismFile = "DRM_NEXAFILE";
const char* const IDM::mechanismObject = "DRM_OBJECT";
const char* const IDM::mechanismDiscard = "DRM_DISCARD";
const char* const IDM::mechanismPrint = "DRM_PRINT";
const char* const IDM::mechanismLibrary = "DRM_KovarUI";
const char* const IDM::formatUnknown = "DRF_UNKNOWN";
const char* const IDM::formatText = "DRF_TEXT";
// Completed by processFormat, which adds "=" and the process id.
const char* const IDM::formatProcess = "DRF_PROCESS";
const char* const IDM::formatSharedMemory = "DRF_SHAREDMEM";
const char* const IDM::typeReserved = "";
const char* const IDM::formatReserved = "";
unsigned long IDM::dragOption = 0;

namespace {

// Characters that nextToken takes off the ends of an entry.
const char* const tokenTrim = " ()<>";

// A list under construction: appendToList's rule on a buffer that grows in
// place.
class ListBuilder {
public:
  void append(const IString& entry) { append(static_cast<const char*>(entry), entry.length()); }
  void append(const char* entry, std::size_t length)
  {
    // The test looks at the text, not at a count of entries, so an empty first entry leaves no
    // trace and the next one gets no comma.
    if (!text.empty())
      text += ',';
    text.append(entry, length);
  }
  void appendPair(const IString& mechanism, const IString& format)
  {
    if (!text.empty())
      text += ',';
    appendRawPair(mechanism, format);
  }
  // Adds no separator, so a caller that extends a list must write the comma first, as appendPair
  // does.
  void appendRawPair(const IString& mechanism, const IString& format)
  {
    text += '<';
    text.append(static_cast<const char*>(mechanism), mechanism.length());
    text += ',';
    text.append(static_cast<const char*>(format), format.length());
    text += '>';
  }
  bool isEmpty() const { return text.empty(); }
  const std::string& value() const { return text; }
  IString result() const { return IString(text.data(), static_cast<unsigned>(text.size())); }

private:
  std::string text;
};

IString asIString(const std::string& text)
{
  return IString(text.data(), static_cast<unsigned>(text.size()));
}

// The formats of every mechanism of the list, mechanism-major, into the
// builder.
void appendCrossProduct(ListBuilder& result, const IString& mechanisms, const IString& formats)
{
  // Both loops run their body before testing, so an empty list would otherwise yield a pair with
  // an empty name, such as "<,F>".
  if (mechanisms.length() == 0 || formats.length() == 0)
    return;
  unsigned long mechanismPosition = 1;
  do {
    IString mechanism = IDMItem::nextToken(mechanisms, mechanismPosition);
    unsigned long formatPosition = 1;
    do {
      IString format = IDMItem::nextToken(formats, formatPosition);
      result.appendPair(mechanism, format);
    } while (formatPosition <= formats.length());
  } while (mechanismPosition <= mechanisms.length());
}

// The text from `start` to the end, or `length` characters of it, never
// beyond the end (subString would pad).
IString part(const IString& text, unsigned start, unsigned length)
{
  // Must come before the subtraction below, which is unsigned and would wrap. With 5 characters,
  // start 4 and length 9, available is 2 and two characters come back.
  if (start > text.length())
    return IString();
  unsigned available = text.length() - start + 1;
  return text.subString(start, length < available ? length : available);
}

}  // namespace

IString IDMItem::nextToken(const IString& list, unsigned long& position)
{
  unsigned length = list.length();
  // Past the end the position becomes length + 2, the same value the last entry leaves, so loops
  // testing against the length stop either way. In "A," the first call moves from 1 to 3, beyond
  // the length 2, so such loops never see an empty entry after the final comma.
  if (position > length) {
    position = static_cast<unsigned long>(length) + 2;
    return IString();
  }
  unsigned start = static_cast<unsigned>(position);
  unsigned comma = list.indexOf(',', start);
  if (comma == 0)
    comma = length + 1;
  IString token = part(list, start, comma - start);
  position = static_cast<unsigned long>(comma) + 1;
  return token.strip(tokenTrim);
}

void IDMItem::appendToList(IString& list, const IString& entry)
{
  if (list.length() == 0)
    list = entry;
  else
    list = list + "," + entry;
}

void IDMItem::removeFromList(IString& list, const IString& entry)
{
  // The added commas make only whole entries match, at the ends of the list too: "B" out of
  // "A,B,C" goes ",A,B,C," to ",A,C," to "A,C". An entry may itself be a pair with a comma inside.
  // Only the first occurrence goes, and its blanks must agree.
  IString framed = IString(",") + list + ",";
  framed.change(IString(",") + entry + ",", ",", 1, 1);
  list = framed.strip(',');
}

IString IDMItem::rmfFrom(const IString& mechanism, const IString& format)
{
  ListBuilder pair;
  pair.appendRawPair(mechanism, format);
  return pair.result();
}

IString IDMItem::rmfsFrom(const IString& mechanisms, const IString& formats)
{
  ListBuilder result;
  appendCrossProduct(result, mechanisms, formats);
  return result.result();
}

IString IDMItem::expandRMFs(const IString& rmfs)
{
  ListBuilder result;
  unsigned length = rmfs.length();
  unsigned long position = 1;
  while (position <= length) {
    unsigned start = rmfs.indexOfAnyOf("<(", static_cast<unsigned>(position));
    if (start == 0)
      break;
    position = start;
    // Two tokens make one pair, since nextToken trims the brackets. A cut-off "<A" gives "<A,>"
    // and leaves the position past the end, which ends the loop.
    if (rmfs[start] == '<') {
      IString mechanism = nextToken(rmfs, position);
      IString format = nextToken(rmfs, position);
      result.appendPair(mechanism, format);
      continue;
    }
    // A cross product: "(mechanisms)", anything, "(formats)".
    unsigned close = rmfs.indexOf(')', start);
    // An unclosed list runs to the end of the text; part cuts the extra character that this close
    // position asks for.
    if (close == 0)
      close = length + 1;
    IString mechanisms = part(rmfs, start, close - start + 1);
    position = static_cast<unsigned long>(close) + 1;
    IString formats;
    unsigned open = position <= length ? rmfs.indexOf('(', static_cast<unsigned>(position)) : 0;
    unsigned formatsClose = open ? rmfs.indexOf(')', open) : 0;
    // "(A,B)x(C,D)" has close 5, open 7 and formatsClose 11, and yields <A,C>,<A,D>,<B,C>,<B,D>.
    // Without a complete second list each mechanism gets "DRF_UNKNOWN", and the rest of the text
    // is skipped.
    if (open && formatsClose) {
      formats = part(rmfs, open + 1, formatsClose - open - 1);
      position = static_cast<unsigned long>(formatsClose) + 1;
    } else {
      formats = IDM::formatUnknown;
      position = static_cast<unsigned long>(length) + 1;
    }
    appendCrossProduct(result, mechanisms, formats);
  }
  return result.result();
}

// Expects expanded pairs, because it reads the text strictly two tokens at a time. Only neighbours
// merge: pairs in a row with one mechanism form a group, and groups in a row with the same format
// text, order included, form a product. "<A,1>,<A,2>,<B,1>,<B,2>,<C,1>" becomes
// "(A,B)x(1,2),<C,1>".
IString IDMItem::compressRMFs(const IString& rmfs)
{
  // Two guard pairs whose names never occur in real pairs make the last
  // real groups leave the loop.
  IString work = rmfs;
  // The first guard moves the last real group into pending, the second makes flush write it out;
  // the guards themselves are never flushed. The literals are split because a hex escape would
  // take the following digit as part of itself.
  appendToList(work, "<\x07" "1,\x07" "1>");
  appendToList(work, "<\x07" "2,\x07" "2>");

  ListBuilder result;
  std::string mechanism, formats;          // the current mechanism and its formats
  ListBuilder pending;                     // mechanisms sharing...
  std::string pendingFormats;              // ...this format list
  auto flush = [&] {
    if (pending.isEmpty())
      return;
    const std::string& mechanisms = pending.value();
    // A comma in either text means more than one name, which only the product form can hold.
    if (mechanisms.find(',') != std::string::npos || pendingFormats.find(',') != std::string::npos) {
      std::string product = "(" + mechanisms + ")x(" + pendingFormats + ")";
      result.append(product.data(), product.size());
    } else
      result.appendPair(asIString(mechanisms), asIString(pendingFormats));
  };

  unsigned long position = 1;
  while (position <= work.length()) {
    IString nextMechanism = nextToken(work, position);
    IString nextFormat = nextToken(work, position);
    std::string name(static_cast<const char*>(nextMechanism), nextMechanism.length());
    std::string format(static_cast<const char*>(nextFormat), nextFormat.length());
    if (name == mechanism) {
      if (!formats.empty())
        formats += ',';
      formats += format;
      continue;
    }
    // The mechanism is empty before the first group, and also after pairs that name no mechanism,
    // which are dropped here.
    if (!mechanism.empty()) {
      if (formats == pendingFormats) {
        pending.append(mechanism.data(), mechanism.size());
      } else {
        // The flush must precede the reset, as it reads both pending and pendingFormats.
        flush();
        pending = ListBuilder();
        pending.append(mechanism.data(), mechanism.size());
        pendingFormats = formats;
      }
    }
    mechanism = name;
    formats = format;
  }
  return result.result();
}

IString IDMItem::matchingRMFs(const IString& rmfs, const IString& otherRMFs, Boolean firstOnly)
{
  ListBuilder result;
  unsigned length = rmfs.length();
  unsigned position = 1;
  while (position <= length) {
    unsigned begin = rmfs.indexOf('<', position);
    if (begin == 0)
      break;
    unsigned end = rmfs.indexOf('>', begin);
    if (end == 0)
      break;
    IString pair = rmfs.subString(begin, end - begin + 1);
    // Restarting on the '>' still advances, because the end lies after the '<' just found.
    position = end;
    // The brackets are part of the search, so "<A,B>" does not match "<A,BC>". The comparison is
    // exact, so both lists must be expanded and written with the same blanks; the result keeps the
    // order of the first list.
    if (otherRMFs.indexOf(pair) != 0) {
      result.append(pair);
      if (firstOnly)
        break;
    }
  }
  return result.result();
}

IString IDMItem::rmFromRMF(const IString& rmf)
{
  unsigned long position = 1;
  return nextToken(rmf, position);
}

IString IDMItem::rfFromRMF(const IString& rmf)
{
  unsigned long position = 1;
  // Called only to move the position past the mechanism. Without a comma it ends beyond the text,
  // and the format comes back empty.
  nextToken(rmf, position);
  return nextToken(rmf, position);
}

IString IDMItem::processFormat()
{
  // The id makes the format text differ between processes, so a pair holding it matches only when
  // both sides run in the same one.
  return IString(IDM::formatProcess) + "=" + IString(IApplication::currentId().handleValue());
}
