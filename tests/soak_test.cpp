// A long run of pseudo-random keys and typed lines through the whole program on the test
// backend: the three analyses, their menus and the exit, at each print size with voice on.
// It shows that nothing crashes or hangs, that the stack and the heap stay level, and that
// every page the run stops at is drawn inside the canvas in the program's own inks.
//
// Most keys come in short chunks of blind input, each run from the main menu until it is
// used up, so that the run stops (and is checked) on every kind of page. Blind input ends
// the program every few dozen keys, which unwinds everything; so the last keys are long
// runs of whole round trips from the menu back to it, thousands of keys without a break,
// in which any step that nested its successor would deepen the stack.
#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "display/page.h"
#include "frame/menu.h"
#include "frame/startup.h"
#include "pc/fonts.h"
#include "platform/test/test_watchdog.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

constexpr long kTotalKeys = 100'000;
constexpr std::uint64_t kSeed = 20240611;
constexpr long kBlindKeys = kTotalKeys * 4 / 5;
constexpr long kWarmUpKeys = kTotalKeys / 10;
constexpr int kMaxChunkKeys = 4096;
constexpr int kMaxChunkInputs = 24;
// How much the heap and the stack may differ between samples: a few strings of typed text
// held in the program's state, and the frames of a path not yet taken during the warm-up.
constexpr long kHeapSlack = 16 * 1024;
constexpr std::uintptr_t kStackSlack = 1024;
constexpr auto kChunkTimeLimit = kTestWatchdog;  // only catches a hang

// splitmix64: the same sequence on every machine and standard library.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
};

struct Configuration {
  PrintSize print;
  int monochrome;
  int scaleX, scaleY;
};
constexpr Configuration Colour(PrintSize p) { return {p, 0, p.sx, p.sy}; }
constexpr Configuration Monochrome(PrintSize p) { return {p, 1, p.sx, p.sy}; }
// A new program takes the next of these each time the last one ended.
constexpr std::array<Configuration, 6> kConfigurations = {
    {Colour(kSmall), Colour(kMedium), Colour(kLarge), Monochrome(kSmall), Monochrome(kMedium), Monochrome(kLarge)}};
constexpr const char* kDictionary = "bayesian bay zee un\r\nanxiety ang zai eh tee\r\n";

constexpr std::array<std::string_view, 36> kTypedNumbers = {
    ".3", "10", "12 34", "-5 7", "1e400", "-1e400", "0", ".5", ".99", ".01", "1", "2", "0 0", "5 0",
    "30 40", "8", "116 58", "1000 10", "  7", "1.5e3", "32768 1", "1e-400", "0.25", ".7", "abc",
    "1,2", "\"3 4\"", "99999 3", "20000000", "4 -1", "1e5", ".999", "3.5", "+.3", "1e", "-0"};
constexpr std::array<std::uint8_t, 24> kScanCodes = {59, 60, 61, 62, 63, 64, 65, 66,  67, 68, 133, 134,
                                                      72, 80, 75, 77, 71, 79, 73, 81, 82, 83, 16,  30};

void AppendBytes(Random& random, std::string& keys, int count) {
  for (int i = 0; i < count; ++i) keys += static_cast<char>(random.Below(256));
}

// Appends one pseudo-random input; true when it is a typed line longer than a print line.
bool AppendInput(Random& random, std::string& keys) {
  const int kind = random.Below(100);
  if (kind < 25) {
    keys += "123!@#"[random.Below(6)];
  } else if (kind < 28) {
    keys += ' ';
  } else if (kind < 42) {
    AppendBytes(random, keys, 1);
  } else if (kind < 48) {
    keys += '\0';
    keys += static_cast<char>(random.Below(4) == 0 ? random.Below(256) : kScanCodes[random.Below(kScanCodes.size())]);
  } else if (kind < 76) {
    keys += kTypedNumbers[random.Below(kTypedNumbers.size())];
    keys += '\r';
  } else if (kind < 84) {
    const bool longLine = random.Below(20) == 0;
    AppendBytes(random, keys, longLine ? 100 + random.Below(200) : 1 + random.Below(20));
    keys += '\r';
    return longLine;
  } else {
    keys += '\r';
  }
  return false;
}

