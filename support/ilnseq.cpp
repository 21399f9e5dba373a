/*
 * Maintains a doubly linked chain of nodes that the caller allocates, with null links at both
 * outer ends and a count adjusted by every link and unlink. Nodes leave singly through unlink or
 * together through removeAll, which passes them to the caller's deleter.
 */
#include "ilnseq.hpp"

ILinkNode* ILinkedListImpl::nodeAt(unsigned long position) const noexcept
{
  if (position == 0 || position > ivCount)
    return nullptr;
  // Walk from the nearer end.
  if (position <= ivCount / 2 + 1) {
    ILinkNode* node = ivFirst;
    while (--position != 0)
      node = node->next;
    return node;
  }
  // With 5 nodes, position 4 exceeds 5 / 2 + 1 = 3 and takes one step back from the last.
  ILinkNode* node = ivLast;
  for (unsigned long steps = ivCount - position; steps != 0; --steps)
    node = node->previous;
  return node;
}

void ILinkedListImpl::linkFirst(ILinkNode* node) noexcept
{
  node->previous = nullptr;
  node->next = ivFirst;
  if (ivFirst != nullptr)
    ivFirst->previous = node;
  else
    ivLast = node;
  ivFirst = node;
  ++ivCount;
}

void ILinkedListImpl::linkLast(ILinkNode* node) noexcept
{
  node->next = nullptr;
  node->previous = ivLast;
  if (ivLast != nullptr)
    ivLast->next = node;
  else
    ivFirst = node;
  ivLast = node;
  ++ivCount;
}

void ILinkedListImpl::linkBefore(ILinkNode* node, ILinkNode* following) noexcept
{
  node->next = following;
  node->previous = following->previous;
  // Needs a node before following; linkAt ensures this by sending position 1 to linkFirst.
  following->previous->next = node;
  following->previous = node;
  ++ivCount;
}

void ILinkedListImpl::linkAt(unsigned long position, ILinkNode* node) noexcept
{
  if (position <= 1)
    linkFirst(node);
  else if (position > ivCount)
    linkLast(node);
  else
    linkBefore(node, nodeAt(position));
}

void ILinkedListImpl::unlink(ILinkNode* node) noexcept
{
  (node->previous != nullptr ? node->previous->next : ivFirst) = node->next;
  (node->next != nullptr ? node->next->previous : ivLast) = node->previous;
  node->previous = node->next = nullptr;
  --ivCount;
}

void ILinkedListImpl::removeAll(NodeDeleter deleter, void* context) noexcept
{
  ILinkNode* node = ivFirst;
  // Emptied first, so a deleter that looks at the sequence finds no node about to go.
  ivFirst = ivLast = nullptr;
  ivCount = 0;
  while (node != nullptr) {
    // Read before the deleter may free the node.
    ILinkNode* following = node->next;
    deleter(node, context);
    node = following;
  }
}
