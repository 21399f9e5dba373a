// IString against std::string on 1 KiB texts: copying, constructing from
// zero-terminated text, comparing equal texts and concatenating; and
// searches in 64 KiB (below).
#include <benchmark/benchmark.h>
#include <istring.hpp>

#include <random>
#include <string>

namespace {
const std::string kibibyte(1024, 'k');
const char* const text = kibibyte.c_str();

void IStringCopy(benchmark::State& state)
{
  IString source(text);
  for (auto _ : state) {
    IString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}

void StdStringCopy(benchmark::State& state)
{
  std::string source(text);
  for (auto _ : state) {
    std::string copy(source);
    benchmark::DoNotOptimize(copy);
  }
}

void IStringFromText(benchmark::State& state)
{
  for (auto _ : state) {
    IString made(text);
    benchmark::DoNotOptimize(made);
  }
}

void StdStringFromText(benchmark::State& state)
{
  for (auto _ : state) {
    std::string made(text);
    benchmark::DoNotOptimize(made);
  }
}

void IStringCompareEqual(benchmark::State& state)
{
  IString left(text), right(text);
  for (auto _ : state) {
    bool equal = left == right;
    benchmark::DoNotOptimize(equal);
  }
}

void StdStringCompareEqual(benchmark::State& state)
{
  std::string left(text), right(text);
  for (auto _ : state) {
    bool equal = left == right;
    benchmark::DoNotOptimize(equal);
  }
}

void IStringConcatenate(benchmark::State& state)
{
  IString left(text), right(text);
  for (auto _ : state) {
    IString joined = left + right;
    benchmark::DoNotOptimize(joined);
  }
}

void StdStringConcatenate(benchmark::State& state)
{
  std::string left(text), right(text);
  for (auto _ : state) {
    std::string joined = left + right;
    benchmark::DoNotOptimize(joined);
  }
}

// A short text: 24 bytes, past std::string's own 15-byte buffer, so both
// sides allocate.
const char* const shortText = "twenty-four bytes of txt";

void IStringFromShortText(benchmark::State& state)
{
  for (auto _ : state) {
    IString made(shortText);
    benchmark::DoNotOptimize(made);
  }
}

void StdStringFromShortText(benchmark::State& state)
{
  for (auto _ : state) {
    std::string made(shortText);
    benchmark::DoNotOptimize(made);
  }
}
}  // namespace

BENCHMARK(IStringCopy);
BENCHMARK(StdStringCopy);
BENCHMARK(IStringFromText);
BENCHMARK(StdStringFromText);
BENCHMARK(IStringFromShortText);
BENCHMARK(StdStringFromShortText);
BENCHMARK(IStringCompareEqual);
BENCHMARK(StdStringCompareEqual);
BENCHMARK(IStringConcatenate);
BENCHMARK(StdStringConcatenate);

// ---- Searches: IString::indexOf against std::string::find on the same
// 64 KiB text, each needle found only at the very end, so every search
// reads the whole text.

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
