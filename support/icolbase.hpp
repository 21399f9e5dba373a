#ifndef ICOLBASE_HPP
#define ICOLBASE_HPP

// What the key-sorted set and the linked sequence share: the function types
// their owners pass, node allocation, the cursor with its checks, and the
// element operations that do not depend on the family.

#include <new>

#include "icollchk.hpp"
#include "ielemcur.hpp"

template <class Element>
struct IElementFunctionTypes {
  // Answers true to go on (applyToAll) or to remove (removeAll).
  using ElementFunction = bool (*)(Element& element, void* argument);
  using ConstantElementFunction = bool (*)(const Element& element, void* argument);
  // Negative, 0 or positive, as the first element comes before, with or
  // after the second.
  using ElementCompare = long (*)(const Element& first, const Element& second);
};

// A node holding a copy of the element; a failed allocation is check 13 of
// the given source, at the caller's line and signature.
template <class Node, class Element>
Node* newCollectionNode(const Element& element, const char* source, unsigned long line,
                        const char* function)
{
  Node* node = new (std::nothrow) Node(element);
  if (node == nullptr)
    ICollectionCheck::allocationFailed(ICollectionCheck::noMemoryForNode, source, line, function);
  return node;
}

// The cursor of a collection: the collection it belongs to, fixed when made,
// and the node it stands on (null when not valid). Collection is the
// collection's class, which alone moves the cursor.
template <class Collection, class Node>
class ICollectionCursor : public IElementCursor {
public:
  explicit ICollectionCursor(const Collection& collection) noexcept : ivCollection(&collection) {}
  bool setToFirst() override { return ivCollection->setToFirst(*this); }
  bool setToNext() override { return ivCollection->setToNext(*this); }
  bool isValid() const override { return ivNode != nullptr; }
  void invalidate() override { ivNode = nullptr; }
  bool isFor(const Collection& collection) const noexcept { return ivCollection == &collection; }

private:
  friend Collection;

  // Check 5: the cursor belongs to the collection.
  void checkFor(const Collection* collection, const char* source, const char* function) const
  {
    if (ivCollection != collection)
      ICollectionCheck::preconditionFailed(ICollectionCheck::cursorNotForCollection, source,
                                           __LINE__, function);
  }
  // Checks 5, then 7: the cursor belongs and stands on an element.
  void checkValidFor(const Collection* collection, const char* source,
                     const char* function) const
  {
    checkFor(collection, source, function);
    if (ivNode == nullptr)
      ICollectionCheck::preconditionFailed(ICollectionCheck::cursorNotValid, source, __LINE__,
                                           function);
  }

  const Collection* ivCollection;
  Node* ivNode = nullptr;
};

// The element operations that both families have, with the same meaning,
// on top of the family's operation class.
template <class Operations, class Element, class Node>
class IElementOperations : public Operations {
public:
  using ElementFunction = typename IElementFunctionTypes<Element>::ElementFunction;
  using ConstantElementFunction = typename IElementFunctionTypes<Element>::ConstantElementFunction;
  using ElementCompare = typename IElementFunctionTypes<Element>::ElementCompare;

  void deleteNode(Node* node) const final { delete node; }
  bool applyFunction(ElementFunction function, void* argument, Node* node) const final
  {
    return function(node->element, argument);
  }
  bool applyFunction(ConstantElementFunction function, void* argument,
                     const Node* node) const final
  {
    return function(node->element, argument);
  }
  bool applyApplicator(IElementApplicator<Element>& applicator, Node* node) const final
  {
    return applicator.applyTo(node->element);
  }
  bool applyApplicator(IElementApplicator<const Element>& applicator,
                       const Node* node) const final
  {
    return applicator.applyTo(node->element);
  }
  long compareElements(ElementCompare function, const Node* first,
                       const Node* second) const final
  {
    return function(first->element, second->element);
  }

protected:
  IElementOperations() noexcept = default;
  IElementOperations(const IElementOperations&) noexcept = default;
};

#endif
