#include "iddecoll.hpp"

// The library's own copies of every operation of the two instances.
template class ISortedKeySet<IDDEActiveServer*, IDDEActiveServer*>;
template class ISortedKeySet<IDDEClientHotLinkEvent*, IDDEClientHotLinkEvent*>;
