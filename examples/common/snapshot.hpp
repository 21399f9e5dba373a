// snapshot.hpp: what the example programs share: the folder their pictures
// go to, writing one window's picture into it, and waiting for another
// thread while serving this one's messages.
#ifndef EXAMPLES_SNAPSHOT_HPP
#define EXAMPLES_SNAPSHOT_HPP

#include <nexa/sim.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace example {

// The pictures go to the folder named on the command line, else to the
// working folder.
inline std::string pictureFolder(int argc, char** argv) { return argc > 1 ? argv[1] : "."; }

// Writes what the window shows to folder/name and says so; false (with a
// message) when it cannot.
inline bool snapshot(HWND window, const std::string& folder, const char* name)
{
  const std::string path = folder + "/" + name;
  if (!nexa::sim::writeWindowPng(window, path.c_str())) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

// Pumps this thread's messages until the condition holds or two seconds
// have passed; answers the condition.
template <class Condition>
bool waitUntil(Condition condition)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    nexa::sim::pumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Counts what the program expected and did not see, and says what it was.
class Checks {
public:
  void expect(bool happened, const char* what)
  {
    if (!happened) {
      std::fprintf(stderr, "not as expected: %s\n", what);
      ++failures;
    }
  }
  int exitCode() const { return failures == 0 ? 0 : 1; }

private:
  int failures = 0;
};

}  // namespace example

#endif
