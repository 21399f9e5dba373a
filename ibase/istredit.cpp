// istredit.cpp: IString editing.
//
// Each in-place member hands the work to its buffer and stores the buffer
// that comes back (setBuffer), so a buffer that other strings share is never
// written. Each static member of the same name edits a copy of its first
// argument and returns it.
#include <istring.hpp>
#include <ibuffer.hpp>
#include <istrtest.hpp>

#include <cctype>

namespace {

// The static forms: the in-place edit applied to a copy.
template <class Edit>
IString editedCopy(const IString& string, Edit edit) {
  // The edit works on this local copy, so the caller's string keeps its text, also when the edit
  // raises an exception.
  IString copy(string);
  edit(copy);
  return copy;
}

// A plain function with one signature, whose address can be given to IStringTest; std::isspace may
// also be declared as a template with a locale argument. What counts as white space follows the
// current C locale.
int spaceChar(int c) { return std::isspace(c); }

} // namespace

// ---- substrings ----

IString IString::subString(unsigned start) const {
  // Positions count from 1; a start of 0 is taken as 1, so that the length computed below does not
  // come out one too large.
  unsigned from = start == 0 ? 1 : start;
  unsigned len = length();
  // For a string of length 5, start 3 gives 5 - 3 + 1 = 3 characters and start 5 gives 1. The
  // comparison is needed because the arithmetic is unsigned: start 7 would otherwise wrap round to
  // a huge length instead of 0. The length never reaches past the end of the string, so the blank
  // is there only to fill the parameter.
  return IString(buffer()->subString(from, from <= len ? len - from + 1 : 0, ' '));
}

// Unlike the form without a length, this one passes start on unchanged, 0 included, and lets the
// requested length go past the end, which is what the pad character is for.
IString IString::subString(unsigned start, unsigned len, char padCharacter) const {
  return IString(buffer()->subString(start, len, padCharacter));
}

// ---- change ----

IString& IString::changeBlock(const char* pattern, unsigned patternLength, const char* replacement,
                              unsigned replacementLength, unsigned start, unsigned count) {
  // The four in-place change overloads meet here. Pattern and replacement each come with their own
  // length, so they may differ in size.
  return setBuffer(buffer()->change(pattern, patternLength, replacement, replacementLength, start, count));
}

// The overloads differ only in how a length is found: an IString answers length(), a character
// pointer is measured with lengthOf.
IString& IString::change(const IString& pattern, const IString& replacement, unsigned start, unsigned count) {
  return changeBlock(pattern, pattern.length(), replacement, replacement.length(), start, count);
}
IString& IString::change(const IString& pattern, const char* replacement, unsigned start, unsigned count) {
  return changeBlock(pattern, pattern.length(), replacement, lengthOf(replacement), start, count);
}
IString& IString::change(const char* pattern, const IString& replacement, unsigned start, unsigned count) {
  return changeBlock(pattern, lengthOf(pattern), replacement, replacement.length(), start, count);
}
IString& IString::change(const char* pattern, const char* replacement, unsigned start, unsigned count) {
  return changeBlock(pattern, lengthOf(pattern), replacement, lengthOf(replacement), start, count);
}

IString IString::change(const IString& string, const IString& pattern, const IString& replacement,
                        unsigned start, unsigned count) {
  // The lambda may capture the arguments by reference because editedCopy runs it before returning.
  // The same holds for the other static forms. Inside it, the argument types select the in-place
  // overload, so the editing rules exist only once.
  return editedCopy(string, [&](IString& s) { s.change(pattern, replacement, start, count); });
}
IString IString::change(const IString& string, const IString& pattern, const char* replacement,
                        unsigned start, unsigned count) {
  return editedCopy(string, [&](IString& s) { s.change(pattern, replacement, start, count); });
}
IString IString::change(const IString& string, const char* pattern, const IString& replacement,
                        unsigned start, unsigned count) {
  return editedCopy(string, [&](IString& s) { s.change(pattern, replacement, start, count); });
}
IString IString::change(const IString& string, const char* pattern, const char* replacement,
                        unsigned start, unsigned count) {
  return editedCopy(string, [&](IString& s) { s.change(pattern, replacement, start, count); });
}

// ---- insert, overlay, remove ----

IString& IString::insert(const IString& text, unsigned index, char padCharacter) {
  // Index and pad character go to the buffer as given; no range check is made at this level.
  return setBuffer(buffer()->insert(text, text.length(), index, padCharacter));
}
IString& IString::insert(const char* text, unsigned index, char padCharacter) {
  return setBuffer(buffer()->insert(text, lengthOf(text), index, padCharacter));
}
IString IString::insert(const IString& string, const IString& text, unsigned index, char padCharacter) {
  // The arguments are in a different order from the buffer's: the string to be edited comes first,
  // then the text that goes into it.
  return editedCopy(string, [&](IString& s) { s.insert(text, index, padCharacter); });
}
IString IString::insert(const IString& string, const char* text, unsigned index, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.insert(text, index, padCharacter); });
}

