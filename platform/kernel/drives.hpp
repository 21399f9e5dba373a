// Where the system's files live on the host.
//
// The simulated drives are two folders laid over each other. The user's own
// area takes every file a program writes; the installation's folder holds
// what the system carries (message files, the system profile's defaults)
// and is only read. A drive path names the user's file when there is one,
// else the installation's. NEXA_ROOT, when set, is both: the one folder of
// the drives.
#ifndef NEXA_KERNEL_DRIVES_HPP
#define NEXA_KERNEL_DRIVES_HPP

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace nexa::detail {

struct DriveRoots {
  // Where files are written: NEXA_ROOT; when that is unset or empty,
  // $XDG_DATA_HOME/nexa/root ($HOME/.local/share/nexa/root when
  // XDG_DATA_HOME is unset or not an absolute path).
  std::string user;
  // Where the installation's files are read: NEXA_ROOT; when that is unset
  // or empty, share/nexa/root beside the library's folder when it exists,
  // else the compiled-in NEXA_DEFAULT_ROOT.
  std::string installed;
};

// The roots as the environment sets them now (read on every call).
DriveRoots driveRoots();

// Maps a path with a drive letter to the host: "C:\NEXA\SYSTEM\KRM001.MSG"
// becomes <root>/C/NEXA/SYSTEM/KRM001.MSG (the letter upper-cased,
// backslashes turned into slashes, "." and empty components dropped), under
// the user's root when that path exists there, else under the installed
// root when it exists there, else under the user's root (where a writer
// makes it). A ".." that would leave the drive's folder is refused (no
// value), and so is a name the drives cannot hold (isNameAllowed). A path
// without a drive letter is a host path and comes back unchanged.
std::optional<std::string> hostPath(std::string_view path, const DriveRoots& roots);
std::optional<std::string> hostPath(std::string_view path);

// Like hostPath, but always under the given root: where a writer puts the
// file, or where the installation's copy would be.
std::optional<std::string> hostPathUnder(std::string_view path, const std::string& root);

// Opens a file for the run-time (VrtFopen in nexa/kernel.h) with the given
// roots: a drive path read from the user's area over the installation's,
// written to the user's area; any other name as a host path. Null with
// errno set on failure.
std::FILE* openFile(std::string_view fileName, const char* mode, const DriveRoots& roots);

// The characters that no name on the drives holds (nexa/kernel.h): of the
// names between the backslashes of a drive path, a folder's or a file's,
// none holds one of these nor a control character (below 0x20). The colon
// after the drive letter and the backslashes are the path's own.
inline constexpr std::string_view forbiddenNameCharacters = "\"*/:<>?\\|";
// Whether `name`, one name of a drive path (no backslash in it), may stand
// on the drives.
bool isNameAllowed(std::string_view name);

// Whether `path` starts with a drive letter and a colon.
bool hasDriveLetter(std::string_view path);

// The folder the nexa library was loaded from (found through dladdr), or
// empty when it cannot be told.
std::string libraryDirectory();

}  // namespace nexa::detail

#endif