// Keys that lead from the main menu through a dialogue and back to the menu, never leaving
// through the exit screen: through the introductions and their space bar, and through
// results, refusals and the after-result menus with typed answers.
constexpr std::array<std::string_view, 9> kRoundTrips = {
    "2\r ",
    "3\r\r\r ",
    "1\r\r\r\r\r\r\r ",
    "@10\r8\r\r2",
    "@10\r12\r\r10\r8\r\r15\r2\r\r2",
    "#12 5\r7 15\r\r2",
    "#12 0\r7 15\r\r3\r\r\r\r\r\r4\r\r\r\r2",  // the pages of keys 3 and 4 after a result
    "#0 0\r0 0\r\r12 5\r7 15\r\r1-1 4\r2 3\r\r1 1\r1 1\r\r2",
    "!anxiety\r2\r\r.3\rmmpi\r1.5\r\r.7\r.5\r\r1rorschach\r0\r0\r\r.6\r.2\r\r2fear\r.5\rx\r.5\r.5\r\r3",
};
// Keys the main menu ignores: 4, Enter, Escape, Up and F1.
constexpr std::array<std::string_view, 5> kIgnoredAtMenu = {"4", "\r", "\x1b", std::string_view("\0H", 2),
                                                            std::string_view("\0;", 2)};

// Appends a round trip from the menu; `signs` is how many signs a Bayesian analysis takes at
// this print size.
void AppendRoundTrip(Random& random, std::string& keys, int signs) {
  const int kind = random.Below(kRoundTrips.size() + 2);
  if (kind < static_cast<int>(kRoundTrips.size())) {
    keys += kRoundTrips[kind];
  } else if (kind == static_cast<int>(kRoundTrips.size())) {
    keys += kIgnoredAtMenu[random.Below(kIgnoredAtMenu.size())];
  } else {
    // Every sign the analysis takes, then key 1 twice more, which only shows the menu again.
    keys += "!anxiety\r.3\rtest\r.7\r.5\r\r";
    for (int s = 1; s < signs; ++s) keys += "1sign\r.6\r.4\r\r";
    keys += "113";
  }
}

// Lines whose speech shows that the run reached a page, counted over the whole run.
struct Milestone {
  const char* spoken;
  long seen = 0;
};

// Fails the test process if one chunk runs for longer than any chunk can take.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Beat(long chunk) {
    chunk_ = chunk;
    std::lock_guard lock(mutex_);
    ++beats_;
    wake_.notify_one();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    for (long seen = -1; !done_;) {
      if (beats_ == seen) {
        std::fprintf(stderr, "soak: chunk %ld has run for over %llds: hung\n", chunk_.load(),
                     static_cast<long long>(kChunkTimeLimit.count()));
        std::abort();
      }
      seen = beats_;
      wake_.wait_for(lock, kChunkTimeLimit, [&] { return done_ || beats_ != seen; });
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  long beats_ = 0;
  bool done_ = false;
  std::atomic<long> chunk_{0};
  std::thread thread_;
};

// The font's shapes as 64 bits, row 0 in the low byte: a cell showing one of them is a glyph.
std::vector<std::uint64_t> FontShapes() {
  std::vector<std::uint64_t> shapes;
  for (int code = 0; code < 256; ++code) {
    std::uint64_t shape = 0;
    for (int r = 0; r < 8; ++r) shape |= static_cast<std::uint64_t>(kRomFont8x8[code * 8 + r]) << (8 * r);
    shapes.push_back(shape);
  }
  std::sort(shapes.begin(), shapes.end());
  return shapes;
}

class SoakRun {
 public:
  void Run();

