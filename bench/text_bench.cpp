// Drawing text into a window: 10,000 characters (100 lines of 100) with
// GpiCharStringAt in the default font, beside filling the same 10,000
// character cells with WinFillRect, which is what drawing each character as
// a solid block cost. Glyph bitmaps come from the renderer's cache after the
// first line, so a character costs no call into the font engine.
#include <benchmark/benchmark.h>
#include <nexa/gpi.h>
#include <nexa/win.h>

#include <string>

namespace {

constexpr int kLines = 100;
constexpr int kColumns = 100;

struct Target {
  HWND window;
  HPS space;
  std::string line;
  LONG widths[256];
  LONG lineHeight;
};

// The calling thread's queue, a visible window and a space on it, made once.
const Target& target()
{
  static Target made = [] {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench", WinDefWindowProc, 0, 0);
    Target t{};
    t.window = WinCreateWindow(HWND_DESKTOP, "Bench", "", WS_VISIBLE, 0, 0, 1000, 760, 0, HWND_TOP,
                               0, nullptr, nullptr);
    t.space = WinGetPS(t.window);
    for (int i = 0; i < kColumns; ++i)
      t.line += "The quick brown fox jumps over the lazy dog, 0123456789."[i % 56];
    GpiQueryWidthTable(t.space, 0, 256, t.widths);
    FONTMETRICS m{};
    GpiQueryFontMetrics(t.space, sizeof m, &m);
    t.lineHeight = 760 / kLines > 7 ? 7 : 760 / kLines;  // lines overlap: the cost is the same
    return t;
  }();
  return made;
}

void DrawTenThousandCharacters(benchmark::State& state)
{
  const Target& t = target();
  for (auto _ : state) {
    for (int row = 0; row < kLines; ++row) {
      POINTL at{2, 4 + row * t.lineHeight};
      GpiCharStringAt(t.space, &at, kColumns, t.line.c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(DrawTenThousandCharacters)->Unit(benchmark::kMicrosecond);

void FillTenThousandCells(benchmark::State& state)
{
  const Target& t = target();
  for (auto _ : state) {
    for (int row = 0; row < kLines; ++row) {
      LONG x = 2;
      const LONG y = 4 + row * t.lineHeight;
      for (char c : t.line) {
        const LONG width = t.widths[static_cast<unsigned char>(c)];
        RECTL cell{x + 1, y, x + width - 1, y + 6};
        WinFillRect(t.space, &cell, CLR_BLACK);
        x += width;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(FillTenThousandCells)->Unit(benchmark::kMicrosecond);

}  // namespace
