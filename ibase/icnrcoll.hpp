// icnrcoll.hpp: the container's collections, part of the library's
// interface because container operations take and return them. ICnrCtl
// names them as its nested types:
//   typedef ICnrCtlContainerSet ContainerSet;
//   typedef ICnrCtlObjectList ObjectList;
// Their operations are compiled once, into the library (icnrcoll.cpp).
#ifndef ICNRCOLL_HPP
#define ICNRCOLL_HPP

#include <iavlkss.hpp>
#include <ilnseq.hpp>

class ICnrCtl;
class ICnrObj;

// Every container of the process, keyed by its address; owns none of them.
using ICnrCtlContainerSet = ISortedKeySet<ICnrCtl*, ICnrCtl*>;
// Container objects, as results of queries and as working lists; owns none
// of them.
using ICnrCtlObjectList = ILinkedList<ICnrObj*>;

extern template class ISortedKeySet<ICnrCtl*, ICnrCtl*>;
extern template class ILinkedList<ICnrObj*>;

#endif
