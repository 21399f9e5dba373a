#ifndef IAVLKSS_HPP
#define IAVLKSS_HPP

// The key-sorted set: elements with unique keys, kept in ascending key order
// on an AVL tree. An instance is one line:
//
//   using ModuleSet = ISortedKeySet<IDLLModule*, IDLLModule*>;      // keyed by the pointer
//   using RecordSet = ISortedKeySet<Record*, IWindowHandle, RecordKey>; // keyed by a field
//
// where RecordKey has `static const IWindowHandle& key(Record* const&)`.
// Keys compare as unsigned numbers of their own width (ISortedKeyOrder), so
// that a set walks in ascending unsigned key order.
//
// The set takes no locks: its owner serialises every use.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "icolbase.hpp"

// Tree links of one node. balance is the height of the right subtree minus
// that of the left one: -1, 0 or 1 between operations.
struct IAvlNode {
  IAvlNode* left = nullptr;
  IAvlNode* right = nullptr;
  IAvlNode* parent = nullptr;
  int balance = 0;
};

// The element-independent part of the set: linking, unlinking and
// rebalancing nodes, walking in order, copying and freeing whole trees.
// Searching is done by the typed set itself, so that comparing keys costs no
// call through a pointer.
class ISortedKeySetImpl {
public:
  using NodeCopier = IAvlNode* (*)(const IAvlNode* node, void* context);
  using NodeDeleter = void (*)(IAvlNode* node, void* context);

  ISortedKeySetImpl() noexcept = default;
  ISortedKeySetImpl(const ISortedKeySetImpl&) = delete;
  ISortedKeySetImpl& operator=(const ISortedKeySetImpl&) = delete;

  IAvlNode* root() const noexcept { return ivRoot; }
  unsigned long count() const noexcept { return ivCount; }
  IAvlNode* first() const noexcept;
  static IAvlNode* next(const IAvlNode* node) noexcept;

  // Links a new node as the left or right child of parent (the root when
  // parent is null) and restores the balance.
  void link(IAvlNode* node, IAvlNode* parent, bool asLeftChild) noexcept;
  // Takes the node out of the tree and restores the balance; the node
  // itself is left to the caller.
  void unlink(IAvlNode* node) noexcept;
  // Empties the tree, handing every node to the deleter.
  void removeAll(NodeDeleter deleter, void* context) noexcept;
  // Builds, in an empty tree, a tree of the same shape as source from the
  // copier's nodes. When the copier raises, the nodes made so far go to the
  // deleter and the tree stays empty.
  void copyFrom(const ISortedKeySetImpl& source, NodeCopier copier, NodeDeleter deleter,
                void* context);

private:
  void replaceChild(IAvlNode* parent, IAvlNode* oldChild, IAvlNode* newChild) noexcept;
  IAvlNode* rotateLeft(IAvlNode* node) noexcept;
  IAvlNode* rotateRight(IAvlNode* node) noexcept;
  IAvlNode* rotateRightLeft(IAvlNode* node) noexcept;
  IAvlNode* rotateLeftRight(IAvlNode* node) noexcept;
  void swapWithSuccessor(IAvlNode* node, IAvlNode* successor) noexcept;
  void rebalanceAfterRemoval(IAvlNode* parent, bool leftSideShrank) noexcept;

  IAvlNode* ivRoot = nullptr;
  unsigned long ivCount = 0;
};

// How a key compares: as an unsigned number of the key's own width, so that
// no two keys of the type fall together. An integral or enumeration key reads
// as its unsigned type (a signed -1 is the largest key), a pointer key as the
// whole pointer, a handle key (a class convertible to unsigned long) as
// unsigned long. Specialise for a key class of another kind.
template <class Key>
struct ISortedKeyOrder {
  static auto value(const Key& key) noexcept
  {
    if constexpr (std::is_pointer_v<Key>)
      return reinterpret_cast<std::uintptr_t>(key);
    else if constexpr (std::is_enum_v<Key>)
      return static_cast<std::make_unsigned_t<std::underlying_type_t<Key>>>(key);
    else if constexpr (std::is_integral_v<Key>)
      return static_cast<std::make_unsigned_t<Key>>(key);
    else
      return static_cast<unsigned long>(key);
  }
};

