// Help libraries: any bytes are a library that parses or are refused whole
// with the reason; a library that parses holds panels within the format's
// limits.
#include "win/helplib.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string_view contents(reinterpret_cast<const char*>(data), size);
  std::string fault;
  auto panels = nexa::help::parseLibrary(contents, &fault);
  if (!panels) {
    if (fault.empty())
      std::abort();  // a refusal always says why
    return 0;
  }
  if (panels->empty() || panels->size() > nexa::help::kMaxPanels)
    std::abort();
  for (const auto& panel : *panels)
    if (panel.number == 0 || panel.number > 0xFFFF || panel.name.empty() ||
        panel.name.size() > nexa::help::kMaxNameBytes ||
        panel.title.size() > nexa::help::kMaxTitleBytes)
      std::abort();
  return 0;
}
