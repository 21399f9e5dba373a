// Resource scripts through the compiler in this process: a script compiles or
// is refused with a CompileError; nothing else may come out of it. Image
// files are never read, so no input can name a host file.
#include "rccompile.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::vector<nexa::rc::Resource> resources;
  std::vector<std::string> filesRead;
  try {
    nexa::rc::compileScript("fuzz.rc", std::string(reinterpret_cast<const char*>(data), size), resources,
                            filesRead, [](const std::string&) { return std::nullopt; });
  } catch (const nexa::rc::CompileError&) {
    return 0;
  }
  (void)nexa::rc::generate(resources);
  return 0;
}
