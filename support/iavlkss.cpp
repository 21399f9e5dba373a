/*
 * Keeps the shape of a height-balanced binary tree through node links alone, without ever looking
 * at a key: the caller of link chooses the place, and callbacks make and free the nodes. A node's
 * balance is the height of its right subtree minus that of its left, and lies between -1 and 1
 * whenever a public change is complete. Linking and unlinking first change the tree, then climb
 * the parent links, correcting balances and rotating until a subtree's height is unchanged. The
 * root and the count are kept in step with each change.
 */
#include "iavlkss.hpp"

#include <utility>

IAvlNode* ISortedKeySetImpl::first() const noexcept
{
  IAvlNode* node = ivRoot;
  if (node != nullptr)
    while (node->left != nullptr)
      node = node->left;
  return node;
}

IAvlNode* ISortedKeySetImpl::next(const IAvlNode* node) noexcept
{
  if (node->right != nullptr) {
    IAvlNode* next = node->right;
    while (next->left != nullptr)
      next = next->left;
    return next;
  }
  IAvlNode* parent = node->parent;
  // Ancestors reached from their right side come earlier in the order. The first one reached from
  // its left side is next; running out of parents means node was the last, and the result is null.
  while (parent != nullptr && node == parent->right) {
    node = parent;
    parent = parent->parent;
  }
  return parent;
}

// Changes only the downward link; callers set newChild's parent themselves. The parent must still
// point to oldChild, since any mismatch on the left is taken to mean the right.
void ISortedKeySetImpl::replaceChild(IAvlNode* parent, IAvlNode* oldChild,
                                     IAvlNode* newChild) noexcept
{
  if (parent == nullptr)
    ivRoot = newChild;
  else if (parent->left == oldChild)
    parent->left = newChild;
  else
    parent->right = newChild;
}

// The four rotations take the node whose balance has reached +2 or -2 and
// return the root of the rotated subtree. The single rotations also serve
// removal, where the child's balance may be 0 and the subtree keeps its
// height.
IAvlNode* ISortedKeySetImpl::rotateLeft(IAvlNode* node) noexcept
{
  IAvlNode* pivot = node->right;
  IAvlNode* parent = node->parent;
  // The pivot's left subtree lies between node and pivot in order, so it fits exactly where the
  // pivot was.
  node->right = pivot->left;
  if (pivot->left != nullptr)
    pivot->left->parent = node;
  pivot->left = node;
  node->parent = pivot;
  pivot->parent = parent;
  replaceChild(parent, node, pivot);
  // The 2 is never stored: node's field still reads 1 here. If node's left has height h and both
  // of the pivot's subtrees h+1, node ends with h against h+1, and the pivot with h+2 against h+1.
  // In the other case both come out level and the subtree is one shorter.
  if (pivot->balance == 0) {
    node->balance = 1;
    pivot->balance = -1;
  } else {
    node->balance = 0;
    pivot->balance = 0;
  }
  return pivot;
}

IAvlNode* ISortedKeySetImpl::rotateRight(IAvlNode* node) noexcept
{
  IAvlNode* pivot = node->left;
  IAvlNode* parent = node->parent;
  node->left = pivot->right;
  if (pivot->right != nullptr)
    pivot->right->parent = node;
  pivot->right = node;
  node->parent = pivot;
  pivot->parent = parent;
  replaceChild(parent, node, pivot);
  if (pivot->balance == 0) {
    node->balance = -1;
    pivot->balance = 1;
  } else {
    node->balance = 0;
    pivot->balance = 0;
  }
  return pivot;
}

// node is right-heavy by 2 and its right child left-heavy: the right child's
// left child becomes the subtree's root.
IAvlNode* ISortedKeySetImpl::rotateRightLeft(IAvlNode* node) noexcept
{
  IAvlNode* right = node->right;
  IAvlNode* pivot = right->left;
  IAvlNode* parent = node->parent;
  node->right = pivot->left;
  if (pivot->left != nullptr)
    pivot->left->parent = node;
  right->left = pivot->right;
  if (pivot->right != nullptr)
    pivot->right->parent = right;
  pivot->left = node;
  pivot->right = right;
  node->parent = pivot;
  right->parent = pivot;
  pivot->parent = parent;
  replaceChild(parent, node, pivot);
  // The pivot's subtrees are shared out, its left to node and its right to right. If the pivot
  // leaned right, node received the shorter one and now leans left; if it leaned left, right is
  // short on its left side. The pivot's balance must be read before it is cleared.
  node->balance = pivot->balance > 0 ? -1 : 0;
  right->balance = pivot->balance < 0 ? 1 : 0;
  pivot->balance = 0;
  return pivot;
}