 private:
  void StartProgram();
  void SampleHeap();
  void RunChunk();
  void RunRoundTrips();
  void CheckEnded();
  void CheckStoppedState();
  void CheckStoppedPage();
  void CheckMenuPage();
  void CheckSpeech();
  bool DecodeCell(int x, int y, int sx, int sy, bool& blank) const;
  bool MarkRow(int y, int sx, int sy);
  void Report() const;

  const Configuration& configuration() const { return kConfigurations[configurationIndex_]; }
  PageState& page() { return harness_.q->page; }

  Harness harness_;
  Random random_{kSeed};
  std::string keys_;
  bool chunkHadLongLine_ = false;
  long chunk_ = 0;
  long keysQueued_ = 0;
  std::size_t configurationIndex_ = 0;
  long programs_ = 1;
  long creditsEnds_ = 0;
  long interruptedEnds_ = 0;
  long menuStops_ = 0;
  long heapBaseline_ = -1;
  long heapHighest_ = 0;
  std::uintptr_t stackAfterWarmUp_ = 0;
  std::vector<std::uint64_t> shapes_ = FontShapes();
  std::vector<std::uint8_t> explained_ = std::vector<std::uint8_t>(kCanvasWidth * kCanvasHeight);
  std::array<Milestone, 16> milestones_ = {{{"clinical inference  "},
                                            {"assume that about 30%"},
                                            {"considering prior and"},
                                            {"1: more diagnostic signs"},
                                            {"the probability must be"},
                                            {"these probabilities give"},
                                            {"the binomial expansion"},
                                            {"binomial expansion  "},
                                            {"1: more binomial"},
                                            {"number of successes can"},
                                            {"chi square analysis"},
                                            {"1: more chi square"},
                                            {"expected counts:"},
                                            {"read as a test:"},
                                            {"each count must be from"},
                                            {"a row or column total"}}};
};

void SoakRun::StartProgram() {
  const Configuration& c = configuration();
  harness_.q = std::make_unique<Quilmor>(harness_.platform);
  harness_.ended = false;
  harness_.platform.textMode = false;
  harness_.Start(SettingsText(c.scaleX, c.scaleY, 1, c.monochrome), kDictionary);
}

void SoakRun::SampleHeap() {
  if (keysQueued_ < kWarmUpKeys) return;
  const long inUse = static_cast<long>(mallinfo2().uordblks);
  if (heapBaseline_ < 0) heapBaseline_ = inUse;
  heapHighest_ = std::max(heapHighest_, inUse);
}

void SoakRun::Run() {
  keys_.reserve(2 * kMaxChunkKeys);
  Watchdog watchdog;
  StartProgram();
  while (keysQueued_ < kBlindKeys && !testing::Test::HasFatalFailure()) {
    watchdog.Beat(chunk_);
    SampleHeap();
    RunChunk();
    if (stackAfterWarmUp_ == 0 && keysQueued_ >= kWarmUpKeys) stackAfterWarmUp_ = harness_.platform.deepestFrame;
    ++chunk_;
  }
  for (configurationIndex_ = 0; configurationIndex_ < kConfigurations.size(); ++configurationIndex_, ++chunk_) {
    if (testing::Test::HasFatalFailure()) return;
    watchdog.Beat(chunk_);
    SampleHeap();
    RunRoundTrips();
  }
  Report();
  EXPECT_GE(harness_.platform.deepestFrame + kStackSlack, stackAfterWarmUp_)
      << "the stack grew by " << static_cast<long>(stackAfterWarmUp_ - harness_.platform.deepestFrame)
      << " bytes after the warm-up";
  EXPECT_LE(heapHighest_ - heapBaseline_, kHeapSlack) << "the heap grew after the warm-up";
  for (const Milestone& m : milestones_) EXPECT_GT(m.seen, 0) << "the run never reached the line \"" << m.spoken << "\"";
  EXPECT_GT(creditsEnds_, 10);
  EXPECT_GT(menuStops_, 10);
}

