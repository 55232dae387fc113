// The page's text for the views. A key pressed to the next page's lines reaching each view (the
// terminal's page record, a braille display's view, the browser's page text), with the lines
// read off the dots at each wait whose dots changed, as the views were given them before the
// text was recorded, and from the record, as the core gives them now; and what the record
// costs per page drawn: its glyphs recorded as they are drawn, and its lines at a wait.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analyses/binomial_dialogue.h"
#include "analyses/chi_square_dialogue.h"
#include "frame/menu.h"
#include "frame/startup.h"
#include "pc/pc_charset.h"
#include "platform/desktop/braille_view.h"
#include "platform/terminal/page_record.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/page_text.h"

namespace {

// Menu, the binomial's two explanatory pages, menu again: three pages a round.
constexpr std::string_view kRound = "2x ";
constexpr int kPagesPerRun = 30;

// The browser's page text: the page's lines as the text its page shows and announces.
class BrowserText : public PageView {
 public:
  void PageShown(const std::vector<PageLine>& lines, bool) override {
    all_.clear();
    text_.clear();
    for (const PageLine& line : lines) {
      const std::string utf8 = PcToUtf8(line.text) + '\n';
      all_ += utf8;
      if (!line.console) text_ += utf8;
    }
    benchmark::DoNotOptimize(text_.data());
  }

 private:
  std::string all_, text_;
};

// A braille display's view of the page.
class BrailleText : public PageView {
 public:
  void PageShown(const std::vector<PageLine>& lines, bool) override {
    std::vector<std::string> texts;
    for (const PageLine& line : lines) texts.push_back(line.text);
    view_.ShowPage(texts);
    benchmark::DoNotOptimize(view_.Window().data());
  }

 private:
  BrailleView view_;
};

// The terminal's page record, its text taken as the terminal writes it.
class TerminalText : public PageView {
 public:
  void PageShown(const std::vector<PageLine>& lines, bool newPage) override {
    record_.PageShown(lines, newPage);
    benchmark::DoNotOptimize(record_.TakeText().data());
  }

 private:
  PageRecord record_{false};
};

enum class Source { Dots, Record };

// The test backend giving one key of the round at each wait, and the view told of the page
// there: by the core from the record, or with the lines read off the dots when they changed.
class KeyedPlatform : public TestPlatform {
 public:
  KeyedPlatform(PageView& view, Source source) : view_(view), source_(source) {
    if (source == Source::Record) AddView(view);
  }
  void WaitForInput() override {
    if (source_ == Source::Record) ShowViews();
    else ShowFromDots();
    if (++pages_ > kPagesPerRun) throw ScriptEnd{};
    PressKey(static_cast<std::uint8_t>(kRound[at_++ % kRound.size()]));
  }
  void Delay(int) override {}

 protected:
  void OnPageStarted() override { newPage_ = true; }

 private:
  void ShowFromDots() {
    if (!newPage_ && shown_ == canvas.dots) return;
    shown_ = canvas.dots;
    view_.PageShown(ReadPageLines(canvas), newPage_);
    newPage_ = false;
  }

  PageView& view_;
  const Source source_;
  std::size_t at_ = 0;
  int pages_ = 0;
  bool newPage_ = false;
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> shown_{};
};

template <typename View>
void BM_KeyToView(benchmark::State& state, Source source, PrintSize size) {
  for (auto _ : state) {
    state.PauseTiming();
    View view;
    auto platform = std::make_unique<KeyedPlatform>(view, source);
    platform->WriteFile(kSettingsFile, size.Settings());
    auto q = std::make_unique<Quilmor>(*platform);
    StartUp(*q);
    state.ResumeTiming();
    try {
      RunSteps(*q, {MainMenu});
    } catch (const ScriptEnd&) {
    }
  }
  state.counters["per_page"] =
      benchmark::Counter(kPagesPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A 2 by 2 table with a small cell, so the result page shows the corrected statistic.
void PrepareChiSquareResult(Quilmor& q) {
  q.chiSquare.table = {};
  q.chiSquare.table.a = 12;
  q.chiSquare.table.b = 5;
  q.chiSquare.table.c = 7;
  q.chiSquare.table.d = 15;
  ComputeChiSquare(q.chiSquare.table);
}
void PrepareNothing(Quilmor&) {}

struct PageKind {
  const char* name;
  StepFn step;
  void (*prepare)(Quilmor&);
};
const std::array<PageKind, 4> kPageKinds = {{{"menu", MainMenu, PrepareNothing},
                                             {"explanatory", BinomialIntro, PrepareNothing},
                                             {"prompt", AskTrials, PrepareNothing},
                                             {"result", ChiSquareResult, PrepareChiSquareResult}}};

// The glyphs a page of the program records as it is drawn.
std::vector<RecordedGlyph> GlyphsOf(const PageKind& kind, const PrintSize& size) {
  Harness h;
  h.Start(size.Settings());
  kind.prepare(*h.q);
  h.Run({kind.step});
  return h.platform.canvas.text.glyphs();
}

// What drawing a page adds for its record: a new page, then each glyph in turn.
void BM_RecordWhileDrawing(benchmark::State& state, PageKind kind, PrintSize size) {
  const std::vector<RecordedGlyph> glyphs = GlyphsOf(kind, size);
  TextRecord record;
  for (auto _ : state) {
    record.Clear();
    for (const RecordedGlyph& glyph : glyphs) record.Add(glyph);
    benchmark::DoNotOptimize(record.generation());
  }
  state.counters["glyphs"] = static_cast<double>(glyphs.size());
}

// The page's lines from its record, as the core gives them at a wait.
void BM_RecordedLines(benchmark::State& state, PageKind kind, PrintSize size) {
  TextRecord record;
  for (const RecordedGlyph& glyph : GlyphsOf(kind, size)) record.Add(glyph);
  for (auto _ : state) benchmark::DoNotOptimize(record.Lines());
}

void Register() {
  for (const PrintSize& size : kPrintSizes) {
    const std::string at = std::string("/") + size.name;
    for (Source source : {Source::Dots, Source::Record}) {
      const std::string from = source == Source::Dots ? "/dots_read" : "/recorded";
      benchmark::RegisterBenchmark(("BM_KeyToView/terminal" + from + at).c_str(), BM_KeyToView<TerminalText>, source, size)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_KeyToView/braille" + from + at).c_str(), BM_KeyToView<BrailleText>, source, size)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_KeyToView/browser_text" + from + at).c_str(), BM_KeyToView<BrowserText>, source,
                                   size)
          ->Unit(benchmark::kMicrosecond);
    }
    for (const PageKind& kind : kPageKinds) {
      const std::string page = std::string("/") + kind.name + at;
      benchmark::RegisterBenchmark(("BM_RecordWhileDrawing" + page).c_str(), BM_RecordWhileDrawing, kind, size)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_RecordedLines" + page).c_str(), BM_RecordedLines, kind, size)
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
