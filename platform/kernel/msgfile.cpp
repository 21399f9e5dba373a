/*
 * Turns a message number into finished text in the caller's buffer. DosGetMessage has the file
 * located, read whole and parsed into a table, takes the one message from it, fills in the inserts
 * and copies the result out. Nothing is kept between calls, so each call reads the file anew and a
 * malformed line anywhere in it fails every lookup. Escapes are resolved during parsing, before
 * inserts go in, so a backslash in an insert is plain text.
 */
#include "kernel/msgfile.hpp"

#include <nexa/kernel.h>

#include "kernel/calls.hpp"
#include "kernel/drives.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace nexa::detail {
namespace {

bool isBlankLine(std::string_view line)
{
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Appends `text` with its escapes resolved; false on a bad escape.
bool appendUnescaped(std::string& out, std::string_view text)
{
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps onto the escaped character; a backslash that ends the line has none and is refused.
    if (++i == text.size())
      return false;
    switch (text[i]) {
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case '\\': out += '\\'; break;
    default: return false;
    }
  }
  return true;
}

// "NUMBER:" or "NUMBER: TEXT": the number and the text's start, or false.
bool parseHead(std::string_view line, ULONG& number, std::string_view& text)
{
  std::size_t colon = line.find(':');
  // The largest ULONG, 4294967295, has ten digits, so a colon past index 10 cannot follow a valid
  // number.
  if (colon == 0 || colon == std::string_view::npos || colon > 10)
    return false;
  std::uint64_t value = 0;
  const char* end = line.data() + colon;
  // The number must fill everything up to the colon: "12a:" stops early and is refused. The 64-bit
  // value has room for any ten digits, so 4294967296 is caught by the range check instead of
  // wrapping.
  auto [stop, error] = std::from_chars(line.data(), end, value);
  if (error != std::errc() || stop != end || value > 0xFFFFFFFFu)
    return false;
  number = static_cast<ULONG>(value);
  std::string_view rest = line.substr(colon + 1);
  // Exactly one blank separates number and text and is dropped: "7:  x" gives " x", "7:" gives an
  // empty text, and "7:x" is refused.
  if (!rest.empty() && rest[0] != ' ')
    return false;
  text = rest.empty() ? rest : rest.substr(1);
  return true;
}

}  // namespace

std::optional<MessageTable> parseMessageFile(std::string_view contents)
{
  MessageTable messages;
  // Points at the text of the latest message, where '+' lines go. It stays valid as messages are
  // added because std::map does not move its entries.
  std::string* current = nullptr;
  while (!contents.empty()) {
    std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);

    // An empty line counts as blank, which is what makes reading `line[0]` here and below valid. A
    // '#' after leading blanks does not start a comment.
    if (isBlankLine(line) || line[0] == '#')
      continue;
    // Continues the latest message with no line break added: "7: Disk" followed by "+ full" gives
    // "Disk full". Comments and blank lines in between do not end the message.
    if (line[0] == '+') {
      if (!current || !appendUnescaped(*current, line.substr(1)))
        return std::nullopt;
      continue;
    }
    ULONG number = 0;
    std::string_view text;
    if (!parseHead(line, number, text))
      return std::nullopt;
    auto [entry, added] = messages.emplace(number, std::string());
    if (!added)
      return std::nullopt;  // the same number twice
    current = &entry->second;
    if (!appendUnescaped(*current, text))
      return std::nullopt;
  }
  return messages;
}

std::string insertTexts(std::string_view text, PCSZ const* inserts, ULONG count)
{
  std::string out;
  out.reserve(text.size());
  // One pass over the original text, so a "%2" inside an insert is not replaced in turn. With two
  // inserts "A" and "B", "%1 of %3" becomes "A of %3", and "%12" becomes "A2".
  for (std::size_t i = 0; i < text.size(); ++i) {
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && next >= '1' && next <= '9' && ULONG(next - '0') <= count) {
      if (PCSZ insert = inserts[next - '1'])
        out += insert;
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

namespace {

bool isRegularFile(const std::string& path)
{
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The host file behind a message-file name, or a return code.
APIRET locateMessageFile(std::string_view name, std::string& path)
{
  if (name.empty())
    return ERROR_FILE_NOT_FOUND;
  // A name with a drive or folder is only mapped here; whether the file exists is left to
  // readMessage.
  if (hasDriveLetter(name) || name.find_first_of("\\/") != std::string_view::npos) {
    auto mapped = hostPath(name);
    if (!mapped)
      return ERROR_MR_UN_ACC_MSGF;
    path = *mapped;
    return NO_ERROR;
  }
  // A bare name: the library path, beside this library, the system folder.
  std::string candidates[3];
  if (const char* libpath = std::getenv("NEXA_LIBPATH"); libpath && *libpath)
    candidates[0] = std::string(libpath) + '/' + std::string(name);
  if (std::string directory = libraryDirectory(); !directory.empty())
    candidates[1] = directory + '/' + std::string(name);
  candidates[2] = hostPath("C:\\NEXA\\SYSTEM\\" + std::string(name)).value_or("");
  for (const std::string& candidate : candidates) {
    if (!candidate.empty() && isRegularFile(candidate)) {
      path = candidate;
      return NO_ERROR;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

APIRET readMessage(ULONG number, std::string_view name, std::string& text)
{
  std::string path;
  if (APIRET rc = locateMessageFile(name, path))
    return rc;
  std::error_code error;
  // Tested apart from the file type so that a missing file and, say, a folder of that name get
  // different codes.
  if (!std::filesystem::exists(path, error))
    return ERROR_FILE_NOT_FOUND;
  if (!isRegularFile(path))
    return ERROR_MR_UN_ACC_MSGF;
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return ERROR_MR_UN_ACC_MSGF;
  std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto messages = parseMessageFile(contents);
  if (!messages)
    return ERROR_MR_INV_MSGF_FORMAT;
  auto found = messages->find(number);
  if (found == messages->end())
    return ERROR_MR_MID_NOT_FOUND;
  text = std::move(found->second);
  return NO_ERROR;
}

}  // namespace
}  // namespace nexa::detail

APIRET DosGetMessage(PCSZ const* inserts, ULONG insertCount, PCH buffer, ULONG bufferSize,
                     ULONG number, PCSZ file, PULONG messageLength)
{
  if (auto injected = nexa::detail::enterCall("DosGetMessage")) {
    if (messageLength)
      *messageLength = 0;
    return injected.rc;
  }
  if (!buffer || !messageLength || !file)
    return ERROR_INVALID_PARAMETER;
  *messageLength = 0;
  // Placeholders have a single digit, %1 to %9.
  if (insertCount > 9)
    return ERROR_MR_INV_IVCOUNT;
  if (insertCount > 0 && !inserts)
    return ERROR_INVALID_PARAMETER;

  std::string text;
  if (APIRET rc = nexa::detail::readMessage(number, file, text))
    return rc;
  text = nexa::detail::insertTexts(text, inserts, insertCount);

  ULONG length = static_cast<ULONG>(std::min<std::size_t>(text.size(), bufferSize));
  std::memcpy(buffer, text.data(), length);
  *messageLength = length;
  // A cut message still reports the length copied: 10 characters into 8 bytes store 8 and set the
  // length to 8, with no NUL.
  if (length < text.size())
    return ERROR_MR_MSG_TOO_LONG;
  // The NUL is added only when there is room. A 10-character text exactly fills a 10-byte buffer
  // and returns NO_ERROR without one, so callers must go by the length.
  if (length < bufferSize)
    buffer[length] = '\0';
  return NO_ERROR;
}
