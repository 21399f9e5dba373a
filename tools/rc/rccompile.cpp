// The resource compiler's parser and code generator (format:
// resources/README.md), apart from the command so that they can be run in
// the same process many times.
#include "rccompile.hpp"

#include <nexa/win.h>

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

namespace nexa::rc {

CompileError::CompileError(const std::string& where, const std::string& message)
    : std::runtime_error(where + ": error: " + message)
{
}

namespace {

// Menus and dialog windows nest by recursion: deeper scripts are refused
// rather than run out of stack.
constexpr int maxNesting = 100;

struct Token {
  enum Kind { word, numeral, text, symbol, end } kind = end;
  std::string value;  // the word, the text (escapes resolved) or the symbol
  long long number = 0;
  int line = 0;
};

class Lexer {
public:
  Lexer(std::string source, std::string file) : source(std::move(source)), file(std::move(file)) {}

  Token next()
  {
    skipBlanks();
    Token token;
    token.line = line;
    if (at >= source.size())
      return token;
    char c = source[at];
    if (c == '"') {
      token.kind = Token::text;
      token.value = readText();
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      token.kind = Token::numeral;
      token.number = readNumber();
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      token.kind = Token::word;
      while (at < source.size() && (std::isalnum(static_cast<unsigned char>(source[at])) || source[at] == '_'))
        token.value += source[at++];
    } else if (c == '{' || c == '}' || c == '|') {
      token.kind = Token::symbol;
      token.value = std::string(1, c);
      ++at;
    } else {
      fail(std::string("unexpected character '") + c + "'");
    }
    return token;
  }

  [[noreturn]] void fail(const std::string& message) const
  {
    throw CompileError(file + ":" + std::to_string(line), message);
  }

private:
  void skipBlanks()
  {
    while (at < source.size()) {
      char c = source[at];
      if (c == '\n') {
        ++line;
        ++at;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at;
      } else if (c == '#') {
        while (at < source.size() && source[at] != '\n')
          ++at;
      } else {
        break;
      }
    }
  }

  std::string readText()
  {
    std::string text;
    ++at;
    for (;;) {
      if (at >= source.size() || source[at] == '\n')
        fail("text without its closing quote");
      char c = source[at++];
      if (c == '"')
        return text;
      if (c != '\\') {
        text += c;
        continue;
      }
      if (at >= source.size())
        fail("text without its closing quote");
      char e = source[at++];
      switch (e) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case '\\': text += '\\'; break;
      case '"': text += '"'; break;
      case 'x': {
        unsigned value = 0;
        if (source.size() - at < 2 || !std::isxdigit(static_cast<unsigned char>(source[at])) ||
            !std::isxdigit(static_cast<unsigned char>(source[at + 1])))
          fail("\\x needs two hexadecimal digits");
        std::from_chars(source.data() + at, source.data() + at + 2, value, 16);
        if (value == 0)
          fail("\\x needs two hexadecimal digits and no NUL");
        text += static_cast<char>(value);
        at += 2;
        break;
      }
      default:
        fail(std::string("unknown escape \\") + e);
      }
    }
  }

  // A decimal, hexadecimal ("0x") or octal (a leading 0) numeral, with an
  // optional minus sign.
  long long readNumber()
  {
    std::size_t start = at;
    bool negative = source[at] == '-';
    if (negative)
      ++at;
    std::size_t digitsAt = at;
    while (at < source.size() && std::isalnum(static_cast<unsigned char>(source[at])))
      ++at;
    std::string_view digits(source.data() + digitsAt, at - digitsAt);
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      base = 16;
      digits.remove_prefix(2);
    } else if (digits.size() > 1 && digits[0] == '0') {
      base = 8;
      digits.remove_prefix(1);
    }
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    const unsigned long long limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || magnitude > limit)
      fail("not a number: " + source.substr(start, at - start));
    return negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  }

  std::string source;
  std::string file;
  std::size_t at = 0;
  int line = 1;
};

// The bytes of one resource, written in the machine's own order.
class Bytes {
public:
  template <class T>
  void put(T value)
  {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    data.insert(data.end(), raw, raw + sizeof(T));
  }
  void putText(const std::string& text) { data.insert(data.end(), text.begin(), text.end()); }
  std::vector<unsigned char> data;
};

