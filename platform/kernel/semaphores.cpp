/*
 * Checks and folds the names and arguments shared by the calls that create semaphores, keeps the
 * state a forked child must leave alone reachable, and adds up the open mutex and event
 * semaphores.
 */
#include "kernel/semaphores.hpp"

#include <nexa/sim.h>

#include <cctype>
#include <vector>

namespace nexa::detail {

APIRET foldSemaphoreName(PCSZ name, std::string& folded)
{
  static const std::string prefix = "\\SEM32\\";
  folded.clear();
  for (const char* c = name; *c; ++c)
    folded += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  // The prefix has 7 characters, so "\sem32\a" folds to 8 and passes, while "\SEM32\" alone is
  // refused.
  if (folded.size() <= prefix.size() || folded.compare(0, prefix.size(), prefix) != 0)
    return ERROR_INVALID_NAME;
  return NO_ERROR;
}

void keepAfterFork(const void* inherited)
{
  static auto* kept = new std::vector<const void*>;
  kept->push_back(inherited);
}

APIRET checkCreateArguments(PCSZ name, const void* handle, ULONG attributes, std::string& folded)
{
  folded.clear();
  if (!handle || attributes != 0)
    return ERROR_INVALID_PARAMETER;
  return name ? foldSemaphoreName(name, folded) : NO_ERROR;
}

}  // namespace nexa::detail

namespace nexa::sim {

ULONG openSemaphoreCount()
{
  return detail::openMutexSemCount() + detail::openEventSemCount();
}

}  // namespace nexa::sim
