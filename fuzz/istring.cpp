// IString operations driven by the input. The first byte of the input splits
// the rest into a string and an operand; each later byte of the operand's
// tail picks an operation. Built three times: single-byte, double-byte from
// the system's ranges, and the lead-byte table from IDBCSTABLE (the form is
// fixed once per process). Operations answer or raise the library's
// exceptions; nothing may read or write outside the strings.
#include <iexcept.hpp>
#include <istring.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Keeps results short, so that repeated growth stays cheap.
constexpr unsigned maxLength = 1 << 14;

void apply(IString& text, const IString& operand, std::uint8_t operation, unsigned number)
{
  switch (operation % 32) {
  case 0: text += operand; break;
  case 1: text = text.subString(number, number % 64, '*'); break;
  case 2: text.change(operand, "xy", number % 8 + 1, number % 5); break;
  case 3: text.insert(operand, number % (text.length() + 4)); break;
  case 4: text.overlay(operand, number % (text.length() + 4) + 1, '.'); break;
  case 5: text.remove(number % (text.length() + 2), number % 16); break;
  case 6: text.strip(operand); break;
  case 7: text.stripLeading(); break;
  case 8: text.translate(operand, "ab", '-'); break;
  case 9: text.center(number % 256, '='); break;
  case 10: text.copy(number % 4); break;
  case 11: text.upperCase(); break;
  case 12: text.lowerCase(); break;
  case 13: text.reverse(); break;
  case 14: text = text.words(number % 8, number % 5); break;
  case 15: text.removeWords(number % 8 + 1, number % 3); break;
  case 16: text.space(number % 3, '_'); break;
  case 17: text.charsToHex(); break;
  case 18: text.hexToChars(); break;
  case 19: text.charsToBinary(); break;
  case 20: text.binaryToChars(); break;
  case 21: text.decimalToHex(); break;
  case 22: text.hexToDecimal(); break;
  case 23: text.decimalToBinary(); break;
  case 24: text.binaryToDecimal(); break;
  case 25: text &= operand; break;
  case 26: text ^= operand; break;
  case 27:
    (void)text.indexOf(operand, number % 8);
    (void)text.lastIndexOfAnyOf(operand, number);
    (void)text.occurrencesOf(operand);
    (void)text.indexOfPhrase(operand, number % 4);
    break;
  case 28:
    (void)text.isLike(operand);
    (void)text.isAbbreviationFor(operand, number % 4);
    (void)text.isValidDBCS();
    (void)text.includesDBCS();
    break;
  case 29:
    (void)text.asInt();
    (void)text.asUnsigned();
    (void)text.asDouble();
    break;
  case 30:
    if (text.length())
      (void)text.charType(number % text.length() + 1);
    (void)text[number % (text.length() + 2)];
    break;
  default: text.leftJustify(number % 128, '<'); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 2)
    return 0;
  std::size_t split = 1 + data[0] % (size - 1);
  IString text(data + 1, static_cast<unsigned>(split - 1));
  std::string_view rest(reinterpret_cast<const char*>(data + split), size - split);
  std::size_t operandEnd = rest.find('\0');
  IString operand(rest.data(), static_cast<unsigned>(rest.substr(0, operandEnd).size()));
  if (operandEnd == std::string_view::npos)
    return 0;
  std::string_view operations = rest.substr(operandEnd + 1);
  for (std::size_t i = 0; i + 1 < operations.size(); i += 2) {
    try {
      apply(text, operand, static_cast<std::uint8_t>(operations[i]), static_cast<std::uint8_t>(operations[i + 1]) * 7u);
    } catch (const IException&) {
    }
    if (text.length() > maxLength)
      text = text.subString(1, maxLength);
  }
  return 0;
}
