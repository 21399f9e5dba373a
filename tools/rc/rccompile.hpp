// The resource compiler as a library: a resource script in, the resources
// and the C++ source that carries them out. Errors are raised, never ended
// with the process, so that a caller (the command, a fuzz target) decides.
#ifndef NEXA_TOOLS_RCCOMPILE_HPP
#define NEXA_TOOLS_RCCOMPILE_HPP

#include <nexa/kernel.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nexa::rc {

struct Resource {
  ULONG type;
  ULONG id;
  std::vector<unsigned char> data;
};

// A script's fault: what() reads "FILE:LINE: error: MESSAGE".
class CompileError : public std::runtime_error {
public:
  CompileError(const std::string& where, const std::string& message);
};

// The contents of a file a script names (an image), or nothing when it
// cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;
std::optional<std::string> readHostFile(const std::string& path);

// Compiles the script `source` read from `path` (image files are looked for
// beside it), adding to `resources` (an id may be used once per type across
// every script added) and naming the files it read in `filesRead`. Raises
// CompileError.
void compileScript(const std::string& path, std::string source, std::vector<Resource>& resources,
                   std::vector<std::string>& filesRead, const FileReader& readFile = readHostFile);

// The C++ source holding the resources as the table the platform looks for
// in every module.
std::string generate(const std::vector<Resource>& resources);

}  // namespace nexa::rc

#endif