class Compiler {
public:
  Compiler(const std::string& scriptPath, std::string source, std::vector<Resource>& resources,
           std::vector<std::string>& filesRead, const FileReader& readFile)
    : resources(resources), filesRead(filesRead), readFile(readFile), lexer(std::move(source), scriptPath)
  {
    for (const Resource& resource : resources)
      defined.insert({resource.type, resource.id});
    std::size_t slash = scriptPath.rfind('/');
    folder = slash == std::string::npos ? "." : scriptPath.substr(0, slash);
    advance();
  }

  void compile()
  {
    while (token.kind != Token::end) {
      std::string keyword = expectWord();
      if (keyword == "STRING" || keyword == "MESSAGE")
        textResource(keyword == "STRING" ? RT_STRING : RT_MESSAGE);
      else if (keyword == "ACCELTABLE")
        accelTable();
      else if (keyword == "MENU")
        menu();
      else if (keyword == "DIALOG")
        dialog();
      else if (keyword == "HELPTABLE")
        helpTable(RT_HELPTABLE, 3);
      else if (keyword == "HELPSUBTABLE")
        helpTable(RT_HELPSUBTABLE, 2);
      else if (keyword == "BITMAP")
        image(RT_BITMAP, false);
      else if (keyword == "POINTER" || keyword == "ICON")
        image(RT_POINTER, true, keyword == "ICON");
      else
        lexer.fail("unknown statement " + keyword);
    }
  }

private:
  std::vector<Resource>& resources;
  std::vector<std::string>& filesRead;
  const FileReader& readFile;
  std::set<std::pair<ULONG, ULONG>> defined;  // type and id of every resource

  void advance() { token = lexer.next(); }

  std::string expectWord()
  {
    if (token.kind != Token::word)
      lexer.fail("a keyword was expected");
    std::string word = token.value;
    advance();
    return word;
  }

  long long expectNumber(long long least, long long most, const char* what)
  {
    if (token.kind != Token::numeral)
      lexer.fail(std::string("a number was expected: ") + what);
    long long value = token.number;
    if (value < least || value > most)
      lexer.fail(std::string(what) + " out of range: " + std::to_string(value));
    advance();
    return value;
  }

  std::string expectText(const char* what)
  {
    if (token.kind != Token::text)
      lexer.fail(std::string("a quoted text was expected: ") + what);
    std::string value = token.value;
    advance();
    return value;
  }

  void expectSymbol(const char* symbol)
  {
    if (token.kind != Token::symbol || token.value != symbol)
      lexer.fail(std::string("'") + symbol + "' was expected");
    advance();
  }

  bool atSymbol(const char* symbol) const { return token.kind == Token::symbol && token.value == symbol; }

  ULONG resourceId() { return static_cast<ULONG>(expectNumber(1, 0xFFFF, "resource id")); }

  void add(ULONG type, ULONG id, std::vector<unsigned char> data)
  {
    if (!defined.insert({type, id}).second)
      lexer.fail("resource " + std::to_string(id) + " of this type is defined twice");
    resources.push_back({type, id, std::move(data)});
  }

  // A number, or names of flags joined by '|'.
  unsigned long long flags(const std::map<std::string, ULONG>& names)
  {
    unsigned long long value = 0;
    for (;;) {
      if (token.kind == Token::numeral) {
        value |= static_cast<unsigned long long>(expectNumber(0, 0xFFFFFFFFll, "flags"));
      } else {
        std::string name = expectWord();
        auto it = names.find(name);
        if (it == names.end())
          lexer.fail("unknown flag " + name);
        value |= it->second;
      }
      if (!atSymbol("|"))
        return value;
      advance();
    }
  }

  void textResource(ULONG type)
  {
    ULONG id = resourceId();
    std::string text = expectText("the text");
    if (text.empty())
      lexer.fail("an empty text cannot be loaded: give at least one character");
    Bytes bytes;
    bytes.putText(text);
    add(type, id, bytes.data);
  }