// The mirror case: node is left-heavy by 2 and its left child right-heavy, so that child's right
// child rises to the top.
IAvlNode* ISortedKeySetImpl::rotateLeftRight(IAvlNode* node) noexcept
{
  IAvlNode* left = node->left;
  IAvlNode* pivot = left->right;
  IAvlNode* parent = node->parent;
  node->left = pivot->right;
  if (pivot->right != nullptr)
    pivot->right->parent = node;
  left->right = pivot->left;
  if (pivot->left != nullptr)
    pivot->left->parent = left;
  pivot->right = node;
  pivot->left = left;
  node->parent = pivot;
  left->parent = pivot;
  pivot->parent = parent;
  replaceChild(parent, node, pivot);
  node->balance = pivot->balance < 0 ? 1 : 0;
  left->balance = pivot->balance > 0 ? -1 : 0;
  pivot->balance = 0;
  return pivot;
}

// The chosen child place must be empty and keep the order. A null parent makes node the root, so
// it is meant for an empty tree, and asLeftChild is then ignored.
void ISortedKeySetImpl::link(IAvlNode* node, IAvlNode* parent, bool asLeftChild) noexcept
{
  node->left = node->right = nullptr;
  node->balance = 0;
  node->parent = parent;
  ++ivCount;
  if (parent == nullptr) {
    ivRoot = node;
    return;
  }
  (asLeftChild ? parent->left : parent->right) = node;

  // Walk up while the subtree that took the node grew taller.
  IAvlNode* child = node;
  for (IAvlNode* above = parent; above != nullptr; child = above, above = above->parent) {
    if (child == above->left) {
      // The new node filled the shorter side, so the height is unchanged and nothing above is
      // affected.
      if (above->balance > 0) {
        above->balance = 0;
        return;
      }
      if (above->balance == 0) {
        above->balance = -1;
        continue;
      }
      // Linking 3, then 1, then 2 arrives here at 3 with child 1 leaning right, and the double
      // rotation puts 2 on top. One rotation restores the height from before the insertion, so the
      // climb ends.
      if (child->balance > 0)
        rotateLeftRight(above);
      else
        rotateRight(above);
      return;
    }
    if (above->balance < 0) {
      above->balance = 0;
      return;
    }
    if (above->balance == 0) {
      above->balance = 1;
      continue;
    }
    if (child->balance < 0)
      rotateRightLeft(above);
    else
      rotateLeft(above);
    return;
  }
}

// Exchanges the places of node and its in-order successor (the leftmost node
// of its right subtree), so that node has no left child. Nodes move, not
// elements: cursors on either stay on their element.
void ISortedKeySetImpl::swapWithSuccessor(IAvlNode* node, IAvlNode* successor) noexcept
{
  IAvlNode* nodeParent = node->parent;
  IAvlNode* nodeLeft = node->left;
  IAvlNode* nodeRight = node->right;
  IAvlNode* successorParent = successor->parent;
  IAvlNode* successorRight = successor->right;

  successor->parent = nodeParent;
  replaceChild(nodeParent, node, successor);
  successor->left = nodeLeft;
  nodeLeft->parent = successor;
  // When the successor is node's own right child, the general branch would make it its own child.
  if (successorParent == node) {
    successor->right = node;
    node->parent = successor;
  } else {
    successor->right = nodeRight;
    nodeRight->parent = successor;
    successorParent->left = node;
    node->parent = successorParent;
  }
  node->left = nullptr;
  node->right = successorRight;
  if (successorRight != nullptr)
    successorRight->parent = node;
  // Balance belongs to the place in the tree, not to the node.
  std::swap(node->balance, successor->balance);
}

