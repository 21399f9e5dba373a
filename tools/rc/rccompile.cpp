// The resource compiler's parser and code generator (the script language:
// docs/resource-scripts.md; the data: resources/README.md), apart from the
// command so that they can be run in the same process many times.
#include "rccompile.hpp"

#include <nexa/templates.h>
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

// Menus and dialog windows nest as deep as their loaders read them
// (nexa/templates.h): a deeper script is refused here, not at loading.
constexpr int maxNesting = templates::maxLevels;

struct Token {
  enum Kind { word, numeral, text, symbol, end } kind = end;
  // The word, the text (escapes resolved), the symbol, or the numeral as
  // written.
  std::string value;
  long long number = 0;
  int hexDigits = 0;  // the digits after "0x" of a hexadecimal numeral, else 0
  int line = 0;
};

// A token as an error message names it.
std::string describe(const Token& token)
{
  switch (token.kind) {
  case Token::end: return "the end of the script";
  case Token::text: {
    constexpr std::size_t shown = 24;
    return token.value.size() > shown ? "\"" + token.value.substr(0, shown) + "...\""
                                      : "\"" + token.value + "\"";
  }
  case Token::symbol: return "'" + token.value + "'";
  default: return token.value;
  }
}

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
      std::size_t start = at;
      token.number = readNumber(token.hexDigits);
      token.value = source.substr(start, at - start);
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

  [[noreturn]] void fail(const std::string& message) const { failAt(line, message); }

  // A fault of something read before the current token, on its own line.
  [[noreturn]] void failAt(int lineOfFault, const std::string& message) const
  {
    throw CompileError(file + ":" + std::to_string(lineOfFault), message);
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
  // optional minus sign; `hexDigits` counts the digits of a hexadecimal one.
  long long readNumber(int& hexDigits)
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
      hexDigits = static_cast<int>(digits.size());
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
    static const std::string statement =
        "a statement (STRING, MESSAGE, ACCELTABLE, MENU, DIALOG, HELPTABLE, HELPSUBTABLE, BITMAP, POINTER or ICON)";
    while (token.kind != Token::end) {
      std::string keyword = expectWord(statement);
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
        lexer.fail(statement + " was expected, not " + keyword);
    }
  }

