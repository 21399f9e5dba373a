// The text format of profile files, as the fuzz target and tests reach it.
#ifndef NEXA_SHELL_PROFTEXT_HPP
#define NEXA_SHELL_PROFTEXT_HPP

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nexa::shell {

// The text a profile file's contents are written as, or nothing when `text`
// is not a profile file.
std::optional<std::string> rewriteProfileText(std::string_view text);

// Profile files whose contents are held in memory now.
std::size_t cachedProfileCount();

}  // namespace nexa::shell

#endif