  void accelTable()
  {
    static const std::map<std::string, ULONG> names = {
      {"CHAR", AF_CHAR},       {"VIRTUALKEY", AF_VIRTUALKEY}, {"SCANCODE", AF_SCANCODE},
      {"SHIFT", AF_SHIFT},     {"CONTROL", AF_CONTROL},       {"ALT", AF_ALT},
      {"LONEKEY", AF_LONEKEY}, {"SYSCOMMAND", AF_SYSCOMMAND}, {"HELP", AF_HELP}};
    ULONG id = resourceId();
    expectSymbol("{");
    std::vector<ACCEL> entries;
    while (!atSymbol("}")) {
      ACCEL entry{};
      if (token.kind == Token::text) {
        std::string key = expectText("the key");
        if (key.size() != 1)
          lexer.fail("a key text is one character");
        entry.key = static_cast<unsigned char>(key[0]);
      } else {
        entry.key = static_cast<USHORT>(expectNumber(0, 0xFFFF, "key"));
      }
      entry.cmd = static_cast<USHORT>(expectNumber(0, 0xFFFF, "command"));
      entry.fs = static_cast<USHORT>(flags(names));
      entries.push_back(entry);
    }
    advance();
    if (entries.size() > 0xFFFF)
      lexer.fail("too many accelerators");
    Bytes bytes;
    bytes.put<USHORT>(static_cast<USHORT>(entries.size()));
    bytes.put<USHORT>(0);  // code page: the current one
    for (const ACCEL& entry : entries) {
      bytes.put(entry.fs);
      bytes.put(entry.key);
      bytes.put(entry.cmd);
    }
    add(RT_ACCELTABLE, id, bytes.data);
  }

  void enter(int depth)
  {
    if (depth > maxNesting)
      lexer.fail("nested more than " + std::to_string(maxNesting) + " levels deep");
  }

  // One menu level: items until '}'; answers their count.
  USHORT menuItems(Bytes& bytes, int depth)
  {
    enter(depth);
    USHORT count = 0;
    while (!atSymbol("}")) {
      std::string keyword = expectWord();
      USHORT kind = 0, style = 0, attribute = 0, id = 0;
      std::string text;
      if (keyword == "SEPARATOR") {
        kind = 2;
      } else if (keyword == "ITEM" || keyword == "SUBMENU") {
        kind = keyword == "ITEM" ? 0 : 1;
        text = expectText("the item's text");
        id = static_cast<USHORT>(expectNumber(0, 0xFFFF, "item id"));
        if (token.kind == Token::numeral)
          style = static_cast<USHORT>(expectNumber(0, 0xFFFF, "style"));
        if (token.kind == Token::numeral)
          attribute = static_cast<USHORT>(expectNumber(0, 0xFFFF, "attribute"));
      } else {
        lexer.fail("ITEM, SUBMENU or SEPARATOR was expected");
      }
      if (text.size() > 0xFFFF)
        lexer.fail("item text too long");
      bytes.put(kind);
      bytes.put(style);
      bytes.put(attribute);
      bytes.put(id);
      std::size_t countAt = bytes.data.size();
      bytes.put<USHORT>(0);
      bytes.put<USHORT>(static_cast<USHORT>(text.size()));
      bytes.putText(text);
      if (kind == 1) {
        expectSymbol("{");
        USHORT children = menuItems(bytes, depth + 1);
        advance();
        std::memcpy(&bytes.data[countAt], &children, sizeof children);
      }
      if (count == 0xFFFF)
        lexer.fail("too many items");
      ++count;
    }
    return count;
  }

  void menu()
  {
    ULONG id = resourceId();
    expectSymbol("{");
    Bytes bytes;
    bytes.put<USHORT>(0);
    USHORT count = menuItems(bytes, 1);
    advance();
    std::memcpy(bytes.data.data(), &count, sizeof count);
    add(RT_MENU, id, bytes.data);
  }