// The key of an element that is its own key (a pointer keyed by itself).
template <class Element>
struct IElementIsKey {
  static const Element& key(const Element& element) noexcept { return element; }
};

template <class Element>
struct ISortedKeySetNode : IAvlNode {
  explicit ISortedKeySetNode(const Element& value) : element(value) {}
  Element element;
};

// The element operations of a set instance, in the order the collection
// services know them.
template <class Element, class Key>
class ISortedKeySetOperations {
public:
  using Node = ISortedKeySetNode<Element>;
  using ElementFunction = typename IElementFunctionTypes<Element>::ElementFunction;
  using ConstantElementFunction = typename IElementFunctionTypes<Element>::ConstantElementFunction;
  using ElementCompare = typename IElementFunctionTypes<Element>::ElementCompare;

  virtual Node* createNode(const Element& element) const = 0;
  virtual Node* copyNode(const Node* node) const = 0;
  virtual void deleteNode(Node* node) const = 0;
  virtual Element* elementOf(Node* node) const = 0;
  virtual const Element* elementOf(const Node* node) const = 0;
  virtual const Key* keyOf(const Node* node) const = 0;
  virtual long compareKeyOfElement(const Node* node, const Element& element) const = 0;
  virtual long compareKey(const Node* node, const Key& key) const = 0;
  virtual void setElement(Node* node, const Element& element) const = 0;
  virtual bool applyFunction(ElementFunction function, void* argument, Node* node) const = 0;
  virtual bool applyFunction(ConstantElementFunction function, void* argument,
                             const Node* node) const = 0;
  virtual bool applyApplicator(IElementApplicator<Element>& applicator, Node* node) const = 0;
  virtual bool applyApplicator(IElementApplicator<const Element>& applicator,
                               const Node* node) const = 0;
  virtual long compareElements(ElementCompare function, const Node* first,
                               const Node* second) const = 0;

protected:
  ISortedKeySetOperations() noexcept = default;
  ISortedKeySetOperations(const ISortedKeySetOperations&) noexcept = default;
  ISortedKeySetOperations& operator=(const ISortedKeySetOperations&) noexcept = default;
  virtual ~ISortedKeySetOperations() = default;
};