void ISortedKeySetImpl::unlink(IAvlNode* node) noexcept
{
  // After the swap node has at most one child, which can simply take its place.
  if (node->left != nullptr && node->right != nullptr) {
    IAvlNode* successor = node->right;
    while (successor->left != nullptr)
      successor = successor->left;
    swapWithSuccessor(node, successor);
  }
  IAvlNode* child = node->left != nullptr ? node->left : node->right;
  IAvlNode* parent = node->parent;
  if (child != nullptr)
    child->parent = parent;
  --ivCount;
  node->left = node->right = node->parent = nullptr;
  if (parent == nullptr) {
    ivRoot = child;
    return;
  }
  // Read before the link is overwritten: the rebalancing must know which side lost height, and a
  // null child could match both sides afterwards.
  const bool fromLeft = parent->left == node;
  (fromLeft ? parent->left : parent->right) = child;
  rebalanceAfterRemoval(parent, fromLeft);
}

// Walk up while the subtree that lost a node became shorter.
void ISortedKeySetImpl::rebalanceAfterRemoval(IAvlNode* node, bool leftSideShrank) noexcept
{
  while (node != nullptr) {
    if (leftSideShrank) {
      if (node->balance < 0) {
        node->balance = 0;
      } else if (node->balance == 0) {
        node->balance = 1;
        return;
      } else {
        // Saved because the rotation rewrites it. A level pivot means the rotated subtree kept its
        // height, so the climb stops; otherwise it is one shorter and the climb goes on from its
        // new root.
        const int pivotBalance = node->right->balance;
        node = pivotBalance < 0 ? rotateRightLeft(node) : rotateLeft(node);
        if (pivotBalance == 0)
          return;
      }
    } else {
      if (node->balance > 0) {
        node->balance = 0;
      } else if (node->balance == 0) {
        node->balance = -1;
        return;
      } else {
        const int pivotBalance = node->left->balance;
        node = pivotBalance > 0 ? rotateLeftRight(node) : rotateRight(node);
        if (pivotBalance == 0)
          return;
      }
    }
    IAvlNode* parent = node->parent;
    if (parent != nullptr)
      leftSideShrank = parent->left == node;
    node = parent;
  }
}

void ISortedKeySetImpl::removeAll(NodeDeleter deleter, void* context) noexcept
{
  // Post-order without a stack: descend, free a leaf, cut it from its parent.
  IAvlNode* node = ivRoot;
  while (node != nullptr) {
    if (node->left != nullptr) {
      node = node->left;
    } else if (node->right != nullptr) {
      node = node->right;
    } else {
      // Fetched before the deleter runs, as node may not be touched afterwards. Cutting the link
      // lets the parent become a leaf in its turn.
      IAvlNode* parent = node->parent;
      if (parent != nullptr)
        (parent->left == node ? parent->left : parent->right) = nullptr;
      deleter(node, context);
      node = parent;
    }
  }
  ivRoot = nullptr;
  ivCount = 0;
}

// The target must be empty, since its root is overwritten. An empty source changes nothing.
void ISortedKeySetImpl::copyFrom(const ISortedKeySetImpl& source, NodeCopier copier,
                                 NodeDeleter deleter, void* context)
{
  if (source.ivRoot == nullptr)
    return;
  try {
    // Walk the source in pre-order, making each copy under the copy of its
    // parent, so that the copy has the same shape and balance.
    const IAvlNode* from = source.ivRoot;
    IAvlNode* to = copier(from, context);
    to->left = to->right = to->parent = nullptr;
    to->balance = from->balance;
    ivRoot = to;
    ivCount = 1;
    // The two pointers move in step. A child missing in the copy but present in the source is
    // still to be made; once both sides match, they climb, and passing the root ends the loop.
    while (from != nullptr) {
      if (from->left != nullptr && to->left == nullptr) {
        IAvlNode* made = copier(from->left, context);
        made->left = made->right = nullptr;
        made->balance = from->left->balance;
        made->parent = to;
        to->left = made;
        ++ivCount;
        from = from->left;
        to = made;
      } else if (from->right != nullptr && to->right == nullptr) {
        IAvlNode* made = copier(from->right, context);
        made->left = made->right = nullptr;
        made->balance = from->right->balance;
        made->parent = to;
        to->right = made;
        ++ivCount;
        from = from->right;
        to = made;
      } else {
        from = from->parent;
        to = to->parent;
      }
    }
  } catch (...) {
    // Each copy has its links set before it is attached, so the partial tree can be walked and
    // freed, leaving this one empty.
    removeAll(deleter, context);
    throw;
  }
}
