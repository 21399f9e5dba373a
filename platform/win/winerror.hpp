// The texts of the window system's error codes.
#ifndef NEXA_WIN_WINERROR_HPP
#define NEXA_WIN_WINERROR_HPP

#include <nexa/base.h>

namespace nexa::detail {

// The text of an error id's code (its low word), or null when the code has
// none. The severity does not change the text.
const char* winErrorText(ERRORID error);

}  // namespace nexa::detail

#endif
