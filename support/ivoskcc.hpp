#ifndef IVOSKCC_HPP
#define IVOSKCC_HPP

// The collection-and-support library's version, as "major.minor.patch".
const char* voskccVersion() noexcept;

#endif
