#ifndef ILNSEQ_HPP
#define ILNSEQ_HPP

// The linked sequence: elements in the order in which they were placed,
// reached by position 1 to n. An instance is one line:
//
//   using HandlerList = ILinkedList<IHandler*>;
//
// Elements are held by value and copied with their copy constructor, so an
// element type that counts its holders (a counted reference) gains a holder
// for every node that stores it, also in a copied sequence, and loses it
// when the node goes.
//
// The sequence takes no locks: its owner serialises every use.

#include "icolbase.hpp"

struct ILinkNode {
  ILinkNode* previous = nullptr;
  ILinkNode* next = nullptr;
};

// The element-independent part of the sequence: the chain of nodes that the
// typed sequence allocates, and their count.
class ILinkedListImpl {
public:
  using NodeDeleter = void (*)(ILinkNode* node, void* context);

  ILinkedListImpl() noexcept = default;
  ILinkedListImpl(const ILinkedListImpl&) = delete;
  ILinkedListImpl& operator=(const ILinkedListImpl&) = delete;

  ILinkNode* first() const noexcept { return ivFirst; }
  ILinkNode* last() const noexcept { return ivLast; }
  unsigned long count() const noexcept { return ivCount; }
  // The node at position 1 to count(); null for any other position.
  ILinkNode* nodeAt(unsigned long position) const noexcept;

  void linkFirst(ILinkNode* node) noexcept;
  void linkLast(ILinkNode* node) noexcept;
  // Links the node so that it gets the position 1 to count() + 1.
  void linkAt(unsigned long position, ILinkNode* node) noexcept;
  void unlink(ILinkNode* node) noexcept;
  // Empties the sequence, handing every node to the deleter.
  void removeAll(NodeDeleter deleter, void* context) noexcept;

private:
  void linkBefore(ILinkNode* node, ILinkNode* following) noexcept;

  ILinkNode* ivFirst = nullptr;
  ILinkNode* ivLast = nullptr;
  unsigned long ivCount = 0;
};

template <class Element>
struct ILinkedListNode : ILinkNode {
  explicit ILinkedListNode(const Element& value) : element(value) {}
  Element element;
};

// The element operations of a sequence instance, in the order the collection
// services know them. A sequence has no createNode: its add operations make
// their nodes themselves.
template <class Element>
class ILinkedListOperations {
public:
  using Node = ILinkedListNode<Element>;
  using ElementFunction = typename IElementFunctionTypes<Element>::ElementFunction;
  using ConstantElementFunction = typename IElementFunctionTypes<Element>::ConstantElementFunction;
  using ElementCompare = typename IElementFunctionTypes<Element>::ElementCompare;

  virtual Node* copyNode(const Node* node) const = 0;
  virtual void deleteNode(Node* node) const = 0;
  virtual bool applyFunction(ElementFunction function, void* argument, Node* node) const = 0;
  virtual bool applyFunction(ConstantElementFunction function, void* argument,
                             const Node* node) const = 0;
  virtual bool applyApplicator(IElementApplicator<Element>& applicator, Node* node) const = 0;
  virtual bool applyApplicator(IElementApplicator<const Element>& applicator,
                               const Node* node) const = 0;
  virtual long compareElements(ElementCompare function, const Node* first,
                               const Node* second) const = 0;

protected:
  ILinkedListOperations() noexcept = default;
  ILinkedListOperations(const ILinkedListOperations&) noexcept = default;
  ILinkedListOperations& operator=(const ILinkedListOperations&) noexcept = default;
  virtual ~ILinkedListOperations() = default;
};

