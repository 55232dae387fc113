// How long QUILMOR takes to draw: a whole large-print page glyph by glyph against filling the
// canvas once, each kind of page at each print size through the real steps on the test
// backend (voice off), and the chi-square p-value.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "analyses/binomial_dialogue.h"
#include "analyses/chi_square_dialogue.h"
#include "display/page.h"
#include "frame/menu.h"
#include "frame/startup.h"
#include "testing/page_text.h"
#include "testing/harness.h"
#include "testing/page_reader.h"

namespace {

constexpr std::string_view kFullLine = "Enter initial probability";  // 25 characters
constexpr std::string_view kFootLine = "-anykey to continue-";
constexpr int kPageLines = 6;

// Draws the text one glyph at a time with the gap after each, as the line output does.
void DrawLine(PageState& page, Canvas& canvas, std::string_view text) {
  for (char c : text) {
    DrawGlyphs(page, canvas, std::string_view(&c, 1));
    page.cursorX = static_cast<std::int16_t>(page.cursorX + page.charGap);
  }
}

// Six lines of 25 characters at 3 by 6 and the foot line at 2 by 3, as large print shows them.
void BM_LargePrintPageGlyphs(benchmark::State& state) {
  Canvas canvas;
  PageState page;
  page.charGap = 1;
  page.inkColour = 15;
  for (auto _ : state) {
    page.scaleX = 3;
    page.scaleY = 6;
    for (int line = 0; line < kPageLines; ++line) {
      page.cursorX = 10;
      page.cursorY = static_cast<std::int16_t>(10 + 50 * line);
      DrawLine(page, canvas, kFullLine);
    }
    page.scaleX = 2;
    page.scaleY = 3;
    page.cursorX = 10;
    page.cursorY = footLineY;
    DrawLine(page, canvas, kFootLine);
    benchmark::DoNotOptimize(canvas.dots.data());
  }
  const double dots = kPageLines * kFullLine.size() * 64.0 * 18 + kFootLine.size() * 64.0 * 6;
  state.counters["dots"] = dots;
  state.counters["dots/s"] = benchmark::Counter(dots, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LargePrintPageGlyphs)->Unit(benchmark::kMicrosecond);

// Every dot of the canvas once through the dot plotter.
void BM_FillCanvasThroughEGADOT(benchmark::State& state) {
  Canvas canvas;
  std::int16_t colour = 0;
  for (auto _ : state) {
    colour = static_cast<std::int16_t>((colour + 1) & 15);
    for (std::int16_t y = 0; y < kCanvasHeight; ++y)
      for (std::int16_t x = 0; x < kCanvasWidth; ++x) EGADOT(canvas, x, y, colour);
    benchmark::DoNotOptimize(canvas.dots.data());
  }
  const double dots = kCanvasWidth * kCanvasHeight;
  state.counters["dots"] = dots;
  state.counters["dots/s"] = benchmark::Counter(dots, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillCanvasThroughEGADOT)->Unit(benchmark::kMicrosecond);

// The clearing that NewPage does, for scale.
void BM_ClearCanvas(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) {
    canvas.Clear();
    benchmark::DoNotOptimize(canvas.dots.data());
  }
}
BENCHMARK(BM_ClearCanvas)->Unit(benchmark::kMicrosecond);

// A 2 by 2 table with a small cell, so the result page shows the corrected statistic.
void PrepareChiSquareResult(Quilmor& q) {
  q.chiSquare.table = {};
  q.chiSquare.table.a = 12;
  q.chiSquare.table.b = 5;
  q.chiSquare.table.c = 7;
  q.chiSquare.table.d = 15;
  ComputeChiSquare(q.chiSquare.table);
}
void PrepareCredits(Quilmor& q) { q.exitPasses = 0; }
void PrepareNothing(Quilmor&) {}

struct PageKind {
  const char* name;
  StepFn step;                 // draws the page, then waits (or ends the program)
  void (*prepare)(Quilmor&);  // the state the step reads
};
const std::array<PageKind, 5> kPageKinds = {{{"menu", MainMenu, PrepareNothing},
                                             {"explanatory", BinomialIntro, PrepareNothing},
                                             {"prompt", AskTrials, PrepareNothing},
                                             {"result", ChiSquareResult, PrepareChiSquareResult},
                                             {"credits", ExitScreen, PrepareCredits}}};

// One page of the program: the step draws it and then waits for a key that the script does
// not hold, which ends the run (the credits end the program instead).
void BM_Page(benchmark::State& state, PageKind kind, PrintSize size) {
  Harness h;
  h.Start(size.Settings());
  for (auto _ : state) {
    kind.prepare(*h.q);
    h.Run({kind.step});
    benchmark::DoNotOptimize(h.platform.canvas.dots.data());
  }
}

// The page's lines read back off its canvas by the tests' oracle (the views were given these
// before the page's text was recorded as it is drawn).
void BM_ReadPage(benchmark::State& state, PageKind kind, PrintSize size) {
  Harness h;
  h.Start(size.Settings());
  kind.prepare(*h.q);
  h.Run({kind.step});
  for (auto _ : state) benchmark::DoNotOptimize(ReadPageLines(h.platform.canvas));
}

// The p-value of statistics from the common to the far tail.
void BM_ChiSquarePValue(benchmark::State& state, double x) {
  for (auto _ : state) benchmark::DoNotOptimize(ChiSquarePValue(x));
}

void RegisterPages() {
  for (const PageKind& kind : kPageKinds)
    for (const PrintSize& size : kPrintSizes)
      benchmark::RegisterBenchmark((std::string("BM_Page/") + kind.name + "/" + size.name).c_str(), BM_Page, kind, size)
          ->Unit(benchmark::kMicrosecond);
  for (const PageKind& kind : kPageKinds)
    for (const PrintSize& size : kPrintSizes)
      benchmark::RegisterBenchmark((std::string("BM_ReadPage/") + kind.name + "/" + size.name).c_str(), BM_ReadPage, kind,
                                   size)
          ->Unit(benchmark::kMicrosecond);
  for (double x : {0.5, 3.84, 10.83, 100.0, 1000.0, 1e6}) {
    char name[64];
    std::snprintf(name, sizeof name, "BM_ChiSquarePValue/x=%g", x);
    benchmark::RegisterBenchmark(name, BM_ChiSquarePValue, x)->Unit(benchmark::kNanosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterPages();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
