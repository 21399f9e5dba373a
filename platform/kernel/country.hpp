// What the rest of the platform needs of the process's country settings.
#ifndef NEXA_KERNEL_COUNTRY_HPP
#define NEXA_KERNEL_COUNTRY_HPP

#include <nexa/base.h>

#include <array>

namespace nexa::detail {

// The process's code page (NEXA_COUNTRY's "codepage", 437 by default).
ULONG processCodePage();
// For each byte value, whether it leads a double-byte character in the
// process's code page (NEXA_DBCS); all false in a single-byte process.
const std::array<bool, 256>& leadBytes();

}  // namespace nexa::detail

#endif
