#include "platform/terminal/key_decoder.h"

#include <cstdint>

namespace {

constexpr char kEscape = 0x1b;

TerminalKey Press(Key key, int modifiers = 0) { return {TerminalKey::Press, key, modifiers, {}}; }
TerminalKey Text(std::string text) { return {TerminalKey::Text, Key::Unknown, 0, std::move(text)}; }

// The KeyModifier bits of a sequence's modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8).
int ModifiersOfParameter(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  return (bits & 1 ? kModShift : 0) | (bits & 2 ? kModLeftAlt : 0) | (bits & 4 ? kModCtrl : 0);
}

// The key of a sequence's final letter (CSI or SS3): the cursor keys, Home, End, F1 to F4.
Key KeyOfFinal(char final) {
  switch (final) {
    case 'A': return Key::Up;
    case 'B': return Key::Down;
    case 'C': return Key::Right;
    case 'D': return Key::Left;
    case 'H': return Key::Home;
    case 'F': return Key::End;
    case 'P': return Key::F1;
    case 'Q': return Key::F2;
    case 'R': return Key::F3;
    case 'S': return Key::F4;
    case 'M': return Key::KeypadEnter;
    default: return Key::Unknown;
  }
}

// The key of "CSI number ~".
Key KeyOfTilde(int number) {
  switch (number) {
    case 1: case 7: return Key::Home;
    case 2: return Key::Insert;
    case 3: return Key::Delete;
    case 4: case 8: return Key::End;
    case 5: return Key::PageUp;
    case 6: return Key::PageDown;
    case 11: return Key::F1;
    case 12: return Key::F2;
    case 13: return Key::F3;
    case 14: return Key::F4;
    case 15: return Key::F5;
    case 17: return Key::F6;
    case 18: return Key::F7;
    case 19: return Key::F8;
    case 20: return Key::F9;
    case 21: return Key::F10;
    case 23: return Key::F11;
    case 24: return Key::F12;
    default: return Key::Unknown;
  }
}

// The numbers of a parameter string "1;5", each at most 9999; missing ones are 0.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers(1, 0);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 1000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// The key of a whole CSI sequence: `parameters` between "ESC [" and the final byte.
void DecodeCsi(std::string_view parameters, char final, std::vector<TerminalKey>& keys) {
  const std::vector<int> numbers = Parameters(parameters);
  const int modifiers = ModifiersOfParameter(numbers.size() > 1 ? numbers[1] : 0);
  Key key = Key::Unknown;
  if (final == '~') {
    key = KeyOfTilde(numbers[0]);
  } else if (final == 'Z') {
    keys.push_back(Press(Key::Tab, kModShift));
    return;
  } else if (final != 'M') {
    key = KeyOfFinal(final);
  }
  if (key != Key::Unknown) keys.push_back(Press(key, modifiers));
}

// The linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
Key LinuxConsoleFunctionKey(char c) { return c >= 'A' && c <= 'E' ? static_cast<Key>(static_cast<int>(Key::F1) + (c - 'A')) : Key::Unknown; }

// How many bytes a UTF-8 character that begins with `lead` has; 1 for a byte that begins none.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

bool IsContinuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// The key press of one byte below 80h other than Escape.
TerminalKey KeyOfByte(char c) {
  switch (c) {
    case '\r':
    case '\n': return Press(Key::Return);
    case '\t': return Press(Key::Tab);
    case 0x7f:
    case '\b': return Press(Key::Backspace);
    case 3: return {TerminalKey::Interrupt, Key::Unknown, 0, {}};
    case 26: return {TerminalKey::Suspend, Key::Unknown, 0, {}};
    case 28: return Press(static_cast<Key>('\\'), kModCtrl);
    case 29: return Press(static_cast<Key>(']'), kModCtrl);
    default: break;
  }
  if (c >= 1 && c <= 26) return Press(static_cast<Key>('a' + c - 1), kModCtrl);
  if (c >= ' ' && c < 0x7f) return Text(std::string(1, c));
  return Press(Key::Unknown);  // NUL, Ctrl+^, Ctrl+_: nothing of the program's
}

// Alt with a printable character, as terminals send it: Escape, then the character.
TerminalKey AltKey(char c) {
  if (c >= 'A' && c <= 'Z') return Press(static_cast<Key>(c - 'A' + 'a'), kModLeftAlt | kModShift);
  return Press(CharacterKey(c), kModLeftAlt);
}

}  // namespace

