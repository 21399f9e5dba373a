// IString's radix conversions of long decimal texts: decimal digits to bytes
// and back, at 10^4, 10^5 and 10^6 digits. A conversion that feeds one chunk
// at a time grows a hundredfold per tenfold length; the split conversion
// grows about 40-fold (n^1.6).
#include <benchmark/benchmark.h>
#include <istring.hpp>

#include <random>
#include <string>

namespace {

std::string randomDigits(std::size_t count)
{
  std::mt19937 random(7);
  std::string digits(count, '0');
  for (char& digit : digits)
    digit = static_cast<char>('0' + random() % 10);
  digits[0] = '7';
  return digits;
}

void DecimalToChars(benchmark::State& state)
{
  IString digits(randomDigits(static_cast<std::size_t>(state.range(0))).c_str());
  for (auto _ : state) {
    IString bytes = IString::decimalToChars(digits);
    benchmark::DoNotOptimize(bytes);
  }
}

void CharsToDecimal(benchmark::State& state)
{
  IString bytes = IString::decimalToChars(IString(randomDigits(static_cast<std::size_t>(state.range(0))).c_str()));
  for (auto _ : state) {
    IString digits = IString::charsToDecimal(bytes);
    benchmark::DoNotOptimize(digits);
  }
}

}  // namespace

BENCHMARK(DecimalToChars)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CharsToDecimal)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
