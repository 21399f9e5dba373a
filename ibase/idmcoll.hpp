// idmcoll.hpp: IDMOperation::ItemList, a drag operation's items in order.
// IDMOperation names it:
//   typedef IDMOperationItemList ItemList;
#ifndef IDMCOLL_HPP
#define IDMCOLL_HPP

#include <ilnseq.hpp>
#include <irefcnt.hpp>

class IDMItem;

// The elements are counted item handles (IDMItem::Handle, an
// IReference<IDMItem>). Every node holds a use of its own: storing a handle
// into a node, by an add or by copying the list, adds a use to the item,
// and deleting the node releases it, so the list keeps its items alive and
// the last release deletes an item.
using IDMOperationItemList = ILinkedList<IReference<IDMItem>>;

#endif
