// nexa-rc: the resource compiler. Reads a resource script (format:
// docs/resource-scripts.md) and writes a C++ source holding the script's
// resources as the table the platform looks for in every module.
//
//   nexa-rc OUTPUT.cpp DEPFILE SCRIPT...
//
// Several scripts make one table (an id may be used once per type across
// them all). The depfile lists the image files the scripts read, so that
// the build compiles them again when one of them changes. A fault in a
// script is reported with its file and line, and the status is 1.
#include "rccompile.hpp"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string& path, const std::string& contents)
{
  // Written only when changed, so that an unchanged script compiles nothing.
  std::ifstream old(path, std::ios::binary);
  std::stringstream present;
  present << old.rdbuf();
  if (old && present.str() == contents)
    return;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  if (!file)
    throw nexa::rc::CompileError(path, "cannot write");
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 4) {
    std::cerr << "usage: nexa-rc OUTPUT.cpp DEPFILE SCRIPT...\n";
    return 2;
  }
  try {
    std::vector<nexa::rc::Resource> resources;
    std::vector<std::string> filesRead;
    for (int i = 3; i < argc; ++i) {
      std::optional<std::string> source = nexa::rc::readHostFile(argv[i]);
      if (!source)
        throw nexa::rc::CompileError(argv[i], "cannot read the script");
      nexa::rc::compileScript(argv[i], std::move(*source), resources, filesRead);
    }
    writeFile(argv[1], nexa::rc::generate(resources));
    std::string depfile = std::string(argv[1]) + ":";
    for (const std::string& read : filesRead)
      depfile += " " + read;
    writeFile(argv[2], depfile + "\n");
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