template <class Element>
class ILinkedList
  : public IElementOperations<ILinkedListOperations<Element>, Element, ILinkedListNode<Element>> {
  using Operations =
    IElementOperations<ILinkedListOperations<Element>, Element, ILinkedListNode<Element>>;

public:
  using Node = ILinkedListNode<Element>;
  using typename Operations::ElementFunction;
  using typename Operations::ConstantElementFunction;
  using typename Operations::ElementCompare;
  using Cursor = ICollectionCursor<ILinkedList, Node>;

  // The expected number of elements is accepted and reserves nothing.
  explicit ILinkedList(unsigned long expectedNumber = 100) noexcept
  {
    static_cast<void>(expectedNumber);
  }
  // A copy holds a copy of every element, in the same order, and is
  // independent of the original.
  ILinkedList(const ILinkedList& other) : Operations(other)
  {
    try {
      copyAllFrom(other);
    } catch (...) {
      removeAll();
      throw;
    }
  }
  ILinkedList& operator=(const ILinkedList& other)
  {
    if (&other != this) {
      removeAll();
      addAllFrom(other);
    }
    return *this;
  }
  ~ILinkedList() override { removeAll(); }

  // The add operations answer true; with a cursor, the cursor then stands
  // on the new element.
  bool addAsFirst(const Element& element)
  {
    Cursor cursor(*this);
    return addAsFirst(element, cursor);
  }
  bool addAsFirst(const Element& element, Cursor& cursor)
  {
    static const char function[] = "ILinkedList<Element>::addAsFirst(const Element&,Cursor&)";
    checkCursor(cursor, function);
    Node* node = newNode(element, __LINE__, function);
    ivList.linkFirst(node);
    cursor.ivNode = node;
    return true;
  }
  bool addAsLast(const Element& element)
  {
    Cursor cursor(*this);
    return addAsLast(element, cursor);
  }
  bool addAsLast(const Element& element, Cursor& cursor)
  {
    static const char function[] = "ILinkedList<Element>::addAsLast(const Element&,Cursor&)";
    checkCursor(cursor, function);
    Node* node = newNode(element, __LINE__, function);
    ivList.linkLast(node);
    cursor.ivNode = node;
    return true;
  }
  // The new element gets the position; count + 1 appends.
  bool addAtPosition(unsigned long position, const Element& element)
  {
    Cursor cursor(*this);
    return addAtPosition(position, element, cursor);
  }
  bool addAtPosition(unsigned long position, const Element& element, Cursor& cursor)
  {
    static const char function[] =
      "ILinkedList<Element>::addAtPosition(unsigned long,const Element&,Cursor&)";
    if (position == 0 || position > ivList.count() + 1)
      ICollectionCheck::positionInvalid(ICollectionCheck::positionNotValid, "ilnseq", __LINE__,
                                        function);
    checkCursor(cursor, function);
    Node* node = newNode(element, __LINE__, function);
    ivList.linkAt(position, node);
    cursor.ivNode = node;
    return true;
  }
  // Appends copies of the other sequence's elements, in order.
  void addAllFrom(const ILinkedList& other)
  {
    if (&other == this)
      ICollectionCheck::identicalCollection(ICollectionCheck::sameCollection, "ilnseq", __LINE__,
                                            "ILinkedList<Element>::addAllFrom(const ILinkedList<Element>&)");
    copyAllFrom(other);
  }

  unsigned long numberOfElements() const noexcept { return ivList.count(); }
  bool isEmpty() const noexcept { return ivList.count() == 0; }

  Element& firstElement()
  {
    checkNotEmpty("ILinkedList<Element>::firstElement()");
    return static_cast<Node*>(ivList.first())->element;
  }
  const Element& firstElement() const
  {
    checkNotEmpty("ILinkedList<Element>::firstElement() const");
    return static_cast<Node*>(ivList.first())->element;
  }
  void removeFirst()
  {
    checkNotEmpty("ILinkedList<Element>::removeFirst()");
    removeNode(static_cast<Node*>(ivList.first()));
  }
  Element& elementAtPosition(unsigned long position)
  {
    return existingNode(position, "ILinkedList<Element>::elementAtPosition(unsigned long)")
      ->element;
  }
  const Element& elementAtPosition(unsigned long position) const
  {
    return existingNode(position, "ILinkedList<Element>::elementAtPosition(unsigned long) const")
      ->element;
  }
  void removeAtPosition(unsigned long position)
  {
    removeNode(existingNode(position, "ILinkedList<Element>::removeAtPosition(unsigned long)"));
  }

  Element& elementAt(const Cursor& cursor)
  {
    checkValidCursor(cursor, "ILinkedList<Element>::elementAt(const Cursor&)");
    return cursor.ivNode->element;
  }
  const Element& elementAt(const Cursor& cursor) const
  {
    checkValidCursor(cursor, "ILinkedList<Element>::elementAt(const Cursor&) const");
    return cursor.ivNode->element;
  }
  // Removes the element at the cursor; the cursor is then not valid.
  void removeAt(Cursor& cursor)
  {
    checkValidCursor(cursor, "ILinkedList<Element>::removeAt(Cursor&)");
    Node* node = cursor.ivNode;
    cursor.ivNode = nullptr;
    removeNode(node);
  }

  // Removes every element; what the elements point to is left alone.
  void removeAll() noexcept { ivList.removeAll(&deleteThrough, this); }
  // Removes every element for which the predicate answers true; returns the
  // number removed.
  unsigned long removeAll(ElementFunction predicate, void* argument = nullptr)
  {
    unsigned long removed = 0;
    ILinkNode* node = ivList.first();
    while (node != nullptr) {
      ILinkNode* following = node->next;
      if (predicate(static_cast<Node*>(node)->element, argument)) {
        removeNode(static_cast<Node*>(node));
        ++removed;
      }
      node = following;
    }
    return removed;
  }
  // Calls the function on every element, first to last; stops at the first
  // that answers false and then answers false.
  bool applyToAll(ElementFunction function, void* argument = nullptr)
  {
    for (ILinkNode* node = ivList.first(); node != nullptr; node = node->next)
      if (!function(static_cast<Node*>(node)->element, argument))
        return false;
    return true;
  }

  // The nodes themselves, for an owner that walks the sequence without a
  // cursor (it must then itself step past a node it removes): the first
  // node, null when empty, and the one after a node, null after the last.
  const Node* firstNode() const noexcept { return static_cast<const Node*>(ivList.first()); }
  static const Node* nodeAfter(const Node* node) noexcept
  {
    return static_cast<const Node*>(node->next);
  }

  bool setToFirst(Cursor& cursor) const
  {
    checkCursor(cursor, "ILinkedList<Element>::setToFirst(Cursor&) const");
    cursor.ivNode = static_cast<Node*>(ivList.first());
    return cursor.ivNode != nullptr;
  }
  bool setToLast(Cursor& cursor) const
  {
    checkCursor(cursor, "ILinkedList<Element>::setToLast(Cursor&) const");
    cursor.ivNode = static_cast<Node*>(ivList.last());
    return cursor.ivNode != nullptr;
  }
  bool setToNext(Cursor& cursor) const
  {
    checkValidCursor(cursor, "ILinkedList<Element>::setToNext(Cursor&) const");
    cursor.ivNode = static_cast<Node*>(cursor.ivNode->next);
    return cursor.ivNode != nullptr;
  }
  bool setToPrevious(Cursor& cursor) const
  {
    checkValidCursor(cursor, "ILinkedList<Element>::setToPrevious(Cursor&) const");
    cursor.ivNode = static_cast<Node*>(cursor.ivNode->previous);
    return cursor.ivNode != nullptr;
  }
  void setToPosition(unsigned long position, Cursor& cursor) const
  {
    static const char function[] = "ILinkedList<Element>::setToPosition(unsigned long,Cursor&) const";
    checkCursor(cursor, function);
    cursor.ivNode = existingNode(position, function);
  }

  // Element operations.
  Node* copyNode(const Node* node) const final
  {
    return newNode(node->element, __LINE__, "ILinkedList<Element>::copyNode(const Node*) const");
  }

private:
  static Node* newNode(const Element& element, unsigned long line, const char* function)
  {
    return newCollectionNode<Node>(element, "ilnseq", line, function);
  }
  static void deleteThrough(ILinkNode* node, void* list)
  {
    static_cast<ILinkedList*>(list)->ILinkedList::deleteNode(static_cast<Node*>(node));
  }
  void removeNode(Node* node)
  {
    ivList.unlink(node);
    ILinkedList::deleteNode(node);
  }
  // Copies first, links after: a failed copy leaves this sequence as it was
  // before the failing element.
  void copyAllFrom(const ILinkedList& other)
  {
    for (ILinkNode* node = other.ivList.first(); node != nullptr; node = node->next)
      ivList.linkLast(ILinkedList::copyNode(static_cast<const Node*>(node)));
  }

  Node* existingNode(unsigned long position, const char* function) const
  {
    ILinkNode* node = ivList.nodeAt(position);
    if (node == nullptr)
      ICollectionCheck::positionInvalid(ICollectionCheck::positionNotValid, "ilnseq", __LINE__,
                                        function);
    return static_cast<Node*>(node);
  }
  void checkNotEmpty(const char* function) const
  {
    if (ivList.count() == 0)
      ICollectionCheck::collectionEmpty(ICollectionCheck::collectionIsEmpty, "ilnseq", __LINE__,
                                        function);
  }
  void checkCursor(const Cursor& cursor, const char* function) const
  {
    cursor.checkFor(this, "ilnseq", function);
  }
  void checkValidCursor(const Cursor& cursor, const char* function) const
  {
    cursor.checkValidFor(this, "ilnseq", function);
  }

  ILinkedListImpl ivList;
};

#endif