private:
  std::vector<Resource>& resources;
  std::vector<std::string>& filesRead;
  const FileReader& readFile;
  std::set<std::pair<ULONG, ULONG>> defined;  // type and id of every resource

  void advance() { token = lexer.next(); }

  // Each expectation names, in the script's terms, what may stand here.
  [[noreturn]] void expected(const std::string& what) const
  {
    lexer.fail(what + " was expected, not " + describe(token));
  }

  std::string expectWord(const std::string& what)
  {
    if (token.kind != Token::word)
      expected(what);
    std::string word = token.value;
    advance();
    return word;
  }

  long long expectNumber(long long least, long long most, const std::string& what)
  {
    if (token.kind != Token::numeral)
      expected(what + " (a number)");
    long long value = token.number;
    if (value < least || value > most)
      lexer.fail(what + " " + token.value + " is out of range: " + std::to_string(least) + " to " +
                 std::to_string(most));
    advance();
    return value;
  }

  std::string expectText(const std::string& what)
  {
    if (token.kind != Token::text)
      expected(what + " in quotes");
    std::string value = token.value;
    advance();
    return value;
  }

  void expectSymbol(const char* symbol)
  {
    if (token.kind != Token::symbol || token.value != symbol)
      expected(std::string("'") + symbol + "'");
    advance();
  }

  bool atSymbol(const char* symbol) const { return token.kind == Token::symbol && token.value == symbol; }

  using Names = std::map<std::string, ULONG>;

  // Names of `names` and numbers from 0 to `most`, joined by '|': the bits
  // of them all. `refuse` raises the error for a part that is neither.
  template <class Refuse>
  ULONG joinedWord(const Names& names, ULONG most, const std::string& what, Refuse refuse)
  {
    ULONG value = 0;
    for (;;) {
      if (token.kind == Token::numeral) {
        value |= static_cast<ULONG>(expectNumber(0, most, what));
      } else {
        auto named = token.kind == Token::word ? names.find(token.value) : names.end();
        if (named == names.end())
          refuse();
        if (named->second > most)
          lexer.fail(what + " " + token.value + " is out of range: 0 to " + std::to_string(most));
        value |= named->second;
        advance();
      }
      if (!atSymbol("|"))
        return value;
      advance();
    }
  }

  // The constants of nexa/win.h that style and attribute words are made of:
  // WS_VISIBLE, BS_DEFAULT, SS_TEXT, MIA_DISABLED, ...
  static const Names& styleNames()
  {
    static const Names names = {
#define NEXA_STYLE_NAME(name) {#name, static_cast<ULONG>(name)},
#define NEXA_KEY_NAME(name)
#include "winnames.inc"
#undef NEXA_KEY_NAME
#undef NEXA_STYLE_NAME
    };
    return names;
  }

  // A template's style or attribute word, of at most `most`.
  ULONG styleWord(ULONG most, const std::string& what)
  {
    return joinedWord(styleNames(), most, what, [&] {
      if (token.kind == Token::word)
        lexer.fail("unknown name " + token.value + " in " + what +
                   ": style and attribute names are those of <nexa/win.h>, such as WS_VISIBLE, "
                   "SS_TEXT or MIA_DISABLED");
      expected(what + " (names such as WS_VISIBLE or numbers, joined by '|')");
    });
  }

  ULONG resourceId() { return static_cast<ULONG>(expectNumber(1, 0xFFFF, "the resource id")); }

  void add(ULONG type, ULONG id, std::vector<unsigned char> data)
  {
    if (!defined.insert({type, id}).second)
      lexer.fail("resource " + std::to_string(id) + " of this type is defined twice");
    resources.push_back({type, id, std::move(data)});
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

  // ---- Accelerator tables ----

  static const Names& acceleratorFlags()
  {
    static const Names names = {
      {"CHAR", AF_CHAR},       {"VIRTUALKEY", AF_VIRTUALKEY}, {"SCANCODE", AF_SCANCODE},
      {"SHIFT", AF_SHIFT},     {"CONTROL", AF_CONTROL},       {"ALT", AF_ALT},
      {"LONEKEY", AF_LONEKEY}, {"SYSCOMMAND", AF_SYSCOMMAND}, {"HELP", AF_HELP}};
    return names;
  }

  // The virtual keys by the names of nexa/win.h: VK_ESC, VK_F1 to VK_F24, ...
  static const std::map<std::string, USHORT>& keyNames()
  {
    static const std::map<std::string, USHORT> names = {
#define NEXA_STYLE_NAME(name)
#define NEXA_KEY_NAME(name) {#name, static_cast<USHORT>(name)},
#include "winnames.inc"
#undef NEXA_KEY_NAME
#undef NEXA_STYLE_NAME
    };
    return names;
  }

  // How an accelerator's key was written; it says the key's kind when the
  // flags do not.
  enum class KeyForm { character, keyName, number };

  static constexpr const char* keyExpected =
      "an accelerator's key (a quoted character, a number or a key name such as VK_F1) or '}'";

  // `afterFlags`: an accelerator's flags stand just before, so a flag's name
  // here most likely lacks its '|'.
  USHORT acceleratorKey(KeyForm& form, bool afterFlags)
  {
    if (token.kind == Token::text) {
      std::string key = expectText("the key");
      if (key.size() != 1)
        lexer.fail("a quoted key is one character, not \"" + key + "\"");
      form = KeyForm::character;
      return static_cast<unsigned char>(key[0]);
    }
    if (token.kind == Token::word) {
      auto named = keyNames().find(token.value);
      if (named == keyNames().end() && afterFlags && acceleratorFlags().count(token.value))
        lexer.fail("flags are joined by '|', as in CHAR|" + token.value + "; " + keyExpected +
                   " was expected, not " + token.value);
      if (named == keyNames().end())
        expected(keyExpected);
      advance();
      form = KeyForm::keyName;
      return named->second;
    }
    if (token.kind != Token::numeral)
      expected(keyExpected);
    form = KeyForm::number;
    return static_cast<USHORT>(expectNumber(0, 0xFFFF, "the key"));
  }

  // A number, or names of flags joined by '|'.
  USHORT acceleratorFlagWord()
  {
    static const char* const flagExpected =
        "a flag of the accelerator (CHAR, VIRTUALKEY, SCANCODE, SHIFT, CONTROL, ALT, LONEKEY, "
        "SYSCOMMAND, HELP or a number; flags are joined by '|')";
    return static_cast<USHORT>(
        joinedWord(acceleratorFlags(), 0xFFFF, "the flags", [&] { expected(flagExpected); }));
  }

  // The flags with the key's kind: a quoted character is a CHAR and a key
  // name a VIRTUALKEY unless the flags say so; a number must say which.
  USHORT keyKind(USHORT flags, KeyForm form, const Token& key)
  {
    constexpr USHORT kinds = AF_CHAR | AF_VIRTUALKEY | AF_SCANCODE;
    const USHORT given = flags & kinds;
    const std::string theKey = "the key " + describe(key);
    if (given != 0 && given != AF_CHAR && given != AF_VIRTUALKEY && given != AF_SCANCODE)
      lexer.failAt(key.line, theKey + " has one kind: CHAR, VIRTUALKEY and SCANCODE exclude each other");
    if (form == KeyForm::character && (given & (AF_VIRTUALKEY | AF_SCANCODE)))
      lexer.failAt(key.line, theKey + " is a character: write a number for a VIRTUALKEY or SCANCODE");
    if (form == KeyForm::keyName && (given & (AF_CHAR | AF_SCANCODE)))
      lexer.failAt(key.line, theKey + " is a virtual key: its kind is VIRTUALKEY");
    if (form == KeyForm::number && !given)
      lexer.failAt(key.line, theKey + " is a number: add CHAR, VIRTUALKEY or SCANCODE to its flags "
                             "(or write a quoted character, or a key name such as VK_F3)");
    if (given)
      return flags;
    return flags | (form == KeyForm::character ? AF_CHAR : AF_VIRTUALKEY);
  }

  void accelTable()
  {
    ULONG id = resourceId();
    expectSymbol("{");
    std::vector<ACCEL> entries;
    while (!atSymbol("}")) {
      ACCEL entry{};
      KeyForm form{};
      const Token key = token;
      entry.key = acceleratorKey(form, !entries.empty());
      entry.cmd = static_cast<USHORT>(expectNumber(0, 0xFFFF, "the command"));
      entry.fs = keyKind(acceleratorFlagWord(), form, key);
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
      lexer.fail("nested more than " + std::to_string(maxNesting) +
                 " levels deep: menus and dialogs load with at most " +
                 std::to_string(maxNesting) + " levels");
  }

  // Whether an item's optional style or attribute stands here: a number or
  // a name, not the keyword of the next item.
  bool atItemFlags() const
  {
    if (token.kind == Token::numeral)
      return true;
    return token.kind == Token::word && token.value != "ITEM" && token.value != "SUBMENU" &&
           token.value != "SEPARATOR";
  }

  // One menu level: items until '}'; answers their count.
  USHORT menuItems(Bytes& bytes, int depth)
  {
    enter(depth);
    USHORT count = 0;
    while (!atSymbol("}")) {
      static const char* const itemExpected = "ITEM, SUBMENU, SEPARATOR or '}'";
      std::string keyword = expectWord(itemExpected);
      USHORT kind = 0, style = 0, attribute = 0, id = 0;
      std::string text;
      if (keyword == "SEPARATOR") {
        kind = templates::menuItemSeparator;
      } else if (keyword == "ITEM" || keyword == "SUBMENU") {
        kind = keyword == "ITEM" ? templates::menuItemText : templates::menuItemSubmenu;
        text = expectText("the " + keyword + "'s text");
        id = static_cast<USHORT>(expectNumber(0, 0xFFFF, "the " + keyword + "'s id"));
        if (atItemFlags())
          style = static_cast<USHORT>(styleWord(0xFFFF, "the " + keyword + "'s style"));
        if (atItemFlags())
          attribute = static_cast<USHORT>(styleWord(0xFFFF, "the " + keyword + "'s attribute"));
      } else {
        lexer.fail(std::string(itemExpected) + " was expected, not " + keyword);
      }
      if (text.size() > 0xFFFF)
        lexer.fail("item text too long");
      templates::MenuItemRecord record{kind, style, attribute, id, 0,
                                       static_cast<USHORT>(text.size())};
      const std::size_t recordAt = bytes.data.size();
      bytes.put(record);
      bytes.putText(text);
      if (kind == templates::menuItemSubmenu) {
        expectSymbol("{");
        record.children = menuItems(bytes, depth + 1);
        advance();
        std::memcpy(&bytes.data[recordAt], &record, sizeof record);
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
    const char* const windowExpected = depth == 1 ? "CONTROL" : "CONTROL or '}'";
    if (std::string keyword = expectWord(windowExpected); keyword != "CONTROL")
      lexer.fail(std::string(windowExpected) + " was expected, not " + keyword);
    std::string windowClass;
    if (token.kind == Token::numeral)
      windowClass = "#" + std::to_string(expectNumber(1, 0xFFFF, "the number of a predefined class"));
    else if (token.kind == Token::text)
      windowClass = expectText("the CONTROL's class");
    else
      expected("the CONTROL's class (a quoted class name or the number of a predefined class)");
    std::string text = expectText("the CONTROL's text");
    USHORT id = static_cast<USHORT>(expectNumber(0, 0xFFFF, "the CONTROL's id"));
    static const char* const placeNames[] = {"the CONTROL's x", "the CONTROL's y", "the CONTROL's width",
                                             "the CONTROL's height"};
    LONG place[4];
    for (int i = 0; i < 4; ++i)
      place[i] = static_cast<LONG>(expectNumber(-0x80000000ll, 0x7FFFFFFF, placeNames[i]));
    ULONG style = styleWord(0xFFFFFFFF, "the CONTROL's style");
    if (token.kind == Token::word && styleNames().count(token.value))
      lexer.fail("a style's names are joined by '|', as in WS_VISIBLE|" + token.value);
    if (windowClass.size() > 0xFFFF || text.size() > 0xFFFF)
      lexer.fail("class or text too long");
    templates::DialogWindowRecord record{style, place[0], place[1], place[2], place[3], id, 0,
                                         static_cast<USHORT>(windowClass.size()),
                                         static_cast<USHORT>(text.size())};
    const std::size_t recordAt = bytes.data.size();
    bytes.put(record);
    bytes.putText(windowClass);
    bytes.putText(text);
    if (!atSymbol("{"))
      return;
    advance();
    while (!atSymbol("}")) {
      if (record.children == 0xFFFF)
        lexer.fail("too many child windows");
      dialogWindow(bytes, depth + 1);
      ++record.children;
    }
    advance();
    std::memcpy(&bytes.data[recordAt], &record, sizeof record);
  }

  void dialog()
  {
    ULONG id = resourceId();
    expectSymbol("{");
    Bytes bytes;
    dialogWindow(bytes, 1);
    if (token.kind == Token::word && token.value == "CONTROL")
      lexer.fail("a DIALOG holds one window: its other CONTROLs go inside that window's '{ }'");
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
      if (token.kind != Token::numeral)
        expected("a number of the table's entries or '}'");
      values.push_back(static_cast<USHORT>(expectNumber(0, 0xFFFF, "the table's number")));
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

  // A colour of an inline image. A pointer's pixels are 0xAARRGGBB: eight
  // hexadecimal digits give the alpha byte (00 transparent, FF opaque);
  // written any other way, a value is 0xRRGGBB and opaque, as a script's
  // author means it. A bitmap keeps the value as written.
  ULONG colour(bool pointer, const std::string& what)
  {
    if (token.kind != Token::numeral)
      expected(what + " (a number)");
    if (!pointer || token.hexDigits == 8)
      return static_cast<ULONG>(expectNumber(0, 0xFFFFFFFFll, what));
    if (token.number < 0 || token.number > 0xFFFFFF)
      lexer.fail(what + " " + token.value +
                 " is neither 0xRRGGBB (opaque) nor eight hexadecimal digits 0xAARRGGBB");
    return 0xFF000000u | static_cast<ULONG>(expectNumber(0, 0xFFFFFF, what));
  }

  // Inline pixels: numbers, or rows of characters after COLOR "c" value.
  std::vector<ULONG> inlinePixels(bool pointer)
  {
    expectSymbol("{");
    std::map<char, ULONG> palette;
    std::vector<ULONG> pixels;
    while (!atSymbol("}")) {
      if (token.kind == Token::numeral) {
        pixels.push_back(colour(pointer, "the pixel"));
      } else if (token.kind == Token::text) {
        for (char c : expectText("a row")) {
          auto it = palette.find(c);
          if (it == palette.end())
            lexer.fail(std::string("no COLOR for '") + c + "'");
          pixels.push_back(it->second);
        }
      } else {
        static const char* const inImage = "COLOR, a row of pixels in quotes, a pixel or '}'";
        if (std::string keyword = expectWord(inImage); keyword != "COLOR")
          lexer.fail(std::string(inImage) + " was expected, not " + keyword);
        std::string key = expectText("the colour's character");
        if (key.size() != 1)
          lexer.fail("a colour is named by one character, not \"" + key + "\"");
        palette[key[0]] = colour(pointer, "the colour");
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
    if (token.kind != Token::text && token.kind != Token::numeral)
      expected("the image file (a quoted PPM file name) or the width (a number)");
    if (token.kind == Token::text) {
      pixels = readPpm(expectText("the image file"), cx, cy);
      if (pointer && token.kind == Token::numeral) {
        xHot = static_cast<LONG>(expectNumber(0, cx - 1, "the hot spot's x"));
        yHot = static_cast<LONG>(expectNumber(0, cy - 1, "the hot spot's y"));
      }
    } else {
      cx = static_cast<ULONG>(expectNumber(1, 4096, "the width"));
      cy = static_cast<ULONG>(expectNumber(1, 4096, "the height"));
      if (pointer) {
        xHot = static_cast<LONG>(expectNumber(0, cx - 1, "the hot spot's x"));
        yHot = static_cast<LONG>(expectNumber(0, cy - 1, "the hot spot's y"));
      }
      pixels = inlinePixels(pointer);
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
