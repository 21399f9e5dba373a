/*
 * Checks the small classes that others build on: the texts and version of the base objects,
 * counted objects and the references that hold them, nested critical section locks, and character
 * tests made from a function. The counting tests use an object that adds one to its creator's int
 * when it is deleted, so the moment of deletion can be seen after the object is gone. References
 * are followed from the creator's first use to the last release.
 */
#include <gtest/gtest.h>
#include <ibase.hpp>
#include <icritsec.hpp>
#include <iexchelp.hpp>
#include <irefcnt.hpp>
#include <istring.hpp>
#include <istrtest.hpp>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace {
// The address as the debug texts write it: upper-case hexadecimal, two
// digits per byte, leading zero bytes left out.
std::string hexAddress(const void* object)
{
  char text[32];
  int length = std::snprintf(text, sizeof text, "%llX",
                             static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object)));
  // The format drops leading zeros, so an odd number of digits is filled up to whole bytes: 7FF
  // becomes 07FF.
  return (length % 2 ? "0" : "") + std::string(text);
}

class Named : public IVBase {
public:
  IString shortText() const override { return "Named object"; }
};

// Counts its deletions.
class Tracked : public IRefCounted {
public:
  explicit Tracked(int* deleted) : deleted(deleted) {}
  ~Tracked() override { ++*deleted; }
  int value = 7;

private:
  int* deleted;
};
}  // namespace

TEST(IBase, TextsAndVersion)
{
  IBase base;
  IVBase vbase;
  EXPECT_EQ(base.shortText(), "IBase object");
  EXPECT_EQ(vbase.shortText(), "IVBase object");
  EXPECT_EQ(std::string(base.debugText()), "IBase(@" + hexAddress(&base) + ")");
  EXPECT_EQ(std::string(vbase.debugText()), "IVBase(@" + hexAddress(&vbase) + ")");
  EXPECT_EQ(IBase::version().version, 201);
  EXPECT_EQ(IBase::version().release, 10);
}

TEST(IBase, StreamWritesTheObjectsOwnShortText)
{
  Named named;
  std::ostringstream out;
  // Streamed as itself, the object answers with its override. Seen as an IBase it gives the base
  // text, because the call through that type does not reach the override.
  out << named << "|" << static_cast<const IBase&>(named);
  EXPECT_EQ(out.str(), "Named object|IBase object");
}

TEST(IRefCounted, LastRemovedUseDeletes)
{
  int deleted = 0;
  Tracked* object = new Tracked(&deleted);
  EXPECT_EQ(object->useCount(), 1);
  object->addRef();
  object->removeRef();
  EXPECT_EQ(deleted, 0);
  object->removeRef();
  EXPECT_EQ(deleted, 1);
}

TEST(IReference, TakesOverTheCreatorsUseAndSharesCopies)
{
  int deleted = 0;
  Tracked* holderObject;
  {
    // A new object starts with one use, which the reference takes over without adding another. The
    // copy makes it 2 and the assignment 3; assigning a reference to itself changes nothing.
    IReference<Tracked> reference(new Tracked(&deleted));
    EXPECT_EQ(reference->useCount(), 1);
    IReference<Tracked> copy(reference);
    EXPECT_EQ((*copy).useCount(), 2);
    IReference<Tracked> assigned;
    assigned = copy;
    assigned = assigned;
    EXPECT_EQ(reference->useCount(), 3);
    EXPECT_TRUE(assigned == reference);
    holderObject = reference.valueOf();
    // This fourth use outlasts the three references, so the object is still alive after the block
    // and goes with the explicit release.
    holderObject->addRef();  // another holder's own use
  }
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(holderObject->value, 7);
  holderObject->removeRef();
  EXPECT_EQ(deleted, 1);

  IReference<Tracked> replaced(new Tracked(&deleted));
  // Assigning a plain pointer releases the old object, raising the deletions from 1 to 2, and
  // takes over the new one at a count of 1.
  replaced = new Tracked(&deleted);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(replaced->useCount(), 1);
}

TEST(IReference, DereferencingAnEmptyReferenceRaises58)
{
  IReference<Tracked> empty;
  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty == static_cast<Tracked*>(0));
  struct Case {
    const char* signature;
    // Lambdas without captures convert to this pointer type, so both operators share one check.
    void (*dereference)(const IReference<Tracked>&);
  };
  const Case cases[] = {
      {"IReference<{anonymous}::Tracked>::operator->() const",
       [](const IReference<Tracked>& r) { (void)r->value; }},
      {"IReference<{anonymous}::Tracked>::operator*() const",
       [](const IReference<Tracked>& r) { (void)(*r).value; }},
  };
  for (const Case& c : cases) {
    try {
      c.dereference(empty);
      ADD_FAILURE() << "no exception for " << c.signature;
    } catch (const IInvalidRequest& exception) {
      EXPECT_EQ(exception.errorId(), 58u);
      EXPECT_TRUE(exception.isRecoverable());
      EXPECT_STREQ(exception.locationAtIndex(0)->fileName(), "irefcnt");
      EXPECT_STREQ(exception.locationAtIndex(0)->functionName(), c.signature);
    }
  }
}

TEST(ICritSecLock, CountsNestedLocks)
{
  EXPECT_EQ(ICritSecLock::count(), 0);
  {
    ICritSecLock outer;
    // The same thread enters again instead of waiting for itself; the count is the depth of
    // nesting.
    ICritSecLock inner;
    EXPECT_EQ(ICritSecLock::count(), 2);
  }
  EXPECT_EQ(ICritSecLock::count(), 0);
}

TEST(IStringTest, CallsItsFunctionOnlyForThatKind)
{
  IStringTest digits(isdigit);
  EXPECT_TRUE(digits.test('7'));
  EXPECT_FALSE(digits.test('x'));
  // The address of isdigit is passed here as mere data under another kind. If it were called, '7'
  // would pass, so the false answer shows that the kind decides.
  IStringTest other(IStringTest::user, reinterpret_cast<std::uintptr_t>(&isdigit));
  EXPECT_FALSE(other.test('7'));
}
