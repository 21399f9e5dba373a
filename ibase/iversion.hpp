#ifndef IVERSION_HPP
#define IVERSION_HPP

// The library's version, as "major.minor.patch".
const char* voskuiVersion() noexcept;

#endif
