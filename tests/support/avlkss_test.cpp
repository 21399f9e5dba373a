// The key-sorted set against std::set, with the tree's shape checked after
// every step, and the set's guarantees one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "countedelement.hpp"
#include "iavlkss.hpp"
#include "iexcept.hpp"

namespace {

using NumberSet = ISortedKeySet<unsigned long, unsigned long>;

// Reaches the tree behind a set to check its shape.
struct TreeProbe : NumberSet {
  using NumberSet::NumberSet;
  using NumberSet::tree;
};

// Height of the subtree; checks links, balance factors and key order on the
// way and counts the nodes.
int checkSubtree(const IAvlNode* node, const IAvlNode* parent, unsigned long& nodes)
{
  // An empty subtree has height 0, so a leaf returns 1 + 0 = 1 and its balance must be 0.
  if (node == nullptr)
    return 0;
  // The walk starts with a null parent, so the root's own link must be null. Further down, a child
  // must point back at the node whose link led to it, which shows a rotation that moved a child
  // without updating its parent.
  EXPECT_EQ(node->parent, parent);
  ++nodes;
  const int left = checkSubtree(node->left, node, nodes);
  const int right = checkSubtree(node->right, node, nodes);
  // Both heights are worked out from the links, so a stored factor that went stale shows here.
  // Right minus left: a node whose only child is a right leaf has 1 - 0 = 1.
  EXPECT_EQ(node->balance, right - left);
  EXPECT_LE(right - left, 1);
  EXPECT_GE(right - left, -1);
  return 1 + (left > right ? left : right);
}

// The ASSERT macros end this helper only, not the test that called it; a caller that must stop has
// to ask HasFatalFailure itself. Key order is checked by the cursor walk, since std::set iterates
// in ascending unsigned order.
void expectSameAs(const TreeProbe& set, const std::set<unsigned long>& model)
{
  // checkSubtree only adds to the counter, so it has to start at 0. The count comes from the links
  // and is compared apart from the set's own numberOfElements.
  unsigned long nodes = 0;
  checkSubtree(set.tree().root(), nullptr, nodes);
  ASSERT_EQ(nodes, model.size());
  ASSERT_EQ(set.numberOfElements(), model.size());
  ASSERT_EQ(set.isEmpty(), model.empty());
  std::vector<unsigned long> walked;
  TreeProbe::Cursor cursor(set);
  // On an empty set the cursor stays invalid after setToFirst, so the loop body is skipped and an
  // empty vector meets an empty model.
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    walked.push_back(set.elementAt(cursor));
  ASSERT_EQ(walked, std::vector<unsigned long>(model.begin(), model.end()));
}

TEST(SortedKeySet, RandomOperationsMatchStdSetAndKeepTheTreeBalanced)
{
  // The fixed seed gives the same sequence of operations in each run, so a failing step can be
  // repeated.
  std::mt19937 random(20261217);
  // A small key range makes hits, misses and removals frequent. Bits 31, 32
  // and 63 are set at random, so that unsigned order shows and keys that
  // differ only above their low 32 bits (1 and 2^32 + 1) meet often.
  auto randomKey = [&random] {
    // At most 599, which fits in the low 10 bits, so the three high bits set below cannot disturb
    // it. That gives 600 * 8 = 4800 possible keys.
    unsigned long key = random() % 600;
    for (unsigned long bit : {1ul << 31, 1ul << 32, 1ul << 63})
      if ((random() & 1) != 0)
        key |= bit;
    return key;
  };
  TreeProbe set(300);
  std::set<unsigned long> model;
  for (int step = 0; step < 6000; ++step) {
    const unsigned long key = randomKey();
    // Taken before the operation, because it is the answer the set has to give; the model is
    // updated only afterwards.
    const bool present = model.count(key) != 0;
    switch (random() % 8) {
    case 0:
    case 1:
      // add returns true when the element went in. Inserting a present key into the model does
      // nothing, so no branch is needed.
      EXPECT_EQ(set.add(key), !present);
      model.insert(key);
      break;
    case 2:
      // The result is the reverse of add: true means the key was already there.
      EXPECT_EQ(set.locateOrAdd(key), present);
      model.insert(key);
      break;
    case 3:
      // True means a new key, false a replacement. Element and key are the same number here, so a
      // replacement leaves the contents equal to the model.
      EXPECT_EQ(set.addOrReplaceElementWithKey(key), !present);
      model.insert(key);
      break;
    case 4:
      if (present) {
        EXPECT_TRUE(set.removeElementWithKey(key));
        model.erase(key);
      } else {
        // The model is left alone, so the comparison after the switch also shows that the failed
        // removal changed nothing.
        EXPECT_THROW(set.removeElementWithKey(key), IInvalidParameter);
      }
      break;
    case 5: {
      TreeProbe::Cursor cursor(set);
      // Asserted rather than expected, because elementAt and removeAt below raise on a cursor that
      // is not valid.
      ASSERT_EQ(set.locateElementWithKey(key, cursor), present);
      ASSERT_EQ(cursor.isValid(), present);
      if (present) {
        EXPECT_EQ(set.elementAt(cursor), key);
        set.removeAt(cursor);
        EXPECT_FALSE(cursor.isValid());
        model.erase(key);
      }
      break;
    }
    case 6:
      EXPECT_EQ(set.containsElementWithKey(key), present);
      // elementWithKey raises for an absent key, so it is called only when the model has it.
      if (present) {
        EXPECT_EQ(set.elementWithKey(key), key);
      }
      break;
    default:
      // Other steps that land here change nothing and only repeat the comparison. Removal by
      // remainder is tried at steps 7, 507 and so on up to 5507.
      if (step % 500 == 7) {
        // Remove every key with a given remainder.
        unsigned long remainder = key % 5;
        // The lambda captures nothing; the remainder reaches it through the untyped argument,
        // which must therefore point to an unsigned long.
        auto byRemainder = [](unsigned long& element, void* argument) {
          return element % 5 == *static_cast<unsigned long*>(argument);
        };
        // std::erase_if returns how many keys it took out of the model, and removeAll must report
        // the same number.
        unsigned long expected = std::erase_if(model, [&](unsigned long k) { return k % 5 == remainder; });
        EXPECT_EQ(set.removeAll(byRemainder, &remainder), expected);
      }
      break;
    }
    expectSameAs(set, model);
    // Without this the loop would go on after the set and the model had parted, and bury the first
    // failure under later ones.
    if (HasFatalFailure())
      return;
  }
}

TEST(SortedKeySet, AscendingAndDescendingRunsStayBalanced)
{
  TreeProbe set;
  std::set<unsigned long> model;
  // Each key goes in at the far right, so without rotations the tree would become a chain of 512
  // nodes.
  for (std::uint32_t key = 0; key < 512; ++key) {
    set.add(key);
    model.insert(key);
  }
  // The keys 2000 down to 1489, another 512, lie above the first run. After 2000 each lands
  // between 511 and the key before it, which loads the tree from the other side.
  for (std::uint32_t key = 2000; key > 1488; --key) {
    set.add(key);
    model.insert(key);
  }
  expectSameAs(set, model);
  // 1024 nodes: an AVL tree is at most 1.44 log2(n) high.
  unsigned long nodes = 0;
  // log2(1024) is 10 and 1.44 * 10 = 14.4, so 14 is the largest whole height allowed.
  EXPECT_LE(checkSubtree(set.tree().root(), nullptr, nodes), 14);
  // Takes out the 256 even keys of the low run and checks the shape after each, since a removal
  // can unbalance the tree as well as an insertion.
  for (std::uint32_t key = 0; key < 512; key += 2) {
    set.removeElementWithKey(key);
    model.erase(key);
    expectSameAs(set, model);
  }
}

TEST(SortedKeySet, KeysCompareAsUnsignedValuesOfTheirOwnWidth)
{
  NumberSet set;
  // Compared as signed 32-bit values, 0x80000000 would come before 0. Cut to 32 bits, 0x100000001
  // would equal 1, and the later add of 1 would return false.
  for (unsigned long key : {0x80000000ul, 5ul, 0xFFFFFFFFul, 0x100000001ul, 0x7FFFFFFFul, 1ul, 0ul})
    EXPECT_TRUE(set.add(key)) << key;
  std::vector<unsigned long> walked;
  NumberSet::Cursor cursor(set);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    walked.push_back(set.elementAt(cursor));
  EXPECT_EQ(walked,
            (std::vector<unsigned long>{0, 1, 5, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000001}));
  EXPECT_EQ(set.elementWithKey(0x100000001ul), 0x100000001ul) << "not the element with key 1";
  EXPECT_EQ(set.elementWithKey(1ul), 1ul);

  // A signed key of -1 is the largest unsigned key of its width.
  ISortedKeySet<int, int> signedKeys;
  // As an unsigned 32-bit value -1 is 0xFFFFFFFF, so 1 comes first.
  signedKeys.add(-1);
  signedKeys.add(1);
  ISortedKeySet<int, int>::Cursor first(signedKeys);
  first.setToFirst();
  EXPECT_EQ(signedKeys.elementAt(first), 1);
  ISortedKeySet<long, long> longKeys;
  longKeys.add(-1);
  longKeys.add(0xFFFFFFFFl);
  EXPECT_EQ(longKeys.numberOfElements(), 2u) << "-1 and 2^32 - 1 are two keys";
}

TEST(SortedKeySet, PointerKeysCompareTheWholePointer)
{
  // Thing is declared but never defined: the set only stores and compares the pointers, so made-up
  // addresses will do.
  struct Thing;
  using PointerSet = ISortedKeySet<Thing*, Thing*>;
  // Two addresses with the same low 32 bits stay two keys, in address order.
  Thing* low = reinterpret_cast<Thing*>(std::uintptr_t{0x0000000100001000});
  Thing* high = reinterpret_cast<Thing*>(std::uintptr_t{0x0000000200001000});
  // Its low half, 0x2000, is larger than the 0x1000 of the other two. A comparison of low halves
  // would put it last instead of first.
  Thing* small = reinterpret_cast<Thing*>(std::uintptr_t{0x0000000000002000});
  PointerSet set;
  EXPECT_TRUE(set.add(high));
  EXPECT_TRUE(set.add(low));
  EXPECT_TRUE(set.add(small));
  EXPECT_EQ(set.numberOfElements(), 3u);
  std::vector<Thing*> walked;
  PointerSet::Cursor cursor(set);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    walked.push_back(set.elementAt(cursor));
  EXPECT_EQ(walked, (std::vector<Thing*>{small, low, high}));
  EXPECT_TRUE(set.removeElementWithKey(low));
  EXPECT_TRUE(set.containsElementWithKey(high));
}

// Records keyed by a field: the key access reads the field in place.
struct Record {
  std::uint32_t key;
  int value;
};
struct RecordKey {
  // Returns a reference to the record's own field, not a copy; the test of keyOf below compares
  // addresses and depends on it.
  static const std::uint32_t& key(Record* const& record) { return record->key; }
};
using RecordSet = ISortedKeySet<Record*, std::uint32_t, RecordKey>;

TEST(SortedKeySet, AddKeepsKeysUniqueAndReplacePutsTheNewElementInPlace)
{
  // first and sameKey share key 7 but are two objects, so comparing addresses tells which one the
  // set holds.
  Record first{7, 1}, sameKey{7, 2}, other{3, 3};
  RecordSet set(5);
  RecordSet::Cursor cursor(set);
  EXPECT_TRUE(set.add(&first, cursor));
  EXPECT_EQ(set.elementAt(cursor), &first);
  // An element with a present key is not added; the cursor finds the one kept.
  EXPECT_FALSE(set.add(&sameKey, cursor));
  EXPECT_EQ(set.elementAt(cursor), &first);
  EXPECT_TRUE(set.locateOrAdd(&sameKey));
  EXPECT_EQ(set.elementWithKey(7), &first);
  EXPECT_FALSE(set.locateOrAdd(&other));
  EXPECT_EQ(set.numberOfElements(), 2u);

  // False means that key 7 was present and its element was exchanged, so the count stays at 2.
  EXPECT_FALSE(set.addOrReplaceElementWithKey(&sameKey));
  EXPECT_EQ(set.elementWithKey(7), &sameKey);
  EXPECT_EQ(set.numberOfElements(), 2u);

  // The element operations see the key in place, in the record.
  RecordSet::Node* node = set.createNode(&other);
  EXPECT_EQ(set.keyOf(node), &other.key);
  // The node's key is the left operand: 3 against 7 gives a negative result.
  EXPECT_LT(set.compareKey(node, 7), 0);
  EXPECT_EQ(set.compareKeyOfElement(node, &other), 0);
  // The node came straight from createNode and not through add, so the test gives it back itself.
  set.deleteNode(node);
}

TEST(SortedKeySet, RemovingAnAbsentKeyRaisesAndChangesNothing)
{
  Record a{1, 0}, b{2, 0};
  RecordSet set;
  set.add(&a);
  set.add(&b);
  EXPECT_THROW(set.removeElementWithKey(3), IException);
  EXPECT_EQ(set.numberOfElements(), 2u);
  EXPECT_TRUE(set.removeElementWithKey(1));
  EXPECT_FALSE(set.containsElementWithKey(1));
  EXPECT_EQ(set.elementWithKey(2), &b);
  // The record the element pointed to is the owner's: still intact.
  EXPECT_EQ(a.key, 1u);
}

TEST(SortedKeySet, CursorStartsInvalidAndLeavesAtTheEnd)
{
  NumberSet set;
  NumberSet::Cursor cursor(set);
  EXPECT_FALSE(cursor.isValid());
  EXPECT_TRUE(cursor.isFor(set));
  EXPECT_FALSE(cursor.setToFirst());
  EXPECT_FALSE(cursor.isValid());
  set.add(4);
  EXPECT_TRUE(cursor.setToFirst());
  // The only element is also the last, so moving on returns false and leaves the cursor invalid
  // instead of raising.
  EXPECT_FALSE(cursor.setToNext());
  EXPECT_FALSE(cursor.isValid());
  cursor.setToFirst();
  cursor.invalidate();
  EXPECT_FALSE(cursor.isValid());
  NumberSet other;
  // Ownership does not depend on validity: the cursor is invalid at both isFor checks, yet only
  // the set it was built with answers true.
  EXPECT_FALSE(cursor.isFor(other));
}

TEST(SortedKeySet, CopyIsIndependentOfTheOriginal)
{
  TreeProbe original;
  // 101 is prime, so the 100 products leave 100 different remainders, in mixed order: 0, 7, 14 up
  // to 98, then 4.
  for (unsigned long key = 0; key < 100; ++key)
    original.add(key * 7 % 101);
  TreeProbe copy(original);
  // Both sets are changed after the copy. Key 0 has to survive in the copy, which would fail if
  // the two shared nodes.
  original.removeElementWithKey(0);
  original.add(1000);
  copy.add(2000);

  std::set<unsigned long> expected;
  for (unsigned long key = 0; key < 100; ++key)
    expected.insert(key * 7 % 101);
  expected.insert(2000);
  expectSameAs(copy, expected);
  EXPECT_FALSE(original.containsElementWithKey(2000));
  EXPECT_FALSE(copy.containsElementWithKey(1000));
}

TEST(SortedKeySet, ApplyToAllWalksInKeyOrderAndStopsAtFalse)
{
  NumberSet set;
  for (unsigned long key : {30ul, 10ul, 20ul, 40ul})
    set.add(key);
  std::vector<unsigned long> seen;
  auto upTo30 = [](unsigned long& element, void* argument) {
    // The element is recorded before the test, so 30 is still seen although it ends the walk; 40
    // is not reached.
    static_cast<std::vector<unsigned long>*>(argument)->push_back(element);
    return element < 30;
  };
  EXPECT_FALSE(set.applyToAll(upTo30, &seen));
  EXPECT_EQ(seen, (std::vector<unsigned long>{10, 20, 30}));
}

TEST(SortedKeySet, EveryNodeIsFreedAlsoWhenACopyFailsHalfway)
{
  using CountedSet = ISortedKeySet<Counted, unsigned long, CountedKey>;
  {
    // The inner block destroys the set before the final count, which must then be 0.
    CountedSet set;
    for (unsigned long key = 0; key < 50; ++key)
      set.add(Counted(key));
    // The temporaries passed to add are gone by now, so the 50 left are the elements held in the
    // nodes.
    EXPECT_EQ(Counted::live, 50);
    // Twenty copies succeed and the next one throws. The count must return to 50, so the
    // half-built copy has to free what it had made.
    Counted::copiesUntilFailure = 20;
    EXPECT_THROW(CountedSet copy(set), std::runtime_error);
    // The counter is static and would otherwise make later copies fail too.
    Counted::copiesUntilFailure = -1;
    EXPECT_EQ(Counted::live, 50);
    set.removeElementWithKey(3);
    EXPECT_EQ(Counted::live, 49);
  }
  EXPECT_EQ(Counted::live, 0);
}

} // namespace
