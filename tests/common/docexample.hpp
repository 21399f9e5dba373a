// docexample.hpp: the complete example of a reference in docs/, so that a
// test compiles or loads exactly what the reference shows.
#ifndef TESTS_COMMON_DOCEXAMPLE_HPP
#define TESTS_COMMON_DOCEXAMPLE_HPP

#include <fstream>
#include <string>

// The first fenced block after the heading "## A complete example" of the
// file, its lines each ended by a line feed; empty when there is none.
inline std::string docExample(const std::string& path)
{
  std::ifstream file(path);
  std::string line, block;
  bool inSection = false, inBlock = false;
  while (std::getline(file, line)) {
    if (!inSection) {
      inSection = line == "## A complete example";
    } else if (line.rfind("```", 0) == 0) {
      if (inBlock)
        return block;
      inBlock = true;
    } else if (inBlock) {
      block += line + "\n";
    }
  }
  return {};
}

#endif
