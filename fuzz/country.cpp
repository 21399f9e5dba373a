// NEXA_COUNTRY and NEXA_DBCS: the input up to its first newline is a country
// value, the rest a lead-byte value. What parses keeps its texts within their
// fields and its ranges within the double-byte area.
#include "kernel/country.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void checkText(const char* field, std::size_t size)
{
  if (!std::memchr(field, '\0', size))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view countryValue = input.substr(0, newline);
  std::string_view rangesValue = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  if (auto info = nexa::detail::parseCountry(countryValue)) {
    checkText(info->currency, sizeof info->currency);
    checkText(info->thousandsSeparator, sizeof info->thousandsSeparator);
    checkText(info->decimalSeparator, sizeof info->decimalSeparator);
    checkText(info->dateSeparator, sizeof info->dateSeparator);
    checkText(info->timeSeparator, sizeof info->timeSeparator);
    checkText(info->listSeparator, sizeof info->listSeparator);
    if (info->dateFormat > 2)
      std::abort();
  }
  if (auto ranges = nexa::detail::parseRanges(rangesValue)) {
    if (ranges->size() > DBCS_ENV_SIZE || ranges->size() % 2 != 0)
      std::abort();
    for (std::size_t i = 0; i + 2 < ranges->size(); i += 2)
      if ((*ranges)[i] == 0 || (*ranges)[i] > (*ranges)[i + 1])
        std::abort();
  }
  return 0;
}
