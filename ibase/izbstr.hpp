// izbstr.hpp: IZeroBasedString, an IString whose positions count from 0.
//
// It adds no data: every member converts its positions to IString's 1-based
// ones, calls the IString member and converts a returned position back. So
// a position that IString reports as 0 (not found) comes back as
// 0xFFFFFFFF, and a start of 0xFFFFFFFF becomes IString's start 0 (a
// backward search from it finds nothing). Lengths, widths and counts are
// never converted; members without positions are IString's own.
#ifndef IZBSTR_HPP
#define IZBSTR_HPP

#include <istring.hpp>

class IZeroBasedString : public IString {
public:
  using IString::IString;
  IZeroBasedString(const IString& string);

  // Position conversions, in unsigned arithmetic.
  static unsigned zeroToOneBased(unsigned position) { return position + 1; }
  static unsigned oneToZeroBased(unsigned position) { return position - 1; }

  // The base class's other overloads of these names stay visible.
  using IString::indexOf;
  using IString::indexOfAnyBut;
  using IString::indexOfAnyOf;
  using IString::lastIndexOf;
  using IString::lastIndexOfAnyBut;
  using IString::lastIndexOfAnyOf;
  using IString::occurrencesOf;
  using IString::operator[];
  using IString::subString;
  using IString::remove;
  using IString::insert;
  using IString::overlay;
  using IString::change;
  using IString::charType;
  using IString::indexOfWord;
  using IString::indexOfPhrase;

  // ---- Searches: position or 0xFFFFFFFF ----
  unsigned indexOf(const IString& data, unsigned start = 0) const;
  unsigned indexOf(const char* data, unsigned start = 0) const;
  unsigned indexOf(char data, unsigned start = 0) const;
  unsigned indexOf(const IStringTest& test, unsigned start = 0) const;
  unsigned indexOfAnyBut(const IString& set, unsigned start = 0) const;
  unsigned indexOfAnyBut(const char* set, unsigned start = 0) const;
  unsigned indexOfAnyBut(char set, unsigned start = 0) const;
  unsigned indexOfAnyBut(const IStringTest& test, unsigned start = 0) const;
  unsigned indexOfAnyOf(const IString& set, unsigned start = 0) const;
  unsigned indexOfAnyOf(const char* set, unsigned start = 0) const;
  unsigned indexOfAnyOf(char set, unsigned start = 0) const;
  unsigned indexOfAnyOf(const IStringTest& test, unsigned start = 0) const;
  // Backward searches start at the end by default (one-based 0xFFFFFFFF).
  unsigned lastIndexOf(const IString& data, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOf(const char* data, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOf(char data, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOf(const IStringTest& test, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOfAnyBut(const IString& set, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOfAnyBut(const char* set, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOfAnyBut(char set, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOfAnyBut(const IStringTest& test, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOfAnyOf(const IString& set, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOfAnyOf(const char* set, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOfAnyOf(char set, unsigned start = 0xFFFFFFFEu) const;
  unsigned lastIndexOfAnyOf(const IStringTest& test, unsigned start = 0xFFFFFFFEu) const;
  // The count, from the zero-based start.
  unsigned occurrencesOf(const IString& data, unsigned start = 0) const;
  unsigned occurrencesOf(const char* data, unsigned start = 0) const;
  unsigned occurrencesOf(char data, unsigned start = 0) const;
  unsigned occurrencesOf(const IStringTest& test, unsigned start = 0) const;

  // ---- Indexing: as IString's, at index + 1 ----
  char operator[](unsigned int index) const;
  char& operator[](unsigned int index);
  CharType charType(unsigned index) const;

  // ---- Editing ----
  IZeroBasedString subString(unsigned start) const;
  IZeroBasedString subString(unsigned start, unsigned length, char padCharacter = ' ') const;
  IZeroBasedString& remove(unsigned start);
  IZeroBasedString& remove(unsigned start, unsigned count);
  // The text goes after the character at the zero-based index; an index of
  // 0xFFFFFFFF puts it before the first character.
  IZeroBasedString& insert(const IString& text, unsigned index = 0xFFFFFFFFu, char padCharacter = ' ');
  IZeroBasedString& insert(const char* text, unsigned index = 0xFFFFFFFFu, char padCharacter = ' ');
  IZeroBasedString& overlay(const IString& text, unsigned position = 0, char padCharacter = ' ');
  IZeroBasedString& overlay(const char* text, unsigned position = 0, char padCharacter = ' ');
  IZeroBasedString& change(const IString& pattern, const IString& replacement, unsigned start = 0,
                           unsigned count = 0xFFFFFFFFu);
  IZeroBasedString& change(const IString& pattern, const char* replacement, unsigned start = 0,
                           unsigned count = 0xFFFFFFFFu);
  IZeroBasedString& change(const char* pattern, const IString& replacement, unsigned start = 0,
                           unsigned count = 0xFFFFFFFFu);
  IZeroBasedString& change(const char* pattern, const char* replacement, unsigned start = 0,
                           unsigned count = 0xFFFFFFFFu);

  // The static forms edit a copy of their first argument, zero-based.
  static IZeroBasedString remove(const IString& string, unsigned start);
  static IZeroBasedString remove(const IString& string, unsigned start, unsigned count);
  static IZeroBasedString insert(const IString& string, const IString& text, unsigned index,
                                 char padCharacter = ' ');
  static IZeroBasedString insert(const IString& string, const char* text, unsigned index,
                                 char padCharacter = ' ');
  static IZeroBasedString overlay(const IString& string, const IString& text, unsigned position,
                                  char padCharacter = ' ');
  static IZeroBasedString overlay(const IString& string, const char* text, unsigned position,
                                  char padCharacter = ' ');
  static IZeroBasedString change(const IString& string, const IString& pattern, const IString& replacement,
                                 unsigned start = 0, unsigned count = 0xFFFFFFFFu);
  static IZeroBasedString change(const IString& string, const IString& pattern, const char* replacement,
                                 unsigned start = 0, unsigned count = 0xFFFFFFFFu);
  static IZeroBasedString change(const IString& string, const char* pattern, const IString& replacement,
                                 unsigned start = 0, unsigned count = 0xFFFFFFFFu);
  static IZeroBasedString change(const IString& string, const char* pattern, const char* replacement,
                                 unsigned start = 0, unsigned count = 0xFFFFFFFFu);

  // ---- Words: word numbers count from 1, positions from 0 ----
  unsigned indexOfWord(unsigned n) const;
  unsigned indexOfPhrase(const IString& phrase, unsigned startWord = 1) const;
};

#endif
