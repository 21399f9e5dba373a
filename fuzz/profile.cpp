// Profile files: a text that parses is written again, and that text parses
// to the same data (so it is written the same once more).
#include "shell/proftext.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  auto written = nexa::shell::rewriteProfileText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!written)
    return 0;
  auto again = nexa::shell::rewriteProfileText(*written);
  if (!again || *again != *written)
    std::abort();
  return 0;
}
