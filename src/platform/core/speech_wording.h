// The built-in speech driver's reading of a received line: what the synthesizer is given in
// place of the prepared words, so that a listener hears numbers and sentence ends as spoken
// language and never a "dot". The received bytes themselves are never changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when the line is the silent end of a block: a lone "." with nothing but blanks and
// line ends around it.
bool IsBlockEnd(std::string_view received);

// Rewrites one received line (PC character set) word by word for the synthesizer:
// - a "." glued to the first word (the end mark of the block before) is dropped;
// - a decimal point, worded "point" or written ".", is set apart from its digits, and the
//   digits after it are read one by one as the screen shows them: "point.38" becomes
//   "point 3 8", "0point79" "0 point 7 9", "1996.00" "1,996 point 0 0", "zero5" "zero 5";
//   a "-" before a number at the word's start, or after "=" or "(", is "minus";
// - a whole number of four or more digits has its thousands set apart ("1996" "1,996"), so
//   it is heard as a number and never as a year;
// - a "point" that stood for a full stop becomes "." again ("rowpoint" "row.", "etcpoint)"
//   "etc.)", "0point" before a word "0."), and a "." inside a word that is not a decimal
//   point becomes a blank ("e.g." "e g.");
// - a "-" between letters, or letters and digits, is the word's own hyphen and stays as it
//   is ("phq-9", "icd-10", "2-way"), and between two numbers it is "to" ("3-4" "3 to 4");
//   but after "of" or "in", whose number's sign stands in the blank's place, or before a
//   number that begins with its point, it is the number's sign: "of-2" becomes "of minus 2",
//   "of-point zero5" "of minus point zero 5";
// - an exponent part is read out: "1point5d+20" becomes "1 point 5 times ten to the power of
//   20", "1pointd-20" "1 times ten to the power of minus 20"; "1.#d+inf" is "infinity";
// - "<" is "less than": "p < point zero zero1" becomes "p less than point zero zero 1";
// - the overflow mark before a number that does not fit its mask is dropped: "%1234.50" is
//   "1,234 point 5 0";
// - control bytes (CR, LF, NUL, ...) become blanks; words are joined by single blanks.
std::string SpokenWording(std::string_view received);


// What a listener hears for one character typed at a prompt (a PC code), as a screen reader
// echoes it (UTF-8): a digit as itself, a letter as its capital (heard as the letter's name),
// "point", "minus", "space", "plus" and the names of other marks; another character of the PC
// set as itself; empty for a control code.
std::string TypedCharacterWording(std::uint8_t code);
