// Where the system's files live on the host.
#ifndef NEXA_KERNEL_DRIVES_HPP
#define NEXA_KERNEL_DRIVES_HPP

#include <optional>
#include <string>
#include <string_view>

namespace nexa::detail {

// The folder holding the simulated drives: NEXA_ROOT; when that is unset or
// empty, the installation's share/nexa/root beside the library's folder when
// it exists, else the compiled-in NEXA_DEFAULT_ROOT. Read on every call.
std::string driveRoot();

// Maps a path with a drive letter to the host: "C:\NEXA\SYSTEM\KRM001.MSG"
// becomes <root>/C/NEXA/SYSTEM/KRM001.MSG (the letter upper-cased,
// backslashes turned into slashes, "." and empty components dropped). A ".."
// that would leave the drive's folder is refused (no value). A path without
// a drive letter is a host path and comes back unchanged.
std::optional<std::string> hostPath(std::string_view path);

// Whether `path` starts with a drive letter and a colon.
bool hasDriveLetter(std::string_view path);

// The folder the nexa library was loaded from (found through dladdr), or
// empty when it cannot be told.
std::string libraryDirectory();

}  // namespace nexa::detail

#endif
