// The run-time's file opening on the simulated drives (nexa/kernel.h).
#include <nexa/kernel.h>

#include "kernel/calls.hpp"
#include "kernel/drives.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace nexa::detail {
namespace {

bool isThere(const std::filesystem::path& path)
{
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// The user's host file for writing a drive path: its folder made there when
// the drive has that folder, an installed file copied first when the mode
// keeps what the file holds. Empty when the path leaves its drive.
std::string writablePath(std::string_view fileName, const char* mode, const DriveRoots& roots)
{
  auto user = hostPathUnder(fileName, roots.user);
  if (!user || roots.user == roots.installed)
    return user.value_or("");
  const std::filesystem::path installed = hostPathUnder(fileName, roots.installed).value_or("");
  const std::filesystem::path userFolder = std::filesystem::path(*user).parent_path();
  std::error_code error;
  if (!isThere(userFolder) && isThere(installed.parent_path()))
    std::filesystem::create_directories(userFolder, error);
  const bool keepsContents = std::strpbrk(mode, "a+") != nullptr;
  if (keepsContents && !isThere(*user) && isThere(installed))
    std::filesystem::copy_file(installed, *user, error);
  return *user;
}

}  // namespace

std::FILE* openFile(std::string_view fileName, const char* mode, const DriveRoots& roots)
{
  const bool writes = std::strpbrk(mode, "wa+") != nullptr;
  const std::string path = !hasDriveLetter(fileName) ? std::string(fileName)
                           : writes                  ? writablePath(fileName, mode, roots)
                                                     : hostPath(fileName, roots).value_or("");
  if (path.empty()) {
    errno = hasDriveLetter(fileName) ? EACCES : ENOENT;
    return nullptr;
  }
  return std::fopen(path.c_str(), mode);
}

}  // namespace nexa::detail

std::FILE* VrtFopen(const char* fileName, const char* mode)
{
  if (nexa::detail::enterCall("VrtFopen")) {
    errno = EIO;
    return nullptr;
  }
  if (!fileName || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  return nexa::detail::openFile(fileName, mode, nexa::detail::driveRoots());
}
