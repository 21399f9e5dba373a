// Profiles: applications with keys and values, kept in files of our own
// text format.
//
// The file format, one record per line, every line ending in a newline:
//   NEXA PROFILE 1            the magic and version
//   app "<name>"              starts an application
//   key "<name>" "<value>"    a key of the application above and its value
//   end                       the last line: a file without it is not whole
// Inside quotes every byte from 0x20 to 0x7E other than '"' and '\' stands
// for itself; every other byte is written as \xHH (two upper-case hex
// digits). Lines may also end in CR LF, as an editor may save them, and an
// empty file is a profile without applications. Anything else makes the file
// "not a profile", with the line and what was expected there in the error
// record, and such a file is never written over.
//
// A drive path names a file in the user's area or, while the user has none,
// the installation's copy (kernel/drives.hpp): that copy is read, and the
// first change writes the user's file.
//
// Each open file is cached in memory and read again when its identity on
// disk (device, inode, size, modification time) changed, so that a change
// made by another process is seen at the next call. A change writes the
// whole profile to a new file in the same folder, flushes it, and renames it
// over the old one; the folder is flushed too. Two processes changing one
// profile at once may lose one of the changes, never the file.
#include "shell/proftext.hpp"

#include "kernel/drives.hpp"
#include "win/winstate.hpp"

#include <nexa/shell.h>
#include <nexa/win.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nexa::shell {
namespace {

using win::fail;
using win::injectedFailure;

constexpr std::string_view kMagic = "NEXA PROFILE 1";
constexpr const char* kUserProfile = "C:\\NEXA\\USER.INI";
constexpr const char* kSystemProfile = "C:\\NEXA\\SYSTEM.INI";

struct Key {
  std::string name;
  std::string value;
};

struct Application {
  std::string name;
  std::vector<Key> keys;  // never empty: an application without keys is gone
};

using Contents = std::vector<Application>;

// What tells one version of a file from another.
struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified = 0;  // nanoseconds
  bool operator==(const Identity&) const = default;
};

struct ProfileFile {
  std::string path;       // on the host: where changes are written
  std::string installed;  // the installation's copy, read while path does not exist; or empty
  bool loaded = false;
  Identity identity;
  Contents contents;
};

struct Profiles {
  std::mutex lock;
  std::map<HINI, std::string> handles;     // opened handle -> host path
  std::map<std::string, ProfileFile> files;  // by host path
  HINI nextHandle = 0x100;
};

// Made once and never freed, so no destructor runs at exit while another
// thread may still call.
Profiles& profiles()
{
  static Profiles* all = new Profiles;
  return *all;
}

// ---- The text format ------------------------------------------------------

void appendQuoted(std::string& out, std::string_view bytes)
{
  static const char hex[] = "0123456789ABCDEF";
  out += '"';
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  out += '"';
}

std::string serialize(const Contents& contents)
{
  std::string out(kMagic);
  out += '\n';
  for (const Application& app : contents) {
    out += "app ";
    appendQuoted(out, app.name);
    out += '\n';
    for (const Key& key : app.keys) {
      out += "key ";
      appendQuoted(out, key.name);
      out += ' ';
      appendQuoted(out, key.value);
      out += '\n';
    }
  }
  out += "end\n";
  return out;
}

int hexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads one quoted text, `what`, at the front of `line` and drops it from
// there. On failure, says what was expected instead. The line holds
// printable bytes only.
std::optional<std::string> takeQuoted(std::string_view& line, std::string_view what,
                                      std::string& expected)
{
  if (line.empty() || line.front() != '"') {
    expected = std::string(what) + " in quotes";
    return std::nullopt;
  }
  std::string bytes;
  size_t i = 1;
  for (; i < line.size() && line[i] != '"'; ++i) {
    char c = line[i];
    if (c != '\\') {
      bytes += c;
      continue;
    }
    bool whole = i + 3 < line.size() && line[i + 1] == 'x';
    int high = whole ? hexDigit(line[i + 2]) : -1;
    int low = whole ? hexDigit(line[i + 3]) : -1;
    if (high < 0 || low < 0) {
      expected = "\"\\x\" and two upper-case hex digits after a backslash";
      return std::nullopt;
    }
    bytes += static_cast<char>(high * 16 + low);
    i += 3;
  }
  if (i >= line.size()) {
    expected = "a closing quote after " + std::string(what);
    return std::nullopt;
  }
  line.remove_prefix(i + 1);
  return bytes;
}

