#include "kernel/drives.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <dlfcn.h>

#ifndef NEXA_DEFAULT_ROOT
#define NEXA_DEFAULT_ROOT "/usr/local/share/nexa/root"
#endif

namespace nexa::detail {

std::string driveRoot()
{
  const char* root = std::getenv("NEXA_ROOT");
  if (root && *root)
    return root;
#ifdef NEXA_ROOT_FROM_LIBDIR
  if (std::string directory = libraryDirectory(); !directory.empty()) {
    std::string installed = directory + "/" NEXA_ROOT_FROM_LIBDIR;
    std::error_code error;
    if (std::filesystem::is_directory(installed, error))
      return installed;
  }
#endif
  return NEXA_DEFAULT_ROOT;
}

bool hasDriveLetter(std::string_view path)
{
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::optional<std::string> hostPath(std::string_view path)
{
  if (!hasDriveLetter(path))
    return std::string(path);

  std::vector<std::string_view> parts;
  std::string_view rest = path.substr(2);
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\\/");
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      if (parts.empty())
        return std::nullopt;  // would leave the drive's folder
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }

  std::string result = driveRoot();
  result += '/';
  result += static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  return result;
}

std::string libraryDirectory()
{
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&libraryDirectory), &info) || !info.dli_fname)
    return {};
  std::string file = info.dli_fname;
  std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

}  // namespace nexa::detail
