// Message files: the text format of docs/message-files.md.
#ifndef NEXA_KERNEL_MSGFILE_HPP
#define NEXA_KERNEL_MSGFILE_HPP

#include <nexa/base.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nexa::detail {

using MessageTable = std::map<ULONG, std::string>;

// The messages of a file's contents with their escapes resolved, or no value
// when any line breaks the format (a malformed file yields no message at all,
// so that a mistake in it shows at once).
std::optional<MessageTable> parseMessageFile(std::string_view contents);

// The text with %1..%9 replaced by inserts[0..count-1]: a %n beyond `count`
// stays as written, a null insert is empty.
std::string insertTexts(std::string_view text, PCSZ const* inserts, ULONG count);

}  // namespace nexa::detail

#endif
