/*
 * Checks the key decoder with tables of cases, without a terminal or real waiting. One table pairs
 * byte strings with the presses they should give, fed both whole and one byte at a time. The other
 * gives bytes with arrival times to ReadKeyPress through a virtual clock, and checks the presses
 * and the time at which they were known. Two tests beside the tables cover the bytes the decoder
 * holds between calls.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Shown by the key, modifiers and text, where a case fails.
void PrintTo(const TerminalKey& k, std::ostream* os) {
  *os << "{kind " << k.kind << ", key " << static_cast<int>(k.key) << ", mods " << k.modifiers << ", \"" << k.text
      << "\"}";
}

namespace {

TerminalKey Press(Key key, int modifiers = 0) { return {TerminalKey::Press, key, modifiers, {}}; }
// Equality compares all four fields, so the key and modifiers must be those the decoder leaves in
// a Text press.
TerminalKey Text(std::string text) { return {TerminalKey::Text, Key::Unknown, 0, std::move(text)}; }
// For Ctrl and Alt presses the decoder gives the lower-case letter's code as the key and tells of
// Shift in the modifiers, so `c` is lower case here too.
TerminalKey Letter(char c, int modifiers) { return Press(static_cast<Key>(c), modifiers); }
const TerminalKey kInterrupt{TerminalKey::Interrupt, Key::Unknown, 0, {}};
const TerminalKey kSuspend{TerminalKey::Suspend, Key::Unknown, 0, {}};

// `name` becomes part of the test's name, so it must be unique in the table and hold only
// characters GoogleTest takes there.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<TerminalKey> keys;  // after the bytes and a flush
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// The flush settles what Feed still holds at the end, such as a lone Escape or half a character.
std::vector<TerminalKey> DecodeWhole(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys = decoder.Feed(bytes);
  for (const TerminalKey& k : decoder.Flush()) keys.push_back(k);
  return keys;
}

// Every sequence is cut at every place here, so this covers the state kept between calls: held
// bytes, a CR awaiting its LF, and the discarding of a long sequence.
std::vector<TerminalKey> DecodeByteByByte(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys;
  for (char c : bytes)
    for (const TerminalKey& k : decoder.Feed(std::string(1, c))) keys.push_back(k);
  for (const TerminalKey& k : decoder.Flush()) keys.push_back(k);
  return keys;
}

class KeyDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, GivesTheKeysWholeOrByteByByte) {
  EXPECT_EQ(DecodeWhole(GetParam().bytes), GetParam().keys);
  EXPECT_EQ(DecodeByteByByte(GetParam().bytes), GetParam().keys);
}

// In the Return case CR LF, CR, CR LF and LF make four presses. In the too long one the first 32
// bytes (Escape, "[" and 30 digits) are dropped at once, the other 70 digits and the final "A" as
// they are read, and "b" is typed text. The NUL case gives its length because a plain literal
// would end at the NUL, and "\xc3" stands apart from "a" because "a" would be read as another hex
// digit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{"Letters", "aB1 #", {Text("a"), Text("B"), Text("1"), Text(" "), Text("#")}},
        DecodeCase{"ReturnAsCrLfOrCrLf", "\r\n\r\r\n\n", {Press(Key::Return), Press(Key::Return), Press(Key::Return), Press(Key::Return)}},
        DecodeCase{"BackspaceAsDelOrBs", "\x7f\b", {Press(Key::Backspace), Press(Key::Backspace)}},
        DecodeCase{"Tab", "\t", {Press(Key::Tab)}},
        DecodeCase{"CtrlC", "\x03", {kInterrupt}},
        DecodeCase{"CtrlLetters", "\x01\x19", {Letter('a', kModCtrl), Letter('y', kModCtrl)}},
        DecodeCase{"CtrlZ", "\x1a", {kSuspend}},
        DecodeCase{"NulIsNothing", std::string("\0a", 2), {Text("a")}},
        DecodeCase{"EscapeAlone", "\x1b", {Press(Key::Escape)}},
        DecodeCase{"CsiArrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {Press(Key::Up), Press(Key::Down), Press(Key::Right), Press(Key::Left)}},
        DecodeCase{"Ss3Arrows", "\x1bOA\x1bOD", {Press(Key::Up), Press(Key::Left)}},
        DecodeCase{"HomeEnd", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                   {Press(Key::Home), Press(Key::End), Press(Key::Home), Press(Key::End), Press(Key::Home),
                    Press(Key::End), Press(Key::Home), Press(Key::End)}},
        DecodeCase{"PagesInsertDelete", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
                   {Press(Key::PageUp), Press(Key::PageDown), Press(Key::Insert), Press(Key::Delete)}},
        DecodeCase{"F1ToF4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Press(Key::F1), Press(Key::F2), Press(Key::F3), Press(Key::F4)}},
        DecodeCase{"F1ToF5OfTheLinuxConsole", "\x1b[[A\x1b[[E", {Press(Key::F1), Press(Key::F5)}},
        DecodeCase{"F5ToF12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
                   {Press(Key::F5), Press(Key::F6), Press(Key::F7), Press(Key::F8), Press(Key::F9), Press(Key::F10),
                    Press(Key::F11), Press(Key::F12)}},
        DecodeCase{"Modifiers", "\x1b[1;5D\x1b[1;2A\x1b[1;3B\x1b[5;5~\x1b[1;6C\x1bO5A",
                   {Press(Key::Left, kModCtrl), Press(Key::Up, kModShift), Press(Key::Down, kModLeftAlt),
                    Press(Key::PageUp, kModCtrl), Press(Key::Right, kModCtrl | kModShift), Press(Key::Up, kModCtrl)}},
        DecodeCase{"ShiftTab", "\x1b[Z", {Press(Key::Tab, kModShift)}},
        DecodeCase{"AltLetters", "\x1bx\x1bX", {Letter('x', kModLeftAlt), Letter('x', kModLeftAlt | kModShift)}},
        DecodeCase{"EscapeThenSequence", "\x1b\x1b[A", {Press(Key::Escape), Press(Key::Up)}},
        DecodeCase{"EscapeThenReturn", "\x1b\r", {Press(Key::Escape), Press(Key::Return)}},
        DecodeCase{"UnknownSequencesAreNothing", "\x1b[99~\x1b[?1;2c\x1b[M\x1bOz" "a", {Text("a")}},
        DecodeCase{"SequenceBrokenByAControlByte", "\x1b[1\r", {Press(Key::Return)}},
        DecodeCase{"UnfinishedSequenceIsDropped", "\x1b[1;5", {}},
        DecodeCase{"TooLongSequenceIsDroppedToItsEnd", "\x1b[" + std::string(100, '1') + "Ab", {Text("b")}},
        DecodeCase{"Utf8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", {Text("\xc3\xa9"), Text("\xe2\x82\xac"), Text("\xf0\x9f\x98\x80")}},
        DecodeCase{"BrokenUtf8", "\xc3" "a\xff\x80", {Text("\xc3"), Text("a"), Text("\xff"), Text("\x80")}},
        DecodeCase{"UnfinishedUtf8", "\xe2\x82", {Text("\xe2\x82")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A lone Escape may still begin a sequence, so Feed must give nothing; only the flush makes it a
// key.
TEST(KeyDecoder, HoldsALoneEscapeUntilFlushed) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b").empty());
  EXPECT_TRUE(decoder.Holding());
  EXPECT_EQ(decoder.Flush(), std::vector<TerminalKey>{Press(Key::Escape)});
  EXPECT_FALSE(decoder.Holding());
}

TEST(KeyDecoder, HoldsNoMoreThanTheLongestSequence) {
  KeyDecoder decoder;
  for (int i = 0; i < 1000; ++i) {
    // No final byte ever comes. Of each 99 digits, 30 fill the sequence to 32 bytes and it is
    // dropped; the other 69 are discarded one by one, until the next Escape ends the discarding
    // and begins a new sequence.
    decoder.Feed(i % 100 == 0 ? "\x1b[" : "9");
    ASSERT_LE(decoder.HeldBytes(), KeyDecoder::kMaxSequence);
  }
}

// Bytes that arrive at given times on a virtual clock: a read waits up to its timeout for the
// next one, and the clock moves to when it came, or on by the whole timeout.
struct TimedBytes {
  std::vector<std::pair<int, char>> arrivals;  // milliseconds from the start, byte
  std::size_t next = 0;
  int now = 0;
  // The source works on this object through `this`, so the object must outlive it and stay in
  // place. Sources made one after another share the clock and the position.
  ByteSource Source() {
    return [this](int timeoutMs, char& byte) {
      // A byte that comes exactly at the end of the wait still counts.
      if (next < arrivals.size() && arrivals[next].first <= now + timeoutMs) {
        // A byte that came before this read began is taken at once; max keeps the clock from going
        // back to its arrival.
        now = std::max(now, arrivals[next].first);
        byte = arrivals[next++].second;
        return true;
      }
      now += timeoutMs;
      return false;
    };
  }
};

struct TimingCase {
  const char* name;
  std::vector<std::pair<int, char>> arrivals;
  std::vector<std::vector<TerminalKey>> presses;  // what each read of a key press gives
  int endsAt;  // the virtual time when the last press was known
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class KeyTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(KeyTiming, ALoneEscapeIsKnownAfterFiftyMillisecondsAndASequenceAtOnce) {
  const TimingCase& c = GetParam();
  TimedBytes bytes{c.arrivals};
  KeyDecoder decoder;
  // One decoder and one clock serve all the reads of a case, so a later press starts at the time
  // the one before it was known.
  for (const std::vector<TerminalKey>& press : c.presses) EXPECT_EQ(ReadKeyPress(decoder, bytes.Source(), 1000), press);
  EXPECT_EQ(bytes.now, c.endsAt);
}

// The gap runs anew from each byte: 0, 49 and 98 still make one sequence, though it lasts longer
// than 50 in all. With "[" at 51, the wait ends at 50 and gives Escape, and the next read finds
// "[" as typed text. An Escape at 100 is known at 150, and the read after it waits until 400 for
// the letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyTiming,
    testing::Values(TimingCase{"LoneEscape", {{0, '\x1b'}}, {{Press(Key::Escape)}}, 50},
                    TimingCase{"SequenceAtOnce", {{0, '\x1b'}, {0, '['}, {0, 'A'}}, {{Press(Key::Up)}}, 0},
                    TimingCase{"SequenceBytesJustWithinTheGap", {{0, '\x1b'}, {49, '['}, {98, 'A'}}, {{Press(Key::Up)}}, 98},
                    TimingCase{"ByteJustAfterTheGap", {{0, '\x1b'}, {51, '['}}, {{Press(Key::Escape)}, {Text("[")}}, 51},
                    TimingCase{"EscapeThenALetterLaterIsTwoKeys", {{100, '\x1b'}, {400, 'a'}},
                               {{Press(Key::Escape)}, {Text("a")}}, 400},
                    TimingCase{"NothingTyped", {}, {{}}, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
