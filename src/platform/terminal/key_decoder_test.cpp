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
TerminalKey Text(std::string text) { return {TerminalKey::Text, Key::Unknown, 0, std::move(text)}; }
TerminalKey Letter(char c, int modifiers) { return Press(static_cast<Key>(c), modifiers); }
const TerminalKey kInterrupt{TerminalKey::Interrupt, Key::Unknown, 0, {}};
const TerminalKey kSuspend{TerminalKey::Suspend, Key::Unknown, 0, {}};

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<TerminalKey> keys;  // after the bytes and a flush
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

std::vector<TerminalKey> DecodeWhole(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys = decoder.Feed(bytes);
  for (const TerminalKey& k : decoder.Flush()) keys.push_back(k);
  return keys;
}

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
    decoder.Feed(i % 100 == 0 ? "\x1b[" : "9");
    ASSERT_LE(decoder.HeldBytes(), KeyDecoder::kMaxSequence);
  }
}

}  // namespace
