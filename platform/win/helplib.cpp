// Help libraries: the parser of their text format (helplib.hpp).
#include "win/helplib.hpp"

#include <set>

namespace nexa::help {

namespace {

bool isNameCharacter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

// The next word of `line` after `at` (blanks skip), moving `at` past it.
std::string_view nextWord(std::string_view line, size_t& at)
{
  // Only a space separates words. A tab stays part of the word and then fails the number or name
  // check.
  while (at < line.size() && line[at] == ' ')
    ++at;
  const size_t start = at;
  while (at < line.size() && line[at] != ' ')
    ++at;
  // At the end of the line this gives an empty word, which callers take as missing. `at` is left
  // on the blank after the word, not past it.
  return line.substr(start, at - start);
}

std::optional<ULONG> panelNumber(std::string_view word)
{
  // Five digits reach at most 99999, so the sum below cannot overflow a ULONG.
  if (word.empty() || word.size() > 5)
    return std::nullopt;
  ULONG value = 0;
  for (char c : word) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<ULONG>(c - '0');
  }
  // Leading zeros pass: "00100" gives 100. "70000" has few enough digits but is refused here.
  if (value == 0 || value > 0xFFFF)
    return std::nullopt;
  return value;
}

// A ":panel" line made into a panel without text; none when malformed, with
// the fault said.
std::optional<Panel> panelLine(std::string_view line, std::string& fault)
{
  size_t at = 6;  // past ":panel"
  // Refuses ":panels 5 x". A bare ":panel" gets past this and fails for want of a number.
  if (line.size() > at && line[at] != ' ') {
    fault = "\":panel\" must be followed by a blank";
    return std::nullopt;
  }
  auto number = panelNumber(nextWord(line, at));
  if (!number) {
    fault = "a panel line needs a panel number from 1 to 65535 after \":panel\"";
    return std::nullopt;
  }
  std::string_view name = nextWord(line, at);
  // The loop below never runs for an empty name, so emptiness has to be tested here.
  bool nameValid = !name.empty() && name.size() <= kMaxNameBytes;
  for (char c : name)
    nameValid = nameValid && isNameCharacter(c);
  if (!nameValid) {
    fault = "a panel line needs a name of 1 to 32 letters, digits, '_', '.' or '-' after its number";
    return std::nullopt;
  }
  // Further blanks belong to the title. In ":panel 101 files Working with files" the name ends
  // with `at` at 16, and the title starts at 17. Without a title `at` equals the size and substr
  // gives an empty one.
  if (at < line.size())
    ++at;  // the one blank before the title
  std::string_view title = line.substr(at);
  if (title.size() > kMaxTitleBytes) {
    fault = "a panel's title is at most 79 bytes";
    return std::nullopt;
  }
  return Panel{*number, std::string(name), std::string(title), {}};
}

// The fault with the line it was found on.
std::nullopt_t refuse(std::string* fault, size_t line, const std::string& what)
{
  if (fault)
    *fault = line ? "line " + std::to_string(line) + ": " + what : what;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<Panel>> parseLibrary(std::string_view contents, std::string* fault)
{
  if (contents.size() > kMaxLibraryBytes)
    return refuse(fault, 0, "a help library is at most 1 MiB");
  std::vector<Panel> panels;
  std::set<ULONG> numbers;
  std::set<std::string, std::less<>> names;
  bool signature = false;
  bool firstTextLine = true;
  size_t at = 0;
  size_t lineNumber = 0;
  while (at < contents.size()) {
    size_t end = contents.find('\n', at);
    if (end == std::string_view::npos)
      end = contents.size();
    std::string_view line = contents.substr(at, end - at);
    // Without a final "\n" this lands one past the size and ends the loop. With one, it equals the
    // size, so no extra empty line is read.
    at = end + 1;
    ++lineNumber;
    // Done before the checks below, so the "\r" neither counts towards the length nor spoils the
    // signature comparison.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.size() > kMaxLineBytes)
      return refuse(fault, lineNumber, "a line is at most 1024 bytes");
    if (line.find('\0') != std::string_view::npos)
      return refuse(fault, lineNumber, "a help library holds no NUL byte");
    if (!signature) {
      if (line != ".HELPLIBRARY 1")
        return refuse(fault, lineNumber, "a help library starts with the line \".HELPLIBRARY 1\"");
      signature = true;
      continue;
    }
    // This holds inside a panel's text too: a text line that begins with ":panel" starts a new
    // panel or gets the library refused.
    if (line.starts_with(":panel")) {
      std::string why;
      auto panel = panelLine(line, why);
      if (!panel)
        return refuse(fault, lineNumber, why);
      if (panels.size() == kMaxPanels)
        return refuse(fault, lineNumber, "a help library has at most 4096 panels");
      // Compared by value, so "7" and "007" clash. Names are compared by case: "Intro" and "intro"
      // can both stand.
      if (!numbers.insert(panel->number).second)
        return refuse(fault, lineNumber, "panel number " + std::to_string(panel->number) + " is used twice");
      if (!names.insert(panel->name).second)
        return refuse(fault, lineNumber, "panel name " + panel->name + " is used twice");
      panels.push_back(std::move(*panel));
      firstTextLine = true;
      continue;
    }
    if (panels.empty()) {
      if (!line.empty())
        return refuse(fault, lineNumber, "text stands before the first \":panel\" line");
      continue;
    }
    std::string& text = panels.back().text;
    // The flag is needed because an empty `text` may already hold a blank first line: the lines ""
    // and "a" must give "\na", not "a".
    if (!firstTextLine)
      text += '\n';
    text += line;
    firstTextLine = false;
  }
  // `signature` is still false here only for empty contents, as a wrong first line has returned
  // already.
  if (panels.empty())
    return refuse(fault, 0, signature ? "a help library has at least one panel"
                                      : "a help library starts with the line \".HELPLIBRARY 1\"");
  return panels;
}

}  // namespace nexa::help