  void dialogWindow(Bytes& bytes, int depth)
  {
    enter(depth);
    if (expectWord() != "CONTROL")
      lexer.fail("CONTROL was expected");
    std::string windowClass;
    if (token.kind == Token::numeral)
      windowClass = "#" + std::to_string(expectNumber(1, 0xFFFF, "predefined class"));
    else
      windowClass = expectText("the class");
    std::string text = expectText("the text");
    USHORT id = static_cast<USHORT>(expectNumber(0, 0xFFFF, "window id"));
    LONG place[4];
    for (LONG& value : place)
      value = static_cast<LONG>(expectNumber(-0x80000000ll, 0x7FFFFFFF, "position or size"));
    ULONG style = static_cast<ULONG>(expectNumber(0, 0xFFFFFFFFll, "style"));
    if (windowClass.size() > 0xFFFF || text.size() > 0xFFFF)
      lexer.fail("class or text too long");
    bytes.put(style);
    for (LONG value : place)
      bytes.put(value);
    bytes.put(id);
    std::size_t countAt = bytes.data.size();
    bytes.put<USHORT>(0);
    bytes.put<USHORT>(static_cast<USHORT>(windowClass.size()));
    bytes.put<USHORT>(static_cast<USHORT>(text.size()));
    bytes.putText(windowClass);
    bytes.putText(text);
    if (!atSymbol("{"))
      return;
    advance();
    USHORT children = 0;
    while (!atSymbol("}")) {
      if (children == 0xFFFF)
        lexer.fail("too many child windows");
      dialogWindow(bytes, depth + 1);
      ++children;
    }
    advance();
    std::memcpy(&bytes.data[countAt], &children, sizeof children);
  }

  void dialog()
  {
    ULONG id = resourceId();
    expectSymbol("{");
    Bytes bytes;
    dialogWindow(bytes, 1);
    expectSymbol("}");
    add(RT_DIALOG, id, bytes.data);
  }

  void helpTable(ULONG type, int fields)
  {
    ULONG id = resourceId();
    expectSymbol("{");
    std::vector<USHORT> values;
    while (!atSymbol("}")) {
      if (values.size() == 0xFFFFu * fields)
        lexer.fail("too many entries");
      values.push_back(static_cast<USHORT>(expectNumber(0, 0xFFFF, "help-table value")));
    }
    advance();
    if (values.size() % fields != 0)
      lexer.fail("each entry has " + std::to_string(fields) + " numbers");
    Bytes bytes;
    bytes.put<USHORT>(static_cast<USHORT>(values.size() / fields));
    for (USHORT value : values)
      bytes.put(value);
    add(type, id, bytes.data);
  }

