// A terminal's key bytes as key presses: the escape sequences that terminals send for the
// cursor keys, Home, End, PgUp, PgDn, Insert, Delete and F1 to F12 (CSI and SS3 forms, with
// their modifier parameter), Escape alone, Alt as an Escape prefix, the control bytes, and
// typed text in UTF-8. Pure, so that it is tested and fuzzed without a terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/key_table.h"

// One key press read off the terminal.
struct TerminalKey {
  enum Kind {
    Press,      // `key` with the KeyModifier bits `modifiers`
    Text,       // typed characters, `text` in UTF-8 (possibly malformed)
    Interrupt,  // Ctrl+C
    Suspend,    // Ctrl+Z
  };
  Kind kind = Press;
  Key key = Key::Unknown;
  int modifiers = 0;
  std::string text;
  bool operator==(const TerminalKey&) const = default;
};

class KeyDecoder {
 public:
  // The longest escape sequence kept; a longer one is dropped whole, up to its final byte.
  static constexpr std::size_t kMaxSequence = 32;

  // Takes bytes read off the terminal and returns the key presses they complete. Bytes that
  // may begin a longer sequence are held for the next call.
  std::vector<TerminalKey> Feed(std::string_view bytes);
  // True when bytes are held: a lone Escape so far, a sequence or a character begun.
  bool Holding() const { return !held_.empty(); }
  // How many bytes are held; never more than kMaxSequence.
  std::size_t HeldBytes() const { return held_.size(); }
  // No more bytes came in time: what is held is taken as it stands (Escape alone is the
  // Escape key; an unfinished sequence is dropped, an unfinished character is one '?').
  std::vector<TerminalKey> Flush();

 private:
  // Decodes from the start of held_; false when more bytes are needed.
  bool DecodeOne(std::vector<TerminalKey>& keys);

  std::string held_;
  bool afterCr_ = false;     // the last byte was CR: an LF right after it is the same Return
  bool discarding_ = false;  // within a sequence too long to keep, until its final byte
};

// After an Escape, the rest of an escape sequence comes at once; a lone Escape is known by
// nothing following within this long.
inline constexpr int kSequenceGapMs = 50;

// Reads a byte: waits up to `timeoutMs` for one; false when none came in time.
using ByteSource = std::function<bool(int timeoutMs, char& byte)>;

// Reads one key press: its first byte waited for up to `timeoutMs`, then each byte held for a
// sequence waited for up to `gapMs`, and what is held flushed when none follows in time. The
// keys the bytes complete, none when no byte came.
std::vector<TerminalKey> ReadKeyPress(KeyDecoder& decoder, const ByteSource& read, int timeoutMs,
                                      int gapMs = kSequenceGapMs);