IString& IString::overlay(const IString& text, unsigned position, char padCharacter) {
  // Works like insert at this level, the position and pad character passing through unchecked, but
  // asks the buffer for an overlay.
  return setBuffer(buffer()->overlay(text, text.length(), position, padCharacter));
}
IString& IString::overlay(const char* text, unsigned position, char padCharacter) {
  return setBuffer(buffer()->overlay(text, lengthOf(text), position, padCharacter));
}
IString IString::overlay(const IString& string, const IString& text, unsigned position, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.overlay(text, position, padCharacter); });
}
IString IString::overlay(const IString& string, const char* text, unsigned position, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.overlay(text, position, padCharacter); });
}

IString& IString::remove(unsigned start) {
  // The largest 32-bit count stands for everything from start onwards. The buffer's remove
  // therefore has to limit the count to what is left without first adding it to start, as 3 +
  // 0xFFFFFFFF wraps round to 2 in 32 bits.
  return remove(start, 0xFFFFFFFFu);
}
IString& IString::remove(unsigned start, unsigned count) {
  return setBuffer(buffer()->remove(start, count));
}
IString IString::remove(const IString& string, unsigned start) {
  // Goes through the one-argument form, so the count that means "to the end" is written in one
  // place only.
  return editedCopy(string, [&](IString& s) { s.remove(start); });
}
IString IString::remove(const IString& string, unsigned start, unsigned count) {
  // Both arguments are unsigned, an exact match for the in-place remove(start, count), so the
  // static form taking a string first is not chosen.
  return editedCopy(string, [&](IString& s) { s.remove(start, count); });
}

// ---- strip ----

IString& IString::stripBlock(const char* set, unsigned setLength, StripMode mode) {
  // Strips by a set of characters given as a block with its length; the mode says which end or
  // ends are worked on. All overloads taking a character, a character pointer or an IString come
  // through here.
  return setBuffer(buffer()->strip(set, setLength, mode));
}
// The counterpart of stripBlock for a test object, which decides character by character what goes.
// The white space forms use it too.
IString& IString::stripTest(const IStringTest& test, StripMode mode) {
  return setBuffer(buffer()->strip(test, mode));
}

// The temporary test object lives until the whole expression is done, so the reference handed to
// stripTest stays valid during the call.
IString& IString::strip() { return stripTest(IStringTest(spaceChar), both); }
// The address is that of the by-value parameter, a set of one character with no terminating zero;
// the length must therefore be given as 1 and not measured.
IString& IString::strip(char character) { return stripBlock(&character, 1, both); }
IString& IString::strip(const char* set) { return stripBlock(set, lengthOf(set), both); }
IString& IString::strip(const IString& set) { return stripBlock(set, set.length(), both); }
IString& IString::strip(const IStringTest& test) { return stripTest(test, both); }

// The same five forms as strip, differing only in the mode, so the end of the string is left as it
// is.
IString& IString::stripLeading() { return stripTest(IStringTest(spaceChar), leading); }
IString& IString::stripLeading(char character) { return stripBlock(&character, 1, leading); }
IString& IString::stripLeading(const char* set) { return stripBlock(set, lengthOf(set), leading); }
IString& IString::stripLeading(const IString& set) { return stripBlock(set, set.length(), leading); }
IString& IString::stripLeading(const IStringTest& test) { return stripTest(test, leading); }

// As above with the trailing mode, which leaves the start of the string alone.
IString& IString::stripTrailing() { return stripTest(IStringTest(spaceChar), trailing); }
IString& IString::stripTrailing(char character) { return stripBlock(&character, 1, trailing); }
IString& IString::stripTrailing(const char* set) { return stripBlock(set, lengthOf(set), trailing); }
IString& IString::stripTrailing(const IString& set) { return stripBlock(set, set.length(), trailing); }
IString& IString::stripTrailing(const IStringTest& test) { return stripTest(test, trailing); }

// The static forms all name what to strip. One for white space alone would take just a const
// IString&, the same parameter list as the in-place strip that takes a set, and C++ does not let a
// static and a non-static member share one.
IString IString::strip(const IString& string, char character) {
  return editedCopy(string, [&](IString& s) { s.strip(character); });
}
IString IString::strip(const IString& string, const char* set) {
  return editedCopy(string, [&](IString& s) { s.strip(set); });
}
IString IString::strip(const IString& string, const IString& set) {
  return editedCopy(string, [&](IString& s) { s.strip(set); });
}
IString IString::strip(const IString& string, const IStringTest& test) {
  return editedCopy(string, [&](IString& s) { s.strip(test); });
}

