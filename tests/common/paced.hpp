// The scripted user's steps at two paces: typed ahead (every step before the
// queue is read) and one by one (the queue read after each step), for tests
// that check a gesture both ways. A test parameterised by `Pace` plays its
// steps with `play`.
#ifndef TESTS_COMMON_PACED_HPP
#define TESTS_COMMON_PACED_HPP

#include <nexa/sim.h>
#include <nexa/win.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace paced {

enum class Pace { typedAhead, oneByOne };

using Step = std::function<void()>;

// Runs the steps at the pace, then reads the queue.
inline void play(Pace pace, const std::vector<Step>& steps)
{
  for (const Step& step : steps) {
    step();
    if (pace == Pace::oneByOne)
      nexa::sim::pumpMessages();
  }
  nexa::sim::pumpMessages();
}

inline Step type(const char* text)
{
  return [text] { nexa::sim::typeText(text); };
}

inline Step press(ULONG vk, ULONG ch = 0)
{
  return [vk, ch] { nexa::sim::pressKey(vk, ch); };
}

// The key pressed while Alt is held down.
inline Step alt(ULONG vk, ULONG ch = 0)
{
  return [vk, ch] {
    nexa::sim::keyDown(VK_ALT, 0, 0, KC_ALT);
    nexa::sim::pressKey(vk, ch, 0, KC_ALT);
    nexa::sim::keyUp(VK_ALT, 0, 0, KC_ALT);
  };
}

// The name of a pace for a parameterised test's instance.
inline std::string paceName(const ::testing::TestParamInfo<Pace>& info)
{
  return info.param == Pace::typedAhead ? "TypedAhead" : "OneByOne";
}

}  // namespace paced

#endif