// One chunk: a few dozen inputs, run from the main menu until they are used up.
void SoakRun::RunChunk() {
  keys_.clear();
  chunkHadLongLine_ = false;
  const int inputs = 1 + random_.Below(kMaxChunkInputs);
  for (int i = 0; i < inputs && static_cast<int>(keys_.size()) < kMaxChunkKeys; ++i)
    chunkHadLongLine_ |= AppendInput(random_, keys_);
  keysQueued_ += static_cast<long>(keys_.size());
  harness_.platform.Type(keys_);
  for (;;) {
    // The last chunk may have stopped in the menu's key wait, before the RestoreScale that
    // follows every key there; the program itself always gets to it before the next page.
    RestoreScale(page());
    bool interrupted = false;
    try {
      harness_.Run();
    } catch (const ProgramEnd& end) {  // Ctrl+C while a line was typed
      EXPECT_EQ(end.exitCode, 0);
      interrupted = true;
    }
    CheckSpeech();
    if (!harness_.ended && !interrupted) break;
    if (harness_.ended) CheckEnded();
    interruptedEnds_ += interrupted;
    configurationIndex_ = (configurationIndex_ + 1) % kConfigurations.size();
    ++programs_;
    StartProgram();
    if (harness_.platform.keys.empty()) return;
  }
  CheckStoppedState();
  CheckStoppedPage();
}

// A fresh program at the current print size, then one long run of round trips from its menu:
// it must end where it began, at the main menu.
void SoakRun::RunRoundTrips() {
  StartProgram();
  ++programs_;
  keys_.clear();
  chunkHadLongLine_ = false;
  const long share = (kTotalKeys - kBlindKeys) / static_cast<long>(kConfigurations.size());
  const int signs = configuration().scaleY == 6 ? 3 : 4;
  while (static_cast<long>(keys_.size()) < share) AppendRoundTrip(random_, keys_, signs);
  keysQueued_ += static_cast<long>(keys_.size());
  harness_.platform.Type(keys_);
  harness_.Run();
  CheckSpeech();
  ASSERT_FALSE(harness_.ended) << "the round trips at " << configuration().print.name << " print ended the program";
  const long menusBefore = menuStops_;
  CheckStoppedState();
  EXPECT_EQ(menuStops_, menusBefore + 1) << "the round trips at " << configuration().print.name << " print did not end at the menu";
  CheckStoppedPage();
}

void SoakRun::CheckEnded() {
  ++creditsEnds_;
  EXPECT_TRUE(harness_.platform.textMode) << "chunk " << chunk_;
  EXPECT_EQ(harness_.q->exitPasses, 2) << "chunk " << chunk_;
  EXPECT_GT(DotsOfColour(harness_.platform.canvas, 2), 0) << "no green capitals on the credits, chunk " << chunk_;
}

// The state at a wait: cursor at the left margin, the settings' scales (or the foot scale
// while the main menu waits), white ink, and no speech text left but the "." of SpeakStop.
void SoakRun::CheckStoppedState() {
  const PageState& p = page();
  const SpeechState& speech = harness_.q->speech;
  const Configuration& c = configuration();
  const bool atMenu = TextAt(harness_.platform.canvas, 10, 10, c.scaleX, c.scaleY, 8 * c.scaleX + 1,
                             c.monochrome ? 15 : 1) == "CLINICAL INFERENCE";
  if (atMenu) CheckMenuPage();
  const bool footScale = c.scaleY == 6 && p.scaleX == 2 && p.scaleY == 3;
  EXPECT_TRUE((p.scaleX == c.scaleX && p.scaleY == c.scaleY) || (atMenu && footScale))
      << "scales " << p.scaleX << " by " << p.scaleY << " at " << c.print.name << " print, chunk " << chunk_;
  EXPECT_EQ(p.savedScaleX, c.scaleX);
  EXPECT_EQ(p.savedScaleY, c.scaleY);
  EXPECT_EQ(p.inkColour, 15) << "chunk " << chunk_;
  EXPECT_EQ(p.charGap, 1) << "chunk " << chunk_;
  EXPECT_EQ(p.paperColour, 0) << "chunk " << chunk_;
  EXPECT_EQ(p.cursorX, 10) << "chunk " << chunk_;
  const bool onLine = (p.cursorY - 10) % p.lineHeight == 0 && p.cursorY >= 10 && p.cursorY <= footLineY;
  EXPECT_TRUE(onLine || p.cursorY == footLineY + p.lineHeight) << "cursor y " << p.cursorY << ", chunk " << chunk_;
  EXPECT_TRUE(speech.speechText.empty() || speech.speechText == ".")
      << "speech text \"" << speech.speechText << "\" left at a wait, chunk " << chunk_;
  EXPECT_TRUE(speech.collectedLine.empty()) << "chunk " << chunk_;
}