// The static leading forms call the in-place member of the same name, which sets the mode; no mode
// is passed here.
IString IString::stripLeading(const IString& string, char character) {
  return editedCopy(string, [&](IString& s) { s.stripLeading(character); });
}
IString IString::stripLeading(const IString& string, const char* set) {
  return editedCopy(string, [&](IString& s) { s.stripLeading(set); });
}
IString IString::stripLeading(const IString& string, const IString& set) {
  return editedCopy(string, [&](IString& s) { s.stripLeading(set); });
}
IString IString::stripLeading(const IString& string, const IStringTest& test) {
  return editedCopy(string, [&](IString& s) { s.stripLeading(test); });
}

IString IString::stripTrailing(const IString& string, char character) {
  return editedCopy(string, [&](IString& s) { s.stripTrailing(character); });
}
IString IString::stripTrailing(const IString& string, const char* set) {
  return editedCopy(string, [&](IString& s) { s.stripTrailing(set); });
}
IString IString::stripTrailing(const IString& string, const IString& set) {
  return editedCopy(string, [&](IString& s) { s.stripTrailing(set); });
}
IString IString::stripTrailing(const IString& string, const IStringTest& test) {
  return editedCopy(string, [&](IString& s) { s.stripTrailing(test); });
}

// ---- translate ----

IString& IString::translateBlock(const char* input, unsigned inputLength, const char* output,
                                 unsigned outputLength, char padCharacter) {
  // Input and output tables carry separate lengths because they need not be equally long. The pad
  // character goes along to the buffer with them.
  return setBuffer(buffer()->translate(input, inputLength, output, outputLength, padCharacter));
}

// Each table may be an IString or a character pointer, giving four combinations; as with change,
// only the way the length is found differs.
IString& IString::translate(const IString& input, const IString& output, char padCharacter) {
  return translateBlock(input, input.length(), output, output.length(), padCharacter);
}
IString& IString::translate(const IString& input, const char* output, char padCharacter) {
  return translateBlock(input, input.length(), output, lengthOf(output), padCharacter);
}
IString& IString::translate(const char* input, const IString& output, char padCharacter) {
  return translateBlock(input, lengthOf(input), output, output.length(), padCharacter);
}
IString& IString::translate(const char* input, const char* output, char padCharacter) {
  return translateBlock(input, lengthOf(input), output, lengthOf(output), padCharacter);
}

// Three strings in a row are easy to swap: the text to be edited comes first, then the input
// table, then the output table.
IString IString::translate(const IString& string, const IString& input, const IString& output, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.translate(input, output, padCharacter); });
}
IString IString::translate(const IString& string, const IString& input, const char* output, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.translate(input, output, padCharacter); });
}
IString IString::translate(const IString& string, const char* input, const IString& output, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.translate(input, output, padCharacter); });
}
IString IString::translate(const IString& string, const char* input, const char* output, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.translate(input, output, padCharacter); });
}

// ---- widths, repetition, case, order ----

IString& IString::leftJustify(unsigned width, char padCharacter) {
  // Widths and counts below are handed over unchecked. The buffer may answer with a different
  // buffer object, so a pointer into the old text must not be kept across these calls.
  return setBuffer(buffer()->leftJustify(width, padCharacter));
}
IString& IString::rightJustify(unsigned width, char padCharacter) {
  return setBuffer(buffer()->rightJustify(width, padCharacter));
}
IString& IString::center(unsigned width, char padCharacter) {
  return setBuffer(buffer()->center(width, padCharacter));
}
// This repeats the string's own text count times in place; it does not copy from another string.
IString& IString::copy(unsigned count) {
  return setBuffer(buffer()->copy(count));
}
IString& IString::upperCase() {
  return setBuffer(buffer()->upperCase());
}
IString& IString::lowerCase() {
  return setBuffer(buffer()->lowerCase());
}
IString& IString::reverse() {
  return setBuffer(buffer()->reverse());
}

// The given string keeps its width; only the returned copy is justified.
IString IString::leftJustify(const IString& string, unsigned width, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.leftJustify(width, padCharacter); });
}
IString IString::rightJustify(const IString& string, unsigned width, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.rightJustify(width, padCharacter); });
}
IString IString::center(const IString& string, unsigned width, char padCharacter) {
  return editedCopy(string, [&](IString& s) { s.center(width, padCharacter); });
}
IString IString::copy(const IString& string, unsigned count) {
  // Here copy is the in-place member called on the duplicate, so the argument is duplicated first
  // and the repetition is then applied to that duplicate.
  return editedCopy(string, [&](IString& s) { s.copy(count); });
}
IString IString::upperCase(const IString& string) {
  // The case and order edits take no arguments, so these lambdas capture nothing.
  return editedCopy(string, [](IString& s) { s.upperCase(); });
}
IString IString::lowerCase(const IString& string) {
  return editedCopy(string, [](IString& s) { s.lowerCase(); });
}
IString IString::reverse(const IString& string) {
  return editedCopy(string, [](IString& s) { s.reverse(); });
}
