// itmfmt.cpp: strftime into a growing buffer.
#include "itmfmt.hpp"

#include <cstring>
#include <vector>

namespace voskui {

// No result of strftime comes near this; a buffer that has grown past it
// means the format cannot be formatted, and gives the empty text.
static const std::size_t largestRoom = std::size_t{1} << 24;

std::string formatTimeRecord(const char* format, const std::tm& record, std::size_t initialRoom)
{
  if (format == nullptr)
    return std::string();
  std::string marked = std::string(format) + '#';
  std::vector<char> buffer(initialRoom + 1 > 2 ? initialRoom + 1 : 2);
  for (;;) {
    std::size_t length = std::strftime(buffer.data(), buffer.size(), marked.c_str(), &record);
    if (length > 0)
      return std::string(buffer.data(), length - 1);
    if (buffer.size() >= largestRoom)
      return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

std::tm normalizedTimeRecord(int year, int month, int day, int hours, int minutes, int seconds)
{
  std::tm record;
  std::memset(&record, 0, sizeof record);
  record.tm_year = year;
  record.tm_mon = month;
  record.tm_mday = day;
  record.tm_hour = hours;
  record.tm_min = minutes;
  record.tm_sec = seconds;
  std::mktime(&record);
  return record;
}

}  // namespace voskui
