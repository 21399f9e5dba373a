// Message files: any bytes are a file that parses or is refused whole; the
// texts of a file that parses take every insert.
#include "kernel/msgfile.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string_view contents(reinterpret_cast<const char*>(data), size);
  auto table = nexa::detail::parseMessageFile(contents);
  if (!table)
    return 0;
  PCSZ inserts[9] = {"one", "", "three", nullptr, "%1", "%9", "seven", "eight", "nine"};
  for (const auto& [id, text] : *table)
    (void)nexa::detail::insertTexts(text, inserts, 9);
  return 0;
}
