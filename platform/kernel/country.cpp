// Country information and double-byte lead-byte ranges, from NEXA_COUNTRY
// and NEXA_DBCS (formats in nexa/kernel.h), read once per process.
#include <nexa/kernel.h>

#include "kernel/calls.hpp"
#include "kernel/country.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nexa::detail {
namespace {

COUNTRYINFO unitedStates()
{
  COUNTRYINFO info{};
  info.country = 1;
  info.codepage = 437;
  info.dateFormat = 0;
  std::strcpy(info.currency, "$");
  std::strcpy(info.thousandsSeparator, ",");
  std::strcpy(info.decimalSeparator, ".");
  std::strcpy(info.dateSeparator, "/");
  std::strcpy(info.timeSeparator, ":");
  info.currencyFormat = 0;
  info.decimalPlaces = 2;
  info.timeFormat = 0;
  std::strcpy(info.listSeparator, ",");
  return info;
}

// Reads an unsigned decimal number no greater than limit, and leaves value alone on failure. Ten
// characters are enough for 4294967295, the largest limit used, and any ten digits fit in 64 bits,
// so the comparison with limit sees the true number.
bool parseNumber(std::string_view text, ULONG limit, ULONG& value)
{
  if (text.size() > 10)
    return false;
  std::uint64_t number = 0;
  const char* end = text.data() + text.size();
  // An empty text is an error here, and stopping before the end means trailing characters, as in
  // "12x".
  auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end || number > limit)
    return false;
  value = static_cast<ULONG>(number);
  return true;
}

// Copies `text` into a field of `size` bytes with its NUL; false when it
// does not fit or is empty.
bool setText(char* field, std::size_t size, std::string_view text)
{
  // A text as long as the field is refused too: it would leave no byte for the NUL that the memset
  // provides.
  if (text.empty() || text.size() >= size)
    return false;
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), text.size());
  return true;
}

// Stores one item in info and answers false for an unknown key or an unusable value. parseCountry
// gives up on false, so a partly filled record never reaches its caller.
bool applyItem(COUNTRYINFO& info, std::string_view key, std::string_view value)
{
  ULONG number = 0;
  if (key == "country")
    return parseNumber(value, 0xFFFFFFFFu, info.country);
  if (key == "codepage")
    return parseNumber(value, 0xFFFFFFFFu, info.codepage);
  if (key == "date")
    return parseNumber(value, 2, info.dateFormat);
  if (key == "currency")
    return setText(info.currency, sizeof info.currency, value);
  if (key == "thousands")
    return setText(info.thousandsSeparator, sizeof info.thousandsSeparator, value);
  if (key == "decimal")
    return setText(info.decimalSeparator, sizeof info.decimalSeparator, value);
  if (key == "datesep")
    return setText(info.dateSeparator, sizeof info.dateSeparator, value);
  if (key == "timesep")
    return setText(info.timeSeparator, sizeof info.timeSeparator, value);
  if (key == "listsep")
    return setText(info.listSeparator, sizeof info.listSeparator, value);
  UCHAR* byte = key == "currfmt" ? &info.currencyFormat
              : key == "decimals" ? &info.decimalPlaces
              : key == "time" ? &info.timeFormat
              : nullptr;
  // The keys that share this path are stored in one byte: decimals may go up to 255, currfmt and
  // time are 0 or 1. An unknown key leaves byte null and fails below.
  ULONG limit = key == "decimals" ? 255 : 1;
  if (!byte || !parseNumber(value, limit, number))
    return false;
  *byte = static_cast<UCHAR>(number);
  return true;
}

bool isOneCharacterKey(std::string_view key)
{
  return key == "thousands" || key == "decimal" || key == "datesep" || key == "timesep"
      || key == "listsep";
}

}  // namespace

// Items KEY=VALUE separated by ",". A separator's value is exactly one byte,
// which may itself be a comma ("thousands=,,decimal=.").
std::optional<COUNTRYINFO> parseCountry(std::string_view text)
{
  // Items left out keep these values; of a key given twice, the later one counts.
  COUNTRYINFO info = unitedStates();
  while (!text.empty()) {
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
      return std::nullopt;
    std::string_view key = text.substr(0, equals);
    text.remove_prefix(equals + 1);
    // A one-character key takes the next byte whatever it is, so in "thousands=,,decimal=." the
    // first comma is the value and the second ends the item. Other values run to the next comma,
    // or to the end of the text when find gives npos.
    std::size_t end = isOneCharacterKey(key) ? std::min<std::size_t>(1, text.size()) : text.find(',');
    std::string_view value = text.substr(0, end);
    text = end >= text.size() ? std::string_view() : text.substr(end);
    if (!text.empty()) {
      if (text[0] != ',' || text.size() == 1)
        return std::nullopt;  // no separator after the value, or a trailing one
      text.remove_prefix(1);
    }
    if (!applyItem(info, key, value))
      return std::nullopt;
  }
  return info;
}

// Takes one or two hex digits in either case: "9F" becomes 9 * 16 + 15 = 159.
bool parseHexByte(std::string_view text, UCHAR& value)
{
  if (text.empty() || text.size() > 2)
    return false;
  unsigned number = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0'
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : -1;
    if (digit < 0)
      return false;
    number = number * 16 + static_cast<unsigned>(digit);
  }
  value = static_cast<UCHAR>(number);
  return true;
}