template <class Element, class Key, class KeyAccess = IElementIsKey<Element>>
class ISortedKeySet
  : public IElementOperations<ISortedKeySetOperations<Element, Key>, Element,
                              ISortedKeySetNode<Element>> {
  using Operations = IElementOperations<ISortedKeySetOperations<Element, Key>, Element,
                                        ISortedKeySetNode<Element>>;
  static_assert(std::is_same_v<decltype(KeyAccess::key(std::declval<const Element&>())),
                               const Key&>,
                "KeyAccess::key must return a reference to the element's key");

public:
  using Node = ISortedKeySetNode<Element>;
  using typename Operations::ElementFunction;
  using typename Operations::ConstantElementFunction;
  using typename Operations::ElementCompare;
  using Cursor = ICollectionCursor<ISortedKeySet, Node>;

  // The expected number of elements is accepted and reserves nothing.
  explicit ISortedKeySet(unsigned long expectedNumber = 100) noexcept
  {
    static_cast<void>(expectedNumber);
  }
  // A copy holds a copy of every element and is independent of the original.
  ISortedKeySet(const ISortedKeySet& other) : Operations(other)
  {
    ivTree.copyFrom(other.ivTree, &copyThrough, &deleteThrough, this);
  }
  ISortedKeySet& operator=(const ISortedKeySet&) = delete;
  ~ISortedKeySet() override { ivTree.removeAll(&deleteThrough, this); }

  // Adds the element unless an element with its key is present; true when
  // it was added. With a cursor, the cursor then stands on the element that
  // has the key.
  bool add(const Element& element)
  {
    Cursor cursor(*this);
    return add(element, cursor);
  }
  bool add(const Element& element, Cursor& cursor)
  {
    checkCursor(cursor, "ISortedKeySet<Element,Key>::add(const Element&,Cursor&)");
    bool added = false;
    cursor.ivNode = locateOrInsert(element, added, "ISortedKeySet<Element,Key>::add(const Element&,Cursor&)");
    return added;
  }
  // True when an element with the element's key was present (nothing is
  // added); false when the element was added.
  bool locateOrAdd(const Element& element)
  {
    bool added = false;
    locateOrInsert(element, added, "ISortedKeySet<Element,Key>::locateOrAdd(const Element&)");
    return !added;
  }
  // Adds the element, or puts it in the place of the element with its key;
  // true when it was added.
  bool addOrReplaceElementWithKey(const Element& element)
  {
    bool added = false;
    Node* node = locateOrInsert(
      element, added, "ISortedKeySet<Element,Key>::addOrReplaceElementWithKey(const Element&)");
    if (!added)
      setElementOf(node, element);
    return added;
  }

  bool locateElementWithKey(const Key& key, Cursor& cursor) const
  {
    checkCursor(cursor, "ISortedKeySet<Element,Key>::locateElementWithKey(const Key&,Cursor&) const");
    cursor.ivNode = find(key);
    return cursor.ivNode != nullptr;
  }
  bool containsElementWithKey(const Key& key) const { return find(key) != nullptr; }
  // The element with the key; a key that no element has raises.
  Element& elementWithKey(const Key& key)
  {
    return presentNode(key, "ISortedKeySet<Element,Key>::elementWithKey(const Key&)")->element;
  }
  const Element& elementWithKey(const Key& key) const
  {
    return presentNode(key, "ISortedKeySet<Element,Key>::elementWithKey(const Key&) const")
      ->element;
  }
  // Removes the element with the key; a key that no element has raises and
  // leaves the set as it was.
  bool removeElementWithKey(const Key& key)
  {
    Node* node = presentNode(key, "ISortedKeySet<Element,Key>::removeElementWithKey(const Key&)");
    ivTree.unlink(node);
    deleteNodeOf(node);
    return true;
  }

  Element& elementAt(const Cursor& cursor)
  {
    checkValidCursor(cursor, "ISortedKeySet<Element,Key>::elementAt(const Cursor&)");
    return cursor.ivNode->element;
  }
  const Element& elementAt(const Cursor& cursor) const
  {
    checkValidCursor(cursor, "ISortedKeySet<Element,Key>::elementAt(const Cursor&) const");
    return cursor.ivNode->element;
  }
  // Removes the element at the cursor; the cursor is then not valid.
  void removeAt(Cursor& cursor)
  {
    checkValidCursor(cursor, "ISortedKeySet<Element,Key>::removeAt(Cursor&)");
    Node* node = cursor.ivNode;
    cursor.ivNode = nullptr;
    ivTree.unlink(node);
    deleteNodeOf(node);
  }

  // Calls the function on every element in ascending key order; stops at
  // the first that answers false and then answers false.
  bool applyToAll(ElementFunction function, void* argument = nullptr)
  {
    for (IAvlNode* node = ivTree.first(); node != nullptr; node = ISortedKeySetImpl::next(node))
      if (!function(static_cast<Node*>(node)->element, argument))
        return false;
    return true;
  }
  // Removes every element for which the predicate answers true; returns the
  // number removed.
  unsigned long removeAll(ElementFunction predicate, void* argument = nullptr)
  {
    unsigned long removed = 0;
    IAvlNode* node = ivTree.first();
    while (node != nullptr) {
      IAvlNode* following = ISortedKeySetImpl::next(node);
      if (predicate(static_cast<Node*>(node)->element, argument)) {
        ivTree.unlink(node);
        deleteNodeOf(static_cast<Node*>(node));
        ++removed;
      }
      node = following;
    }
    return removed;
  }

  unsigned long numberOfElements() const noexcept { return ivTree.count(); }
  bool isEmpty() const noexcept { return ivTree.count() == 0; }

  bool setToFirst(Cursor& cursor) const
  {
    checkCursor(cursor, "ISortedKeySet<Element,Key>::setToFirst(Cursor&) const");
    cursor.ivNode = static_cast<Node*>(ivTree.first());
    return cursor.ivNode != nullptr;
  }
  bool setToNext(Cursor& cursor) const
  {
    checkValidCursor(cursor, "ISortedKeySet<Element,Key>::setToNext(Cursor&) const");
    cursor.ivNode = static_cast<Node*>(ISortedKeySetImpl::next(cursor.ivNode));
    return cursor.ivNode != nullptr;
  }

  // Element operations.
  Node* createNode(const Element& element) const final
  {
    return newNode(element, __LINE__, "ISortedKeySet<Element,Key>::createNode(const Element&) const");
  }
  Node* copyNode(const Node* node) const final
  {
    return newNode(node->element, __LINE__, "ISortedKeySet<Element,Key>::copyNode(const Node*) const");
  }
  Element* elementOf(Node* node) const final { return &node->element; }
  const Element* elementOf(const Node* node) const final { return &node->element; }
  const Key* keyOf(const Node* node) const final { return &KeyAccess::key(node->element); }
  long compareKeyOfElement(const Node* node, const Element& element) const final
  {
    return compareKeys(KeyAccess::key(node->element), KeyAccess::key(element));
  }
  long compareKey(const Node* node, const Key& key) const final
  {
    return compareKeys(KeyAccess::key(node->element), key);
  }
  void setElement(Node* node, const Element& element) const final { node->element = element; }

protected:
  // The tree, for owners and tests that look at its shape.
  const ISortedKeySetImpl& tree() const noexcept { return ivTree; }

private:
  static long compareKeys(const Key& first, const Key& second) noexcept
  {
    auto a = ISortedKeyOrder<Key>::value(first);
    auto b = ISortedKeyOrder<Key>::value(second);
    return a < b ? -1 : (b < a ? 1 : 0);
  }

  Node* find(const Key& key) const noexcept
  {
    const auto wanted = ISortedKeyOrder<Key>::value(key);
    IAvlNode* node = ivTree.root();
    while (node != nullptr) {
      const auto here = ISortedKeyOrder<Key>::value(KeyAccess::key(static_cast<Node*>(node)->element));
      if (wanted < here)
        node = node->left;
      else if (here < wanted)
        node = node->right;
      else
        return static_cast<Node*>(node);
    }
    return nullptr;
  }

  // The node with the element's key: the one present, or a new one
  // (added = true).
  Node* locateOrInsert(const Element& element, bool& added, const char* function)
  {
    const auto wanted = ISortedKeyOrder<Key>::value(KeyAccess::key(element));
    IAvlNode* parent = nullptr;
    IAvlNode* node = ivTree.root();
    bool left = false;
    while (node != nullptr) {
      const auto here = ISortedKeyOrder<Key>::value(KeyAccess::key(static_cast<Node*>(node)->element));
      if (wanted == here) {
        added = false;
        return static_cast<Node*>(node);
      }
      parent = node;
      left = wanted < here;
      node = left ? node->left : node->right;
    }
    Node* created = newNode(element, __LINE__, function);
    ivTree.link(created, parent, left);
    added = true;
    return created;
  }

  Node* presentNode(const Key& key, const char* function) const
  {
    Node* node = find(key);
    if (node == nullptr)
      ICollectionCheck::keyNotFound(ICollectionCheck::keyNotContained, "iavlkss", __LINE__, function);
    return node;
  }

  static Node* newNode(const Element& element, unsigned long line, const char* function)
  {
    return newCollectionNode<Node>(element, "iavlkss", line, function);
  }

  // Direct calls of this class's own element operations: no dispatch.
  void deleteNodeOf(Node* node) const { ISortedKeySet::deleteNode(node); }
  void setElementOf(Node* node, const Element& element) const
  {
    ISortedKeySet::setElement(node, element);
  }
  static IAvlNode* copyThrough(const IAvlNode* node, void* set)
  {
    return static_cast<ISortedKeySet*>(set)->ISortedKeySet::copyNode(static_cast<const Node*>(node));
  }
  static void deleteThrough(IAvlNode* node, void* set)
  {
    static_cast<ISortedKeySet*>(set)->ISortedKeySet::deleteNode(static_cast<Node*>(node));
  }

  void checkCursor(const Cursor& cursor, const char* function) const
  {
    cursor.checkFor(this, "iavlkss", function);
  }
  void checkValidCursor(const Cursor& cursor, const char* function) const
  {
    cursor.checkValidFor(this, "iavlkss", function);
  }

  ISortedKeySetImpl ivTree;
};

#endif
