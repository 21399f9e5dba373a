// imnucoll.hpp: IMenuHandler::SubmenuList, the process-wide list of open
// submenus, newest first. IMenuHandler names the list and its record:
//   typedef IMenuHandlerSubmenuRecord SubmenuRecord;
//   typedef IMenuHandlerSubmenuList SubmenuList;
#ifndef IMNUCOLL_HPP
#define IMNUCOLL_HPP

#include <ilnseq.hpp>

// One open submenu: id, owner window, the lent submenu object, nesting.
struct IMenuHandlerSubmenuRecord;

// The menu handler frees the records (removeAll with a predicate that
// deletes the matching ones); the list only links them.
using IMenuHandlerSubmenuList = ILinkedList<IMenuHandlerSubmenuRecord*>;

#endif
