// The built-in speech driver's reading of a received line: what the synthesizer is given in
// place of the prepared words, so that a listener hears numbers and sentence ends as spoken
// language and never a "dot". The received bytes themselves are never changed.
#pragma once

#include <string>
#include <string_view>

// True when the line is the silent end of a block: a lone "." with nothing but blanks and
// line ends around it.
bool IsBlockEnd(std::string_view received);

// Rewrites one received line (PC character set) word by word for the synthesizer:
// - a "." glued to the first word (the end mark of the block before) is dropped;
// - a decimal point written as "point" is set apart from its digits: "point.38" becomes
//   "point 38", "3point84" "3 point 84", "zero5" "zero 5", and a "-" before a number is
//   "minus"; past the point three or more digits, and any digits after "zero", are read one
//   by one;
// - a "point" that stood for a full stop becomes "." again ("rowpoint" "row.", "etcpoint)"
//   "etc.)", "0point" before a word "0."), and a "." inside a word that is not a decimal
//   point becomes a blank ("e.g." "e g.");
// - a "-" between a word and a number is the number's sign: "of-point zero5" becomes
//   "of minus point zero 5";
// - an exponent part is read out: "1point5d+20" becomes "1 point 5 times ten to the power of
//   20", "1pointd-20" "1 times ten to the power of minus 20"; "1.#d+inf" is "infinity";
// - the overflow mark before a number that does not fit its mask is dropped: "%1234.50";
// - control bytes (CR, LF, NUL, ...) become blanks; words are joined by single blanks.
std::string SpokenWording(std::string_view received);

