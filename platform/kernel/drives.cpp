/*
 * Turns drive paths into host paths. driveRoots picks the user's folder and the installed one from
 * the environment, and hostPathUnder checks a path and joins it to one root. hostPath tries the
 * user's root first and turns to the installed one when nothing exists there. Nothing is created
 * here, so an answer may name a file that does not exist yet.
 */
#include "kernel/drives.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#ifndef NEXA_DEFAULT_ROOT
#define NEXA_DEFAULT_ROOT "/usr/local/share/nexa/root"
#endif

namespace nexa::detail {
namespace {

// The value of an environment variable, or empty when it is unset.
std::string environment(const char* name)
{
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string installedRoot()
{
#ifdef NEXA_ROOT_FROM_LIBDIR
  if (std::string directory = libraryDirectory(); !directory.empty()) {
    std::string installed = directory + "/" NEXA_ROOT_FROM_LIBDIR;
    std::error_code error;
    // The error_code overload answers false instead of throwing, so a folder that cannot be
    // examined leads to NEXA_DEFAULT_ROOT.
    if (std::filesystem::is_directory(installed, error))
      return installed;
  }
#endif
  return NEXA_DEFAULT_ROOT;
}

// The user's home folder: HOME, else the password database's entry.
std::string homeFolder()
{
  if (std::string home = environment("HOME"); !home.empty())
    return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r also answers 0 when the user has no entry, and then leaves found null.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

// The user's data folder as the XDG base directories define it, or empty.
std::string userDataFolder()
{
  if (std::string data = environment("XDG_DATA_HOME"); !data.empty() && data.front() == '/')
    return data;
  std::string home = homeFolder();
  return home.empty() ? std::string() : home + "/.local/share";
}

bool exists(const std::string& path)
{
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

DriveRoots driveRoots()
{
  if (std::string root = environment("NEXA_ROOT"); !root.empty())
    return {root, root};
  std::string installed = installedRoot();
  std::string data = userDataFolder();
  // Without a home to write to, the installation is the only place left.
  return {data.empty() ? installed : data + "/nexa/root", installed};
}

bool hasDriveLetter(std::string_view path)
{
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool isNameAllowed(std::string_view name)
{
  // The cast keeps bytes from 0x80 up out of the control range where char is signed.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || forbiddenNameCharacters.find(c) != std::string_view::npos)
      return false;
  return true;
}

std::optional<std::string> hostPathUnder(std::string_view path, const std::string& root)
{
  if (!hasDriveLetter(path))
    return std::string(path);

  std::vector<std::string_view> parts;
  std::string_view rest = path.substr(2);
  // Either slash ends a component. With "c:\A\.\B/..\X.TXT", A and B are kept, ".." takes B away
  // again, and the result is the root followed by /C/A/X.TXT.
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\\/");
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (part.empty() || part == ".")
      continue;
    if (!isNameAllowed(part))
      return std::nullopt;  // a name the drives cannot hold
    if (part == "..") {
      if (parts.empty())
        return std::nullopt;  // would leave the drive's folder
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }

  std::string result = root;
  result += '/';
  result += static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  return result;
}

std::optional<std::string> hostPath(std::string_view path, const DriveRoots& roots)
{
  auto user = hostPathUnder(path, roots.user);
  // No second lookup is needed when the path was refused, is already a host path, has just one
  // root to live under, or exists in the user's area.
  if (!user || !hasDriveLetter(path) || roots.installed == roots.user || exists(*user))
    return user;
  auto installed = hostPathUnder(path, roots.installed);
  // installed has a value here: hostPathUnder refuses by the path alone, whatever the root, and
  // this path has already passed for the user's root.
  return exists(*installed) ? installed : user;
}

std::optional<std::string> hostPath(std::string_view path)
{
  return hostPath(path, driveRoots());
}

std::string libraryDirectory()
{
  Dl_info info{};
  // This function's own address tells dladdr which loaded object to name.
  if (!dladdr(reinterpret_cast<void*>(&libraryDirectory), &info) || !info.dli_fname)
    return {};
  std::string file = info.dli_fname;
  std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

}  // namespace nexa::detail
