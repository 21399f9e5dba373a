// itmfmt.hpp: formatting a C time record with strftime into a buffer that
// grows until the text fits. Internal to the library: not part of voskui.hpp.
#ifndef ITMFMT_HPP
#define ITMFMT_HPP

#include <ctime>
#include <string>

namespace voskui {

// The record formatted with the format, starting with a buffer of
// initialRoom characters and doubling it until the text fits. A format whose
// result is empty gives the empty text (strftime reports an empty result and
// a buffer too small alike, so the format is given a marker character to
// tell them apart). A null format gives the empty text.
std::string formatTimeRecord(const char* format, const std::tm& record, std::size_t initialRoom);

// A zeroed record with the given fields, normalised by mktime so that the
// week day and day of the year are filled in.
std::tm normalizedTimeRecord(int year, int month, int day, int hours, int minutes, int seconds);

}  // namespace voskui

#endif
