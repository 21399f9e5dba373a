// The parsers of NEXA_COUNTRY and NEXA_DBCS (formats in nexa/kernel.h), and
// the one reading of the process's code page and lead-byte ranges that the
// platform's own text code uses.
#ifndef NEXA_KERNEL_COUNTRY_HPP
#define NEXA_KERNEL_COUNTRY_HPP

#include <nexa/kernel.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace nexa::detail {

// The record a NEXA_COUNTRY value makes, or no value when it is malformed.
std::optional<COUNTRYINFO> parseCountry(std::string_view text);
// The ranges of a NEXA_DBCS value as bytes {first, last, ..., 0, 0}, or no
// value when it is malformed or holds more than DBCS_MAX_RANGES ranges.
std::optional<std::vector<UCHAR>> parseRanges(std::string_view text);
// The process's code page (NEXA_COUNTRY's "codepage", 437 by default).
ULONG processCodePage();
// For each byte value, whether it leads a double-byte character in the
// process's code page (NEXA_DBCS); all false in a single-byte process.
const std::array<bool, 256>& leadBytes();
// Whether byte c starts a double-byte character in the current code page:
// the ranges DosQueryDBCSEnv answers.
bool isLeadByte(unsigned char c);

}  // namespace nexa::detail

#endif