// The ranges as bytes {first, last, ..., 0, 0}, or no value when malformed.
std::optional<std::vector<UCHAR>> parseRanges(std::string_view text)
{
  std::vector<UCHAR> ranges;
  unsigned previousLast = 0;
  while (!text.empty()) {
    // For example, "81-9F,E0-FC" gives the hex bytes 81 9F E0 FC 00 00, and an item without a
    // dash, "80", becomes the range 80 to 80.
    std::size_t end = text.find(',');
    std::string_view item = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::size_t dash = item.find('-');
    UCHAR first = 0, last = 0;
    if (!parseHexByte(item.substr(0, dash), first))
      return std::nullopt;
    last = first;
    if (dash != std::string_view::npos && !parseHexByte(item.substr(dash + 1), last))
      return std::nullopt;
    // Ranges must rise without overlapping: after 81-9F the next can start at A0 at the earliest.
    // Zero cannot start a range, because a zero first byte marks the end of the list.
    if (first == 0 || last < first || first <= previousLast)
      return std::nullopt;
    previousLast = last;
    if (ranges.size() == 2 * DBCS_MAX_RANGES)
      return std::nullopt;
    ranges.push_back(first);
    ranges.push_back(last);
  }
  ranges.push_back(0);
  ranges.push_back(0);
  return ranges;
}

namespace {

void warnIgnored(const char* variable, const char* value)
{
  std::fprintf(stderr, "nexa: %s=\"%s\" is malformed and ignored\n", variable, value);
}

struct Country {
  COUNTRYINFO info = unitedStates();
  std::vector<UCHAR> ranges{0, 0};

  // Each variable is judged by itself: a malformed one leaves its own default in place, and the
  // other still applies.
  Country()
  {
    if (const char* value = std::getenv("NEXA_COUNTRY"); value && *value) {
      if (auto parsed = parseCountry(value))
        info = *parsed;
      else
        warnIgnored("NEXA_COUNTRY", value);
    }
    if (const char* value = std::getenv("NEXA_DBCS"); value && *value) {
      if (auto parsed = parseRanges(value))
        ranges = *parsed;
      else
        warnIgnored("NEXA_DBCS", value);
    }
  }

  // A null code or a zero member stands for the current setting; any other value must equal the
  // one country and code page held here.
  bool isCurrent(const COUNTRYCODE* code) const
  {
    return !code || ((code->country == 0 || code->country == info.country)
                     && (code->codepage == 0 || code->codepage == info.codepage));
  }
};

// Read once, on first use; never destroyed.
const Country& country()
{
  static const Country* current = new Country;
  return *current;
}

}  // namespace

ULONG processCodePage()
{
  return country().info.codepage;
}

const std::array<bool, 256>& leadBytes()
{
  static const std::array<bool, 256>* table = [] {
    auto* lead = new std::array<bool, 256>{};
    const std::vector<UCHAR>& ranges = country().ranges;
    // The outer loop stops at the closing zero pair. The counter is wider than a byte so that a
    // range ending at FF can finish: a one-byte counter would wrap to 0 and never pass it.
    for (std::size_t i = 0; i + 1 < ranges.size() && ranges[i]; i += 2)
      for (unsigned byte = ranges[i]; byte <= ranges[i + 1]; ++byte)
        (*lead)[byte] = true;
    return lead;
  }();
  return *table;
}

bool isLeadByte(unsigned char c)
{
  return leadBytes()[c];
}

}  // namespace nexa::detail

APIRET DosQueryCtryInfo(ULONG size, const COUNTRYCODE* code, COUNTRYINFO* info, PULONG copied)
{
  // Cleared ahead of the injected failure, so that the failing returns below leave 0 here.
  if (copied)
    *copied = 0;
  if (auto injected = nexa::detail::enterCall("DosQueryCtryInfo"))
    return injected.rc;
  if (!info)
    return ERROR_INVALID_PARAMETER;
  const auto& country = nexa::detail::country();
  if (!country.isCurrent(code))
    return ERROR_NLS_NO_COUNTRY;
  // A short buffer gets the leading bytes of the record and still NO_ERROR; copied tells the
  // caller how many arrived.
  ULONG count = size < sizeof(COUNTRYINFO) ? size : ULONG(sizeof(COUNTRYINFO));
  std::memcpy(info, &country.info, count);
  if (copied)
    *copied = count;
  return NO_ERROR;
}

APIRET DosQueryDBCSEnv(ULONG size, const COUNTRYCODE* code, PCH buffer)
{
  if (auto injected = nexa::detail::enterCall("DosQueryDBCSEnv"))
    return injected.rc;
  if (!buffer)
    return ERROR_INVALID_PARAMETER;
  const auto& country = nexa::detail::country();
  if (!country.isCurrent(code))
    return ERROR_NLS_NO_COUNTRY;
  // Nothing is copied unless the closing zero pair fits as well: 2 bytes with no ranges, 6 with
  // two.
  if (country.ranges.size() > size)
    return ERROR_BUFFER_OVERFLOW;
  std::memcpy(buffer, country.ranges.data(), country.ranges.size());
  return NO_ERROR;
}