Application* findApplication(Contents& contents, std::string_view name)
{
  for (Application& app : contents)
    if (app.name == name)
      return &app;
  return nullptr;
}

Key* findKey(Application& app, std::string_view name)
{
  for (Key& key : app.keys)
    if (key.name == name)
      return &key;
  return nullptr;
}

// Why a text is not a profile: the line (counted from 1) and what was
// expected there.
struct Fault {
  size_t line = 0;
  std::string expected;
};

// A name as the file writes it, for a fault's text.
std::string asWritten(std::string_view name)
{
  std::string text;
  appendQuoted(text, name);
  return text;
}

// The contents of a profile file's text, or nothing when it is not one, with
// the fault set.
std::optional<Contents> parse(std::string_view text, Fault& fault)
{
  Contents contents;
  size_t number = 0, applicationLine = 0;
  bool ended = false;
  auto refuse = [&](size_t line, std::string expected) {
    fault = {line, std::move(expected)};
    return std::nullopt;
  };
  // The application above must have a key before the next one, or the end.
  auto lastApplicationIsWhole = [&] { return contents.empty() || !contents.back().keys.empty(); };

  while (!text.empty()) {
    ++number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    auto unprintable = std::ranges::find_if(line, [](unsigned char c) { return c < 0x20 || c > 0x7E; });
    if (unprintable != line.end()) {
      char found[48];
      std::snprintf(found, sizeof found, "printable text, not the byte 0x%02X",
                    static_cast<unsigned char>(*unprintable));
      return refuse(number, found);
    }
    if (end == std::string_view::npos)
      return refuse(number, "a line end: the file is cut short");
    if (ended)
      return refuse(number, "nothing after \"end\"");

    std::string expected;
    if (number == 1) {
      if (line != kMagic)
        return refuse(number, "\"" + std::string(kMagic) + "\" as the first line");
    } else if (line == "end") {
      if (!lastApplicationIsWhole())
        return refuse(applicationLine, "a key in application " + asWritten(contents.back().name));
      ended = true;
    } else if (line.starts_with("app ")) {
      line.remove_prefix(4);
      auto name = takeQuoted(line, "the application's name", expected);
      if (!name)
        return refuse(number, expected);
      if (name->empty())
        return refuse(number, "a name that is not empty");
      if (!line.empty())
        return refuse(number, "the line to end after the name");
      if (findApplication(contents, *name))
        return refuse(number, "each application once, not " + asWritten(*name) + " again");
      if (!lastApplicationIsWhole())
        return refuse(applicationLine, "a key in application " + asWritten(contents.back().name));
      contents.push_back({*name, {}});
      applicationLine = number;
    } else if (line.starts_with("key ")) {
      if (contents.empty())
        return refuse(number, "an \"app\" line before the first key");
      line.remove_prefix(4);
      auto name = takeQuoted(line, "the key's name", expected);
      if (!name)
        return refuse(number, expected);
      if (name->empty())
        return refuse(number, "a name that is not empty");
      if (!line.starts_with(' '))
        return refuse(number, "a blank after the key's name");
      line.remove_prefix(1);
      auto value = takeQuoted(line, "the value", expected);
      if (!value)
        return refuse(number, expected);
      if (!line.empty())
        return refuse(number, "the line to end after the value");
      if (findKey(contents.back(), *name))
        return refuse(number, "each key of an application once, not " + asWritten(*name) + " again");
      contents.back().keys.push_back({*name, *value});
    } else {
      return refuse(number, "\"app\", \"key\" or \"end\" at the start of the line");
    }
  }
  if (number > 0 && !ended)
    return refuse(number + 1, "\"end\" as the last line: the file is cut short");
  return contents;  // an empty file has no applications
}

}  // namespace

std::size_t cachedProfileCount()
{
  Profiles& all = profiles();
  std::lock_guard lock(all.lock);
  return all.files.size();
}

std::optional<std::string> rewriteProfileText(std::string_view text)
{
  Fault fault;
  auto contents = parse(text, fault);
  if (!contents)
    return std::nullopt;
  return serialize(*contents);
}

