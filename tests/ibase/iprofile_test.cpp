// IProfile: values as strings, data and integers, the name cursors, the
// default application, the user and system profiles, copies and failures.
#include <gtest/gtest.h>
#include <iexcept.hpp>
#include <iprofile.hpp>

#include <nexa/shell.h>
#include <nexa/sim.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh folder as the drive root and a profile file in it.
class ProfileTest : public ::testing::Test {
protected:
  // Unique for each test, so no profile written by one test is seen by the next.
  fs::path folder;
  std::string file;
  void SetUp() override
  {
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer,
    // and the pattern holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "voskui-prf-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    file = (folder / "TEST.INI").string();
    setenv("NEXA_ROOT", folder.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(folder); }
};

// Passes the length along with the pointer, so zero bytes inside or at the end of the text are
// kept. Built from the pointer alone, the string would stop at the first zero.
std::string bytes(const IString& text)
{
  return std::string(static_cast<char*>(text), text.length());
}

// Runs f and answers the exception's class, text, file and function.
struct Raised {
  std::string name, text, file, function;
};
// Reports the first recorded location, or empty names if there is none. A call that returns
// normally gives the name "nothing", and an exception outside the IException family passes through
// to the test framework.
Raised raisedBy(const std::function<void()>& f)
{
  try {
    f();
  } catch (const IException& e) {
    const IExceptionLocation* where = e.locationAtIndex(0);
    return {e.name(), e.text(), where ? where->fileName() : "", where ? where->functionName() : ""};
  }
  return {"nothing", "", "", ""};
}

TEST_F(ProfileTest, StringsDataAndIntegersRoundTrip)
{
  IProfile profile(file.c_str());
  EXPECT_EQ(profile.name(), file.c_str());
  // Made with 256 blanks and then overwritten with the byte values 0 to 255, so the round trip
  // covers zero bytes and values above 127.
  IString binary(nullptr, 256, ' ');
  for (unsigned i = 0; i < 256; ++i)
    static_cast<char*>(binary)[i] = static_cast<char>(i);

  // Each call returns the profile, so the writes can be chained. The first three go to the default
  // application just set, while the last names its own.
  profile.setDefaultApplicationName("App")
      .addOrReplaceElementWithKey("Text", IString("hello"))
      .addOrReplaceElementWithKey("Binary", binary)
      .addOrReplaceElementWithKey("Number", 42L)
      .addOrReplaceElementWithKey("Negative", -7L, "Other");
  EXPECT_EQ(bytes(profile.elementWithKey("Text")), "hello") << "data read takes over: no zero";
  EXPECT_EQ(profile.elementWithKey("Binary"), binary);
  EXPECT_EQ(profile.length("Binary"), 256u);
  EXPECT_EQ(profile.integerWithKey("Number"), 42);
  EXPECT_EQ(profile.integerWithKey("Negative", "Other"), -7);

  // Another program wrote a string with its terminating zero.
  ASSERT_TRUE(PrfWriteProfileString(profile.handle(), "App", "Zero", "abc"));
  // The explicit count of 4 keeps the stored zero in the expected string; without it the literal
  // would end after "abc".
  EXPECT_EQ(bytes(profile.elementWithKey("Zero")), std::string("abc\0", 4));
  // A short value fills only its own bytes of the integer.
  ASSERT_TRUE(PrfWriteProfileData(profile.handle(), "App", "Short", "\x05", 1));
  // One byte was stored, so the answer is 5 only if the rest of the integer was zero before the
  // read.
  EXPECT_EQ(profile.integerWithKey("Short"), 5);
  // An empty value is still stored as a key. It must not act as a deletion, and it is counted
  // below.
  profile.addOrReplaceElementWithKey("Empty", IString());
  EXPECT_EQ(profile.elementWithKey("Empty").length(), 0u);

  // A second object on the file sees everything.
  IProfile reopened(file.c_str());
  EXPECT_EQ(reopened.elementWithKey("Binary", "App"), binary);
  EXPECT_EQ(reopened.numberOfApplications(), 2u);
  // Text, Binary, Number, Zero, Short and Empty make six; Negative was written to the other
  // application.
  EXPECT_EQ(reopened.numberOfKeys("App"), 6u);

  profile.deleteElementWithKey("Text");
  EXPECT_FALSE(profile.containsKeyName("Text"));
  profile.deleteElementWithApplication("Other");
  EXPECT_FALSE(profile.containsApplication("Other"));
  EXPECT_TRUE(profile.containsApplication("App"));
  EXPECT_FALSE(profile.containsApplication("app")) << "names compare exactly";
}

TEST_F(ProfileTest, CursorsWalkApplicationsAndKeys)
{
  IProfile profile(file.c_str());
  // Built without an application name, a cursor walks the applications; with a name it walks that
  // application's keys.
  IProfile::Cursor none(profile);
  EXPECT_FALSE(none.setToFirst()) << "no applications";
  EXPECT_FALSE(none.isValid());
  EXPECT_FALSE(none.setToLast());

  // Application b gets three keys so that a walk has a first, a middle and a last one, and k1
  // occurs in both applications to show that their keys stay apart.
  profile.addOrReplaceElementWithKey("k1", IString("1"), "a");
  profile.addOrReplaceElementWithKey("k1", IString("1"), "b");
  profile.addOrReplaceElementWithKey("k2", IString("2"), "b");
  profile.addOrReplaceElementWithKey("k3", IString("3"), "b");

  IProfile::Cursor apps(profile);
  EXPECT_FALSE(apps.isValid()) << "a new cursor is not at a name";
  ASSERT_TRUE(apps.setToFirst());
  EXPECT_EQ(profile.applicationOrKeyAt(apps), "a");
  ASSERT_TRUE(apps.setToNext());
  EXPECT_EQ(profile.applicationOrKeyAt(apps), "b");
  EXPECT_FALSE(apps.setToNext());
  EXPECT_FALSE(apps.setToNext()) << "stays invalid past the end";
  EXPECT_FALSE(apps.setToNext());
  // A cursor that ran past the end can be placed again by setToLast or setToFirst; only the
  // relative steps need a valid position.
  ASSERT_TRUE(apps.setToLast());
  EXPECT_EQ(profile.applicationOrKeyAt(apps), "b");
  ASSERT_TRUE(apps.setToPrevious());
  EXPECT_EQ(profile.applicationOrKeyAt(apps), "a");
  EXPECT_FALSE(apps.setToPrevious());

  IProfile::Cursor keys(profile, "b");
  std::string walked, backwards;
  // The positioning calls also move the cursor to the invalid state at either end, which is what
  // stops both loops.
  for (keys.setToFirst(); keys.isValid(); keys.setToNext())
    walked += bytes(profile.applicationOrKeyAt(keys)) + " ";
  for (keys.setToLast(); keys.isValid(); keys.setToPrevious())
    backwards += bytes(profile.applicationOrKeyAt(keys)) + " ";
  EXPECT_EQ(walked, "k1 k2 k3 ");
  EXPECT_EQ(backwards, "k3 k2 k1 ");

  keys.setToFirst();
  // With true, the check also compares the cursor's snapshot with the profile as it is now.
  // Without it, only the position counts, so the added key goes unnoticed.
  EXPECT_TRUE(keys.isValid(true));
  profile.addOrReplaceElementWithKey("k4", IString("4"), "b");
  EXPECT_TRUE(keys.isValid()) << "a snapshot";
  EXPECT_FALSE(keys.isValid(true)) << "the profile changed";
  // The cursor has to be made invalid by hand, since the plain check still accepts it after the
  // change. Reading through it then fails the assertion quoted in the text.
  keys.invalidate();
  Raised r = raisedBy([&] { profile.applicationOrKeyAt(keys); });
  EXPECT_EQ(r.name, "IInvalidParameter");
  EXPECT_NE(r.text.find("cursor.isValid()"), std::string::npos);

  profile.setDefaultApplicationName("b");
  // A null name selects the default application, so this cursor walks the keys of b. Leaving the
  // argument out would walk the applications instead.
  IProfile::Cursor defaultKeys(profile, nullptr);
  EXPECT_TRUE(defaultKeys.setToFirst());
  EXPECT_EQ(profile.numberOfKeys(), 4u);
}

TEST_F(ProfileTest, AssertionsAndFailuresNameTheirSource)
{
  IProfile profile(file.c_str());
  // The application is named in the call and no default is set, because the cases that expect the
  // defApplName assertion depend on its absence.
  profile.addOrReplaceElementWithKey("key", IString("v"), "App");
  // The location names the method whose own call failed, which need not be the one the test
  // called. Reading a missing key as a string is reported by length(), which is asked for the size
  // first, while reading it as an integer is reported by integerWithKey itself.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* name;
    const char* text;      // a part of the text
    const char* function;  // the location's signature
  } cases[] = {
      {"numberOfKeys", [&] { profile.numberOfKeys(); }, "IInvalidParameter",
       "defApplName.length() > 0", "IProfile::numberOfKeys(const char*) const"},
      {"elementWithKey null key", [&] { profile.elementWithKey(nullptr, "App"); },
       "IInvalidParameter", "key != 0",
       "IProfile::elementWithKey(const char*,const char*) const"},
      {"missing key", [&] { profile.elementWithKey("none", "App"); }, "IAccessError",
       "PrfQueryProfileSize", "IProfile::length(const char*,const char*) const"},
      {"integer of missing key", [&] { profile.integerWithKey("none", "App"); }, "IAccessError",
       "PrfQueryProfileData", "IProfile::integerWithKey(const char*,const char*) const"},
      {"delete missing key", [&] { profile.deleteElementWithKey("none", "App"); }, "IAccessError",
       "PrfWriteProfileString", "IProfile::deleteElementWithKey(const char*,const char*)"},
      {"delete without default", [&] { profile.deleteElementWithApplication(); },
       "IInvalidParameter", "defApplName.length() > 0",
       "IProfile::deleteElementWithApplication(const char*)"},
      {"write without default", [&] { profile.addOrReplaceElementWithKey("k", 1L); },
       "IInvalidParameter", "defApplName.length() > 0",
       "IProfile::addOrReplaceElementWithKey(const char*,long,const char*)"},
      {"open null", [&] { IProfile bad(nullptr); }, "IInvalidParameter", "profName != 0",
       "IProfile::IProfile(const char*)"},
      {"open not a profile", [&] { IProfile bad(folder.c_str()); }, "IAccessError",
       "PrfOpenProfile", "IProfile::IProfile(const char*)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stored calls run only here, all on the same open profile, so each one also meets the
    // state left by the failures before it.
    Raised r = raisedBy(c.call);
    EXPECT_EQ(r.name, c.name);
    // Looks for a part only, since the full text also carries wording around the condition or the
    // call name.
    EXPECT_NE(r.text.find(c.text), std::string::npos) << r.text;
    EXPECT_EQ(r.file, "iprofile");
    EXPECT_EQ(r.function, c.function);
  }
  // A damaged file: the text tells which file, which line and what was
  // expected there.
  std::string damaged = (folder / "DAMAGED.INI").string();
  std::ofstream(damaged) << "NEXA PROFILE 1\nkey \"k\" \"v\"\nend\n";
  Raised refused = raisedBy([&] { IProfile bad(damaged.c_str()); });
  EXPECT_EQ(refused.name, "IAccessError");
  EXPECT_NE(refused.text.find("PrfOpenProfile:The file is not a profile. " + damaged +
                              ", line 2: expected an \"app\" line before the first key."),
            std::string::npos)
      << refused.text;

  // Looking for a key without a default application asks for the keys of an
  // application with an empty name: no assertion, no such key.
  EXPECT_FALSE(profile.containsKeyName("key"));
  EXPECT_EQ(profile.numberOfKeys("App"), 1u) << "failed calls left the profile as it was";

  // A string read that fails for another reason than "not text" is an
  // unrecoverable invalid request.
  nexa::sim::failNextCall("PrfQueryProfileString", 0, 0x00021304u);
  Raised r = raisedBy([&] { profile.elementWithKey("key", "App"); });
  EXPECT_EQ(r.name, "IInvalidRequest");
  EXPECT_NE(r.text.find("PrfQueryProfileString"), std::string::npos);
}

TEST_F(ProfileTest, CopiesOpenTheFileAnewAndAssignmentKeepsItsOwnOnFailure)
{
  IProfile original(file.c_str());
  original.setDefaultApplicationName("App").addOrReplaceElementWithKey("k", 1L);
  {
    IProfile copy(original);
    // Each copy opens the file for itself. Sharing one handle would let the copy's destructor
    // close the profile under the original.
    EXPECT_NE(copy.handle().handleValue(), original.handle().handleValue());
    EXPECT_EQ(copy.defaultApplicationName(), "App");
    EXPECT_EQ(copy.integerWithKey("k"), 1);
  }
  EXPECT_EQ(original.integerWithKey("k"), 1) << "destroying the copy closed only its handle";

  IProfile same(original);
  same.setDefaultApplicationName("Mine");
  IProfile user = IProfile::userProfile();
  // Assignment takes over both the handle and the name of the shell's profile, in place of the
  // file that was open.
  same = user;
  EXPECT_EQ(same.handle().handleValue(), HINI_USERPROFILE);
  EXPECT_EQ(same.name(), "C:\\NEXA\\USER.INI");
  same.setDefaultApplicationName("Kept");
  // Both objects already hold the same handle, so the assignment has to leave the object alone,
  // including the default name set just above.
  same = user;
  EXPECT_EQ(same.defaultApplicationName(), "Kept") << "same handle: nothing changes";

  IProfile target(original);
  // Kept as a plain number so that it can be compared after the failed assignment.
  unsigned long before = target.handle();
  IProfile other(file.c_str());
  // Armed only after the other profile is open, or the failure would strike that constructor
  // instead. The assignment must open the new file before it gives up the handle it has.
  nexa::sim::failNextCall("PrfOpenProfile", 0, 0x00021303u);
  Raised r = raisedBy([&] { target = other; });
  EXPECT_EQ(r.name, "IAccessError");
  EXPECT_EQ(r.function, "IProfile::operator=(const IProfile&)");
  EXPECT_EQ(target.handle().handleValue(), before);
  EXPECT_EQ(target.integerWithKey("k"), 1) << "still open";
}

TEST_F(ProfileTest, UserAndSystemProfilesAreTheShells)
{
  IProfile user = IProfile::userProfile();
  IProfile system = IProfile::systemProfile();
  EXPECT_EQ(user.handle().handleValue(), HINI_USERPROFILE);
  EXPECT_EQ(system.handle().handleValue(), HINI_SYSTEMPROFILE);
  EXPECT_EQ(user.name(), "C:\\NEXA\\USER.INI");
  EXPECT_EQ(system.name(), "C:\\NEXA\\SYSTEM.INI");
  user.addOrReplaceElementWithKey("Colour", IString("blue"), "Desk");
  // The write through the shell's handle created the file below the folder chosen in SetUp.
  EXPECT_TRUE(fs::exists(folder / "C" / "NEXA" / "USER.INI"));
  IProfile copy(user);
  EXPECT_EQ(copy.handle().handleValue(), HINI_USERPROFILE) << "shared, never opened anew";
  EXPECT_EQ(bytes(copy.elementWithKey("Colour", "Desk")), "blue");
  // The two shell profiles are separate stores, so what is written to one does not appear in the
  // other.
  EXPECT_FALSE(system.containsApplication("Desk"));

  // A failure to learn the name is not raised: the object is still made, and its name is empty.
  nexa::sim::failNextCall("PrfQueryProfile", 0, 0x00021001u);
  EXPECT_EQ(IProfile::userProfile().name(), "") << "the shell did not tell the name";
}

}  // namespace