  // Pixels of a PPM file (P3 or P6, at most 255 per channel), top row first.
  std::vector<ULONG> readPpm(const std::string& name, ULONG& cx, ULONG& cy)
  {
    std::string path = name.empty() || name[0] == '/' ? name : folder + "/" + name;
    std::optional<std::string> contents = readFile(path);
    if (!contents)
      lexer.fail("cannot read " + path);
    filesRead.push_back(path);
    std::istringstream file(std::move(*contents));
    std::string magic;
    long long width = 0, height = 0, maximum = 0;
    auto field = [&](long long& value) {
      file >> std::ws;
      while (file.peek() == '#') {
        std::string comment;
        std::getline(file, comment);
        file >> std::ws;
      }
      file >> value;
    };
    file >> magic;
    field(width);
    field(height);
    field(maximum);
    if (!file || (magic != "P3" && magic != "P6") || width < 1 || height < 1 || width > 4096 ||
        height > 4096 || maximum < 1 || maximum > 255)
      lexer.fail(path + " is not a PPM image of at most 4096 x 4096 and 255 levels");
    file.get();  // the one blank after the header
    cx = static_cast<ULONG>(width);
    cy = static_cast<ULONG>(height);
    std::vector<ULONG> pixels;
    for (long long i = 0; i < width * height; ++i) {
      ULONG rgb[3];
      for (ULONG& channel : rgb) {
        long long value = 0;
        if (magic == "P6")
          value = file.get();
        else
          file >> value;
        if (!file || value < 0 || value > maximum)
          lexer.fail(path + " ends early or holds a value above its maximum");
        channel = static_cast<ULONG>(value * 255 / maximum);
      }
      pixels.push_back(0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    }
    return pixels;
  }

  // Inline pixels: numbers, or rows of characters after COLOR "c" value.
  std::vector<ULONG> inlinePixels()
  {
    expectSymbol("{");
    std::map<char, ULONG> palette;
    std::vector<ULONG> pixels;
    while (!atSymbol("}")) {
      if (token.kind == Token::numeral) {
        pixels.push_back(static_cast<ULONG>(expectNumber(0, 0xFFFFFFFFll, "pixel")));
      } else if (token.kind == Token::text) {
        for (char c : expectText("a row")) {
          auto it = palette.find(c);
          if (it == palette.end())
            lexer.fail(std::string("no COLOR for '") + c + "'");
          pixels.push_back(it->second);
        }
      } else {
        if (expectWord() != "COLOR")
          lexer.fail("COLOR, a row or a pixel was expected");
        std::string key = expectText("the colour's character");
        if (key.size() != 1)
          lexer.fail("a colour is named by one character");
        palette[key[0]] = static_cast<ULONG>(expectNumber(0, 0xFFFFFFFFll, "colour"));
      }
    }
    advance();
    return pixels;
  }

  void image(ULONG type, bool pointer, bool icon = false)
  {
    ULONG id = resourceId();
    ULONG cx = 0, cy = 0;
    LONG xHot = 0, yHot = 0;
    ULONG flags = icon ? NEXA_IMAGE_ICON : 0;
    if (pointer && token.kind == Token::word && token.value == "MONOCHROME") {
      advance();
      flags |= NEXA_IMAGE_MONOCHROME;
    }
    std::vector<ULONG> pixels;
    if (token.kind == Token::text) {
      pixels = readPpm(expectText("the image file"), cx, cy);
      if (pointer && token.kind == Token::numeral) {
        xHot = static_cast<LONG>(expectNumber(0, cx - 1, "hot spot x"));
        yHot = static_cast<LONG>(expectNumber(0, cy - 1, "hot spot y"));
      }
    } else {
      cx = static_cast<ULONG>(expectNumber(1, 4096, "width"));
      cy = static_cast<ULONG>(expectNumber(1, 4096, "height"));
      if (pointer) {
        xHot = static_cast<LONG>(expectNumber(0, cx - 1, "hot spot x"));
        yHot = static_cast<LONG>(expectNumber(0, cy - 1, "hot spot y"));
      }
      pixels = inlinePixels();
      if (pixels.size() != std::size_t(cx) * cy)
        lexer.fail("the image has " + std::to_string(pixels.size()) + " pixels, not " +
                   std::to_string(std::size_t(cx) * cy));
    }
    Bytes bytes;
    bytes.put(cx);
    bytes.put(cy);
    bytes.put(xHot);
    bytes.put(yHot);
    bytes.put(flags);
    // Scripts and files give the top row first; the platform keeps the
    // bottom row first.
    for (ULONG row = cy; row-- > 0;)
      for (ULONG x = 0; x < cx; ++x)
        bytes.put(pixels[std::size_t(row) * cx + x]);
    add(type, id, bytes.data);
  }

  Lexer lexer;
  std::string folder;
  Token token;
};

}  // namespace

std::optional<std::string> readHostFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

void compileScript(const std::string& path, std::string source, std::vector<Resource>& resources,
                   std::vector<std::string>& filesRead, const FileReader& readFile)
{
  Compiler(path, std::move(source), resources, filesRead, readFile).compile();
}

std::string generate(const std::vector<Resource>& resources)
{
  std::ostringstream out;
  out << "// Made by nexa-rc: do not edit.\n"
      << "#include <nexa/kernel.h>\n\nnamespace {\n";
  for (std::size_t i = 0; i < resources.size(); ++i) {
    out << "alignas(8) const unsigned char data" << i << "[] = {";
    const auto& data = resources[i].data;
    for (std::size_t b = 0; b < data.size(); ++b)
      out << (b % 16 == 0 ? "\n  " : " ") << unsigned(data[b]) << ',';
    out << "\n};\n";
  }
  if (!resources.empty()) {
    out << "const NEXA_RESOURCE entries[] = {\n";
    for (std::size_t i = 0; i < resources.size(); ++i)
      out << "  {" << resources[i].type << "u, " << resources[i].id << "u, " << resources[i].data.size()
          << "u, data" << i << "},\n";
    out << "};\n";
  }
  out << "}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"), used))\n"
      << "const NEXA_RESOURCE_TABLE nexa_resource_table = {" << resources.size() << "u, "
      << (resources.empty() ? "nullptr" : "entries") << "};\n";
  return out.str();
}

}  // namespace nexa::rc
