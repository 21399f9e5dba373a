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
  while (at < line.size() && line[at] == ' ')
    ++at;
  const size_t start = at;
  while (at < line.size() && line[at] != ' ')
    ++at;
  return line.substr(start, at - start);
}

std::optional<ULONG> panelNumber(std::string_view word)
{
  if (word.empty() || word.size() > 5)
    return std::nullopt;
  ULONG value = 0;
  for (char c : word) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<ULONG>(c - '0');
  }
  if (value == 0 || value > 0xFFFF)
    return std::nullopt;
  return value;
}

// A ":panel" line made into a panel without text; none when malformed.
std::optional<Panel> panelLine(std::string_view line)
{
  size_t at = 6;  // past ":panel"
  if (line.size() > at && line[at] != ' ')
    return std::nullopt;
  auto number = panelNumber(nextWord(line, at));
  std::string_view name = nextWord(line, at);
  if (!number || name.empty() || name.size() > kMaxNameBytes)
    return std::nullopt;
  for (char c : name)
    if (!isNameCharacter(c))
      return std::nullopt;
  if (at < line.size())
    ++at;  // the one blank before the title
  std::string_view title = line.substr(at);
  if (title.size() > kMaxTitleBytes)
    return std::nullopt;
  return Panel{*number, std::string(name), std::string(title), {}};
}

}  // namespace

std::optional<std::vector<Panel>> parseLibrary(std::string_view contents)
{
  if (contents.size() > kMaxLibraryBytes || contents.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::vector<Panel> panels;
  std::set<ULONG> numbers;
  std::set<std::string, std::less<>> names;
  bool signature = false;
  bool firstTextLine = true;
  size_t at = 0;
  while (at < contents.size()) {
    size_t end = contents.find('\n', at);
    if (end == std::string_view::npos)
      end = contents.size();
    std::string_view line = contents.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.size() > kMaxLineBytes)
      return std::nullopt;
    if (!signature) {
      if (line != ".HELPLIBRARY 1")
        return std::nullopt;
      signature = true;
      continue;
    }
    if (line.starts_with(":panel")) {
      auto panel = panelLine(line);
      if (!panel || panels.size() == kMaxPanels || !numbers.insert(panel->number).second ||
          !names.insert(panel->name).second)
        return std::nullopt;
      panels.push_back(std::move(*panel));
      firstTextLine = true;
      continue;
    }
    if (panels.empty()) {
      if (!line.empty())
        return std::nullopt;  // text before the first panel
      continue;
    }
    std::string& text = panels.back().text;
    if (!firstTextLine)
      text += '\n';
    text += line;
    firstTextLine = false;
  }
  if (panels.empty())
    return std::nullopt;
  return panels;
}

}  // namespace nexa::help