namespace {

// ---- Files ----------------------------------------------------------------

Identity identityOf(const std::string& path, int& error)
{
  struct stat info {};
  error = 0;
  if (::stat(path.c_str(), &info) != 0) {
    error = errno;
    return {};
  }
  if (!S_ISREG(info.st_mode)) {
    error = EISDIR;  // a folder or device is never a profile
    return {};
  }
  return {true, info.st_dev, info.st_ino, info.st_size,
          static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

bool readWhole(const std::string& path, std::string& text)
{
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  ::close(fd);
  return got == 0;
}

// Brings the cached contents up to what is on disk; false with the error
// set when the file cannot be read or is not a profile.
bool refresh(ProfileFile& file)
{
  int error = 0;
  const std::string* source = &file.path;
  Identity now = identityOf(*source, error);
  if (!now.exists && error == ENOENT && !file.installed.empty()) {
    source = &file.installed;
    now = identityOf(*source, error);
  }
  if (file.loaded && now == file.identity)
    return true;
  if (!now.exists) {
    if (error != ENOENT) {
      fail(PMERR_CAN_NOT_READ_INI, *source + ": " + std::strerror(error));
      return false;
    }
    file.contents.clear();
  } else {
    std::string text;
    if (!readWhole(*source, text)) {
      fail(PMERR_CAN_NOT_READ_INI, *source + ": " + std::strerror(errno));
      return false;
    }
    Fault fault;
    auto contents = parse(text, fault);
    if (!contents) {
      fail(PMERR_INI_FILE_CORRUPT,
           *source + ", line " + std::to_string(fault.line) + ": expected " + fault.expected + ".");
      return false;
    }
    file.contents = std::move(*contents);
  }
  file.identity = now;
  file.loaded = true;
  return true;
}

bool writeAll(int fd, const std::string& text)
{
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Replaces the file with the new contents: a new file in the same folder,
// flushed, renamed over the old one. False with the error set on failure,
// the old file then untouched.
bool store(ProfileFile& file, Contents contents, bool makeFolder)
{
  std::filesystem::path target(file.path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  if (makeFolder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    fail(PMERR_CAN_NOT_WRITE_INI, folder.string() + ": " + std::strerror(errno));
    return false;
  }
  struct stat old {};
  mode_t mode = ::stat(file.path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
  bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, serialize(contents)) && ::fsync(fd) == 0;
  written = (::close(fd) == 0) && written;
  if (!written || ::rename(pattern.c_str(), file.path.c_str()) != 0) {
    int error = errno;
    ::unlink(pattern.c_str());
    fail(PMERR_CAN_NOT_WRITE_INI, file.path + ": " + std::strerror(error));
    return false;
  }
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  int error = 0;
  file.identity = identityOf(file.path, error);
  file.contents = std::move(contents);
  file.loaded = true;
  return true;
}

// Where a profile the application or the system names lives on the host:
// the file changes go to, and for a drive path outside NEXA_ROOT the
// installation's copy, read while the user has none. An empty path when the
// name maps to no file.
struct Location {
  std::string path;
  std::string installed;
};

Location locationOf(const char* name)
{
  auto absolute = [](const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
  };
  detail::DriveRoots roots = detail::driveRoots();
  auto path = detail::hostPathUnder(name, roots.user);
  if (!path || path->empty())
    return {};
  Location location{absolute(*path), {}};
  if (detail::hasDriveLetter(name) && roots.installed != roots.user)
    location.installed = absolute(detail::hostPathUnder(name, roots.installed).value_or(""));
  return location;
}

// Under the lock: the cached file at a location.
ProfileFile& fileAt(Profiles& all, const Location& location)
{
  ProfileFile& file = all.files[location.path];
  file.path = location.path;
  file.installed = location.installed;
  return file;
}

bool isSystemHandle(HINI hini)
{
  return hini == HINI_USERPROFILE || hini == HINI_SYSTEMPROFILE;
}

// Under the lock: the file a handle names, read up to date; null with the
// error set.
ProfileFile* fileOf(Profiles& all, HINI hini)
{
  ProfileFile* file = nullptr;
  if (isSystemHandle(hini)) {
    Location location = locationOf(hini == HINI_USERPROFILE ? kUserProfile : kSystemProfile);
    if (!location.path.empty())
      file = &fileAt(all, location);
  } else if (auto found = all.handles.find(hini); found != all.handles.end()) {
    file = &all.files[found->second];  // its location was set when it was opened
  }
  if (!file) {
    fail(PMERR_INVALID_INI_FILE_HANDLE);
    return nullptr;
  }
  return refresh(*file) ? file : nullptr;
}

// The list of names: each followed by a zero byte, the whole by one more.
std::string nameList(const std::vector<std::string_view>& names)
{
  std::string list;
  for (std::string_view name : names) {
    list += name;
    list += '\0';
  }
  list += '\0';
  return list;
}

// What a query is about: a list or a value. Null when the application or key
// does not exist.
std::optional<std::string> subject(ProfileFile& file, PCSZ app, PCSZ key)
{
  std::vector<std::string_view> names;
  if (!app) {
    for (const Application& each : file.contents)
      names.push_back(each.name);
    return nameList(names);
  }
  Application* found = findApplication(file.contents, app);
  if (!found)
    return std::nullopt;
  if (!key) {
    for (const Key& each : found->keys)
      names.push_back(each.name);
    return nameList(names);
  }
  Key* value = findKey(*found, key);
  if (!value)
    return std::nullopt;
  return value->value;
}

// What the calling thread's last size query saw. A program reads a value in
// two calls, its size and then the value into a buffer of that size; the
// query that follows a size query of the same handle, application and key
// answers the value the size was taken from, so that another program's
// change between the two calls cannot come back as a cut value reported
// whole.
struct SizedValue {
  HINI hini = NULLHANDLE;
  std::optional<std::string> app, key;  // null where the query named none
  std::string value;
  bool held = false;

  static std::optional<std::string> name(PCSZ text)
  {
    return text ? std::optional<std::string>(text) : std::nullopt;
  }
  bool isOf(HINI h, PCSZ a, PCSZ k) const { return held && hini == h && app == name(a) && key == name(k); }
};

thread_local SizedValue lastSized;

enum class Read { value, size };

// What a query finds: nothing when the handle or file failed (the error
// set), else the value or list, which is null when the application or key
// does not exist.
std::optional<std::optional<std::string>> query(HINI hini, PCSZ app, PCSZ key,
                                                Read read = Read::value)
{
  SizedValue sized = std::exchange(lastSized, {});
  Profiles& all = profiles();
  std::lock_guard lock(all.lock);
  ProfileFile* file = fileOf(all, hini);
  if (!file)
    return std::nullopt;
  if (read == Read::value && sized.isOf(hini, app, key))
    return std::optional<std::string>(std::move(sized.value));
  std::optional<std::string> found = subject(*file, app, key);
  if (read == Read::size && found)
    lastSized = {hini, SizedValue::name(app), SizedValue::name(key), *found, true};
  return found;
}

// Writes or deletes one value (data null: delete the key, or with key null
// the application).
BOOL change(HINI hini, PCSZ app, PCSZ key, const char* data, ULONG length)
{
  if (!app || !*app || (key && !*key) || (!key && data)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  lastSized = {};  // this thread's own change is seen by its next read
  Profiles& all = profiles();
  std::lock_guard lock(all.lock);
  ProfileFile* file = fileOf(all, hini);
  if (!file)
    return FALSE;
  Contents contents = file->contents;
  Application* found = findApplication(contents, app);
  if (data) {
    if (!found) {
      contents.push_back({app, {}});
      found = &contents.back();
    }
    if (Key* existing = findKey(*found, key))
      existing->value.assign(data, length);
    else
      found->keys.push_back({key, std::string(data, length)});
  } else {
    if (!found || (key && !findKey(*found, key))) {
      fail(PMERR_NOT_IN_INI);
      return FALSE;
    }
    if (key) {
      std::erase_if(found->keys, [&](const Key& each) { return each.name == key; });
    }
    if (!key || found->keys.empty())
      std::erase_if(contents, [&](const Application& each) { return each.name == app; });
  }
  // The user's area is made as it is needed; a folder the program named
  // must exist.
  bool makeFolder = isSystemHandle(hini) || !file->installed.empty();
  return store(*file, std::move(contents), makeFolder) ? TRUE : FALSE;
}

}  // namespace
}  // namespace nexa::shell

using namespace nexa::shell;

HINI PrfOpenProfile(HAB, PCSZ pszFileName)
{
  if (injectedFailure("PrfOpenProfile"))
    return NULLHANDLE;
  if (!pszFileName || !*pszFileName) {
    fail(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  Location location = locationOf(pszFileName);
  if (location.path.empty()) {
    fail(PMERR_CAN_NOT_READ_INI, std::string(pszFileName) + ": the path leaves its drive");
    return NULLHANDLE;
  }
  Profiles& all = profiles();
  std::lock_guard lock(all.lock);
  ProfileFile& file = fileAt(all, location);
  file.loaded = false;  // read it anew: another program may have changed it
  if (!refresh(file))
    return NULLHANDLE;
  auto hasFolder = [](const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path).parent_path(), error);
  };
  if (!file.identity.exists && !hasFolder(location.path) && !hasFolder(location.installed)) {
    fail(PMERR_CAN_NOT_READ_INI, std::filesystem::path(location.path).parent_path().string() +
                                     ": no such folder");
    return NULLHANDLE;
  }
  HINI hini = all.nextHandle++;
  all.handles[hini] = location.path;
  return hini;
}

BOOL PrfCloseProfile(HINI hini)
{
  if (injectedFailure("PrfCloseProfile"))
    return FALSE;
  Profiles& all = profiles();
  std::lock_guard lock(all.lock);
  auto closed = all.handles.find(hini);
  if (closed == all.handles.end()) {
    fail(PMERR_INVALID_INI_FILE_HANDLE);
    return FALSE;
  }
  std::string path = std::move(closed->second);
  all.handles.erase(closed);
  // The last close frees the cached contents; the next open reads the file.
  bool stillOpen = std::any_of(all.handles.begin(), all.handles.end(),
                               [&](const auto& handle) { return handle.second == path; });
  if (!stillOpen)
    all.files.erase(path);
  return TRUE;
}

BOOL PrfQueryProfile(HAB, PPRFPROFILE pPrfProfile)
{
  if (injectedFailure("PrfQueryProfile"))
    return FALSE;
  if (!pPrfProfile) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  auto answer = [](const char* name, ULONG& length, PSZ buffer) {
    size_t needed = std::strlen(name) + 1;
    if (buffer && length) {
      size_t copied = std::min<size_t>(needed - 1, length - 1);
      std::memcpy(buffer, name, copied);
      buffer[copied] = '\0';
    }
    length = static_cast<ULONG>(needed);
  };
  answer(kUserProfile, pPrfProfile->cchUserName, pPrfProfile->pszUserName);
  answer(kSystemProfile, pPrfProfile->cchSysName, pPrfProfile->pszSysName);
  return TRUE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen)
{
  if (injectedFailure("PrfQueryProfileSize"))
    return FALSE;
  if (!pulReqLen) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  *pulReqLen = 0;
  auto found = query(hini, pszApp, pszKey, Read::size);
  if (found && !*found)
    fail(PMERR_NOT_IN_INI);
  if (!found || !*found)
    return FALSE;
  *pulReqLen = static_cast<ULONG>((*found)->size());
  return TRUE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax)
{
  if (injectedFailure("PrfQueryProfileString"))
    return 0;
  if (cchBufferMax && !pBuffer) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  auto found = query(hini, pszApp, pszKey);
  if (!found)
    return 0;
  auto& bytes = *found;
  std::string text;
  bool isText = bytes && (!pszKey || (!bytes->empty() && bytes->back() == '\0'));
  if (bytes && !isText)
    fail(PMERR_INVALID_ASCIIZ);
  if (isText)
    text = std::move(*bytes);
  else
    text.assign(pszDefault ? pszDefault : "", (pszDefault ? std::strlen(pszDefault) : 0) + 1);
  ULONG copied = static_cast<ULONG>(std::min<size_t>(text.size(), cchBufferMax));
  if (copied) {
    std::memcpy(pBuffer, text.data(), copied);
    if (pszKey)
      static_cast<char*>(pBuffer)[copied - 1] = '\0';  // a cut text keeps its end
  }
  return copied;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         PULONG pulBufferLength)
{
  if (injectedFailure("PrfQueryProfileData"))
    return FALSE;
  if (!pulBufferLength || (*pulBufferLength && !pBuffer)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  auto found = query(hini, pszApp, pszKey);
  if (found && !*found)
    fail(PMERR_NOT_IN_INI);
  if (!found || !*found) {
    *pulBufferLength = 0;
    return FALSE;
  }
  const std::string* bytes = &**found;
  ULONG copied = static_cast<ULONG>(std::min<size_t>(bytes->size(), *pulBufferLength));
  if (copied)
    std::memcpy(pBuffer, bytes->data(), copied);
  *pulBufferLength = copied;
  return TRUE;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData)
{
  if (injectedFailure("PrfWriteProfileString"))
    return FALSE;
  return change(hini, pszApp, pszKey, pszData,
                pszData ? static_cast<ULONG>(std::strlen(pszData) + 1) : 0);
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG ulDataLen)
{
  if (injectedFailure("PrfWriteProfileData"))
    return FALSE;
  return change(hini, pszApp, pszKey, static_cast<const char*>(pData), ulDataLen);
}