// The main menu drawn whole at the settings' scales where it belongs.
void SoakRun::CheckMenuPage() {
  ++menuStops_;
  const Configuration& c = configuration();
  const Canvas& canvas = harness_.platform.canvas;
  const int lineHeight = page().lineHeight;
  const PageReader reader{canvas, c.print, c.monochrome != 0};
  EXPECT_EQ(reader.Lines(2, 4), (std::vector<std::string>{"Select:", "1 Bayesian Inference", "2 Binomial Expansion", "3 Chi Square"}))
      << "chunk " << chunk_ << ", " << c.print.name << (c.monochrome ? " monochrome" : "") << ": "
      << SavePage(canvas, "soak-menu");
  EXPECT_EQ(reader.Foot(), "-space bar to exit-") << "chunk " << chunk_;
  EXPECT_EQ(page().cursorY, footLineY + lineHeight) << "chunk " << chunk_;
}

// True when the cell at (x, y) shows a glyph of the font magnified sx by sy in one ink on
// paper 0; `blank` tells an empty cell.
bool SoakRun::DecodeCell(int x, int y, int sx, int sy, bool& blank) const {
  const Canvas& canvas = harness_.platform.canvas;
  std::uint64_t shape = 0;
  int ink = 0;
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 8; ++k) {
      const int colour = canvas.At(x + k * sx, y + r * sy);
      for (int dy = 0; dy < sy; ++dy)
        for (int dx = 0; dx < sx; ++dx)
          if (canvas.At(x + k * sx + dx, y + r * sy + dy) != colour) return false;
      if (colour == 0) continue;
      if (ink != 0 && ink != colour) return false;
      ink = colour;
      shape |= std::uint64_t{0x80u >> k} << (8 * r);
    }
  blank = shape == 0;
  return blank || std::binary_search(shapes_.begin(), shapes_.end(), shape);
}

// Marks the dots of the glyph cells of the text row at y; true when the last whole cell
// before the right edge holds a glyph (the row may go on beyond the edge).
bool SoakRun::MarkRow(int y, int sx, int sy) {
  bool lastHoldsGlyph = false;
  for (int x = 10; x + 8 * sx <= kCanvasWidth; x += 8 * sx + 1) {
    bool blank = true;
    const bool glyph = DecodeCell(x, y, sx, sy, blank);
    lastHoldsGlyph = glyph && !blank;
    if (!glyph) continue;
    for (int dy = 0; dy < 8 * sy; ++dy)
      std::fill_n(explained_.begin() + (y + dy) * kCanvasWidth + x, 8 * sx, std::uint8_t{1});
  }
  return lastHoldsGlyph;
}

