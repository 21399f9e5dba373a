// Help libraries: the text files of panels the help manager reads
// (docs/help-libraries.md describes them for a library's author).
//
// The format, line by line (lines end in "\n", a "\r" before it is dropped):
//
//   .HELPLIBRARY 1
//   :panel 100 intro Introduction to the program
//   The panel's text: every line up to the next ":panel" line.
//   :panel 101 files Working with files
//   ...
//
// The first line is the signature. A panel line gives the panel number (1
// to 65535, decimal), its name (1 to 32 letters, digits, '_', '.' or '-')
// and its title (the rest of the line, at most 79 bytes, may be empty).
// Numbers and names are unique in a library. A file has 1 to 4096 panels,
// lines of at most 1024 bytes, no NUL byte and at most 1 MiB in all;
// anything else is refused whole.
#ifndef NEXA_WIN_HELPLIB_HPP
#define NEXA_WIN_HELPLIB_HPP

#include <nexa/base.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nexa::help {

struct Panel {
  ULONG number = 0;
  std::string name;
  std::string title;
  std::string text;  // its lines joined with "\n"
};

inline constexpr size_t kMaxLibraryBytes = 1u << 20;
inline constexpr size_t kMaxPanels = 4096;
inline constexpr size_t kMaxLineBytes = 1024;
inline constexpr size_t kMaxNameBytes = 32;
inline constexpr size_t kMaxTitleBytes = 79;

// The panels of a library's contents, or none when it is refused; then
// `fault`, when given, says why and on which line ("line 3: ...").
std::optional<std::vector<Panel>> parseLibrary(std::string_view contents, std::string* fault = nullptr);

}  // namespace nexa::help

#endif
