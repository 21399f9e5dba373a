/*
 * Hands out the version text that was fixed at compile time.
 */
#include "iversion.hpp"

const char* voskuiVersion() noexcept
{
  return VOSKUI_VERSION_TEXT;
}