// Every lit dot of the page belongs to a whole glyph cell on a text row or on the foot line,
// in one of the program's inks, or to the console's typed echo at the top. Only a typed
// text longer than a print line may run off the right edge.
void SoakRun::CheckStoppedPage() {
  const Configuration& c = configuration();
  const Canvas& canvas = harness_.platform.canvas;
  const int lineHeight = page().lineHeight;
  std::fill(explained_.begin(), explained_.end(), std::uint8_t{0});
  std::vector<std::pair<int, int>> cutRows;  // y ranges of rows that may run off the edge
  const int cellsEnd = 10 + (kCanvasWidth - 10 + 1) / (8 * c.scaleX + 1) * (8 * c.scaleX + 1);
  for (int y = 10; y + 8 * c.scaleY <= footLineY; y += lineHeight)
    if (MarkRow(y, c.scaleX, c.scaleY) && chunkHadLongLine_) cutRows.emplace_back(y, y + 8 * c.scaleY);
  MarkRow(footLineY, c.print.footSx, c.print.footSy);
  const int consoleBottom = 14 * (harness_.platform.console.row + 1);
  int stray = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x) {
      const int colour = canvas.dots[y * kCanvasWidth + x];
      const bool ink = colour == 15 || (!c.monochrome && (colour == 1 || colour == 4 || colour == 14));
      if (colour == 0) continue;
      bool fine = ink && (explained_[y * kCanvasWidth + x] || (y < consoleBottom && colour == 15));
      for (const auto& [top, bottom] : cutRows) fine |= ink && x >= cellsEnd && y >= top && y < bottom;
      if (!fine && stray++ == 0) firstX = x, firstY = y;
    }
  EXPECT_EQ(stray, 0) << "stray dots from (" << firstX << ", " << firstY << ") at " << c.print.name << " print, chunk "
                      << chunk_ << ": " << SavePage(canvas, "soak-stray");
}

// Each utterance is the whole six-operation sequence with one line of text, and no text
// carries over: the speech text never grows from line to line. The keys' silences come only
// between utterances.
void SoakRun::CheckSpeech() {
  using E = CaptureDevice::Event;
  constexpr std::size_t kPerUtterance = 8;
  std::vector<E> events;
  for (const E& e : harness_.platform.vx.events) {
    if (e.kind != E::Silence) events.push_back(e);
    else ASSERT_EQ(events.size() % kPerUtterance, 0u) << "a silence inside an utterance, chunk " << chunk_;
  }
  ASSERT_EQ(events.size() % kPerUtterance, 0u) << "chunk " << chunk_;
  for (std::size_t i = 0; i < events.size(); i += kPerUtterance) {
    const E* e = &events[i];
    const bool sequence = e[0].kind == E::Open && e[0].mode == OpenMode::Write && e[1].kind == E::Close &&
                          e[2].kind == E::Open && e[2].mode == OpenMode::ReadWrite && e[3].kind == E::Write &&
                          e[4].kind == E::Write && e[4].bytes == "\r\n" && e[5].kind == E::Close &&
                          e[6].kind == E::Open && e[6].mode == OpenMode::Read && e[7].kind == E::Close;
    ASSERT_TRUE(sequence) << "utterance " << i / kPerUtterance << " of chunk " << chunk_ << ": "
                          << harness_.platform.vx.Trace();
    const std::string& text = e[3].bytes;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << "chunk " << chunk_;
    EXPECT_LE(text.size(), 1024u) << "chunk " << chunk_;
    const std::string_view line = std::string_view(text).substr(text.starts_with('.') ? 1 : 0);
    for (Milestone& m : milestones_) m.seen += line.starts_with(m.spoken);
  }
  // A key draws at most one page: the utterances are bounded by the keys that were typed.
  EXPECT_LE(events.size() / kPerUtterance, 16 * (keys_.size() + 1)) << "chunk " << chunk_;
  std::vector<E>().swap(harness_.platform.vx.events);
}

void SoakRun::Report() const {
  std::printf("soak: %ld keys in %ld chunks, %ld programs (%ld through the credits, %ld by Ctrl+C), %ld menu stops\n",
              keysQueued_, chunk_, programs_, creditsEnds_, interruptedEnds_, menuStops_);
  std::printf("soak: heap %ld bytes in use after the warm-up, at most %ld more later; stack %ld bytes deeper "
              "after the warm-up\n",
              heapBaseline_, heapHighest_ - heapBaseline_,
              static_cast<long>(stackAfterWarmUp_ - harness_.platform.deepestFrame));
  for (const Milestone& m : milestones_) std::printf("soak: %6ld x \"%s\"\n", m.seen, m.spoken);
}

TEST(Soak, HundredThousandKeysThroughEveryDialogueAndPrintSize) { SoakRun().Run(); }

}  // namespace