std::vector<TerminalKey> KeyDecoder::Feed(std::string_view bytes) {
  std::vector<TerminalKey> keys;
  held_.append(bytes);
  while (!held_.empty() && DecodeOne(keys)) {
  }
  return keys;
}

std::vector<TerminalKey> KeyDecoder::Flush() {
  std::vector<TerminalKey> keys;
  if (held_.empty()) return keys;
  if (held_ == std::string(1, kEscape)) {
    keys.push_back(Press(Key::Escape));
  } else if (held_[0] != kEscape) {
    keys.push_back(Text(held_));  // an unfinished character: PcText makes it one '?'
  }
  held_.clear();
  return keys;
}

bool KeyDecoder::DecodeOne(std::vector<TerminalKey>& keys) {
  const char first = held_[0];
  if (discarding_) {
    // The rest of a sequence too long to keep: its parameter bytes, then its final byte.
    if (first >= 0x20 && first <= 0x3f) {
      held_.erase(0, 1);
      return true;
    }
    discarding_ = false;
    if (first >= 0x40 && first <= 0x7e) {
      held_.erase(0, 1);
      return true;
    }
  }
  const bool lfAfterCr = afterCr_ && first == '\n';
  afterCr_ = false;
  if (first != kEscape) {
    const std::size_t length = Utf8Length(static_cast<std::uint8_t>(first));
    if (length > 1) {
      std::size_t have = 1;
      while (have < held_.size() && have < length && IsContinuation(held_[have])) ++have;
      if (have < length && have == held_.size()) return false;  // the rest may yet come
      keys.push_back(Text(held_.substr(0, have)));
      held_.erase(0, have);
      return true;
    }
    held_.erase(0, 1);
    if (static_cast<std::uint8_t>(first) >= 0x80) {
      keys.push_back(Text(std::string(1, first)));  // a byte that begins no character: '?'
    } else if (!lfAfterCr) {
      keys.push_back(KeyOfByte(first));
      afterCr_ = first == '\r';
    }
    if (!keys.empty() && keys.back().kind == TerminalKey::Press && keys.back().key == Key::Unknown) keys.pop_back();
    return true;
  }
  if (held_.size() < 2) return false;
  const char second = held_[1];
  if (second == '[' || second == 'O') {
    // "ESC [ [ letter": the linux console's F1 to F5.
    if (second == '[' && held_.size() >= 3 && held_[2] == '[') {
      if (held_.size() < 4) return false;
      const Key key = LinuxConsoleFunctionKey(held_[3]);
      if (key != Key::Unknown) keys.push_back(Press(key));
      held_.erase(0, 4);
      return true;
    }
    // Parameter bytes 30h to 3Fh, intermediate bytes 20h to 2Fh, then the final byte.
    std::size_t at = 2;
    while (at < held_.size() && at < kMaxSequence && held_[at] >= 0x20 && held_[at] <= 0x3f) ++at;
    if (at == kMaxSequence) {
      held_.erase(0, at);  // too long to be a key: dropped, with the rest of it as it comes
      discarding_ = true;
      return true;
    }
    if (at == held_.size()) return false;  // the rest may yet come
    const char final = held_[at];
    if (final < 0x40 || final > 0x7e) {
      held_.erase(0, at);  // broken off by a control byte: that byte is read on its own
      return true;
    }
    const std::string_view parameters = std::string_view(held_).substr(2, at - 2);
    if (second == '[') {
      DecodeCsi(parameters, final, keys);
    } else {
      // SS3, with a modifier parameter on some terminals ("ESC O 5 A").
      const Key key = KeyOfFinal(final);
      if (key != Key::Unknown) keys.push_back(Press(key, ModifiersOfParameter(Parameters(parameters)[0])));
    }
    held_.erase(0, at + 1);
    return true;
  }
  if (second > ' ' && second < 0x7f) {
    keys.push_back(AltKey(second));
    held_.erase(0, 2);
    return true;
  }
  // Escape followed by anything else: Escape, then that byte on its own.
  keys.push_back(Press(Key::Escape));
  held_.erase(0, 1);
  return true;
}

std::vector<TerminalKey> ReadKeyPress(KeyDecoder& decoder, const ByteSource& read, int timeoutMs, int gapMs) {
  char byte = 0;
  if (!read(timeoutMs, byte)) return {};
  std::vector<TerminalKey> keys = decoder.Feed(std::string_view(&byte, 1));
  while (keys.empty() && decoder.Holding()) keys = read(gapMs, byte) ? decoder.Feed(std::string_view(&byte, 1)) : decoder.Flush();
  return keys;
}
