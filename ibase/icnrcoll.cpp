#include "icnrcoll.hpp"

// The library's own copies of every operation of the two instances.
template class ISortedKeySet<ICnrCtl*, ICnrCtl*>;
template class ILinkedList<ICnrObj*>;
