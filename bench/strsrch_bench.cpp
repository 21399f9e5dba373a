// IString::indexOf against std::string::find on the same 64 KiB text: a
// character and an 8-byte text, each found only at the very end, so every
// search reads the whole text.
#include <benchmark/benchmark.h>
#include <istring.hpp>

#include <random>
#include <string>

namespace {

// 8 bytes; its first letter is common in the text, its last is not in it.
const char needle[] = "acegibdK";

// Random letters a-j (so neither needle occurs early), ended by the needles.
std::string makeText() {
  std::mt19937 random(64);
  std::string text;
  for (int i = 0; i < 64 * 1024 - 9; ++i)
    text += static_cast<char>('a' + random() % 10);
  return text + needle + "Z";
}

const std::string& stdText() {
  static const std::string text = makeText();
  return text;
}

const IString& iText() {
  static const IString text(stdText().data(), static_cast<unsigned>(stdText().size()));
  return text;
}

void IStringIndexOfChar(benchmark::State& state) {
  const IString& text = iText();
  for (auto _ : state)
    benchmark::DoNotOptimize(text.indexOf('Z'));
  state.SetBytesProcessed(state.iterations() * text.length());
}

void StdStringFindChar(benchmark::State& state) {
  const std::string& text = stdText();
  for (auto _ : state)
    benchmark::DoNotOptimize(text.find('Z'));
  state.SetBytesProcessed(state.iterations() * text.size());
}

void IStringIndexOfText(benchmark::State& state) {
  const IString& text = iText();
  for (auto _ : state)
    benchmark::DoNotOptimize(text.indexOf(needle));
  state.SetBytesProcessed(state.iterations() * text.length());
}

void StdStringFindText(benchmark::State& state) {
  const std::string& text = stdText();
  for (auto _ : state)
    benchmark::DoNotOptimize(text.find(needle));
  state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(IStringIndexOfChar);
BENCHMARK(StdStringFindChar);
BENCHMARK(IStringIndexOfText);
BENCHMARK(StdStringFindText);
