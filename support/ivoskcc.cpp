/*
 * Answers with VOSKCC_VERSION_TEXT as this source file was compiled with it.
 */
#include "ivoskcc.hpp"

const char* voskccVersion() noexcept
{
  return VOSKCC_VERSION_TEXT;
}
