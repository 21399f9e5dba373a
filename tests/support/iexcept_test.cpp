/*
 * Checks the exception classes from the user's side: which handlers take them, what they keep of
 * the text, id, severity and locations given to them, and which lines reach a log writer. Class
 * relations are tested by really throwing, through caughtAs, so handler matching decides. The log
 * test collects lines in a RecordingWriter. The registered writer is shared state, so that test
 * removes it again while the object still exists.
 */
#include <gtest/gtest.h>
#include <iexcept.hpp>

#include <string>
#include <vector>

namespace {

struct RecordingWriter : IExceptionLogWriter {
  std::vector<std::string> lines;
  void write(const char* text) override { lines.push_back(text); }
};

// Throws a copy of the exception as its own class and reports which of the
// given catch clauses took it.
template <class Thrown, class Base>
bool caughtAs(const Thrown& exception)
{
  try {
    // Throws a new object of exactly the class Thrown, so the handler is chosen by that class.
    throw Thrown(exception);
  } catch (const Base&) {
    return true;
  } catch (...) {
    // Takes what the first handler did not match, so the mismatch becomes a result and does not
    // leave the function.
    return false;
  }
}

}  // namespace

TEST(Exception, SubclassesAreCatchableAsTheirBases)
{
  IOutOfMemory memory("no memory", 4, IException::unrecoverable);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_TRUE((caughtAs<IOutOfMemory, IResourceExhausted>(memory)));
  EXPECT_TRUE((caughtAs<IOutOfMemory, IException>(memory)));
  EXPECT_TRUE((caughtAs<IOutOfSystemResource, IResourceExhausted>(IOutOfSystemResource("x"))));
  EXPECT_TRUE((caughtAs<IOutOfWindowResource, IResourceExhausted>(IOutOfWindowResource("x"))));
  EXPECT_FALSE((caughtAs<IInvalidRequest, IResourceExhausted>(IInvalidRequest("x"))));
  EXPECT_FALSE((caughtAs<IInvalidParameter, IInvalidRequest>(IInvalidParameter("x"))));

  const IException& base = memory;
  // Asked through the base reference, the name must still be that of the actual class.
  EXPECT_STREQ(base.name(), "IOutOfMemory");
  EXPECT_STREQ(IAccessError("x").name(), "IAccessError");
  EXPECT_STREQ(IDeviceError("x").name(), "IDeviceError");
}

TEST(Exception, IsAStandardExceptionWhoseWhatIsItsText)
{
  EXPECT_TRUE((caughtAs<IAccessError, std::exception>(IAccessError("x"))));
  EXPECT_TRUE((caughtAs<IOutOfMemory, std::exception>(IOutOfMemory("x"))));
  try {
    throw IInvalidParameter("The following assertion failed: pParent!=0", 1, IException::recoverable);
  } catch (const std::exception& caught) {
    EXPECT_STREQ(caught.what(), "The following assertion failed: pParent!=0");
  }
  IAccessError copied = IAccessError(nullptr);
  EXPECT_STREQ(copied.what(), "") << "a null text is empty";
  // what() must follow the assignment and not keep the empty text from before.
  copied = IAccessError("after assignment");
  EXPECT_STREQ(copied.what(), copied.text());
}

TEST(Exception, KeepsItsOwnCopyOfTextIdSeverityAndLocations)
{
  std::string text = "The position lies beyond the string.";
  IInvalidRequest original(text.c_str(), 52, IException::recoverable);
  // Overwrites the caller's characters with the same length, so an exception that had kept only
  // the pointer would now show a row of x.
  text.assign(text.size(), 'x');
  original.appendLocation(IExceptionLocation("istring5", "IString::operator[](unsigned int) const", 128));

  IInvalidRequest copy(original);
  EXPECT_STREQ(copy.text(), "The position lies beyond the string.");
  // An index past the last text gives an empty string, whereas one past the last location gives a
  // null pointer.
  EXPECT_STREQ(copy.text(1), "");
  EXPECT_EQ(copy.textCount(), 1u);
  EXPECT_EQ(copy.errorId(), 52u);
  EXPECT_EQ(copy.severity(), IException::recoverable);
  EXPECT_TRUE(copy.isRecoverable());
  ASSERT_EQ(copy.locationCount(), 1u);
  EXPECT_STREQ(copy.locationAtIndex(0)->fileName(), "istring5");
  EXPECT_STREQ(copy.locationAtIndex(0)->functionName(), "IString::operator[](unsigned int) const");
  EXPECT_EQ(copy.locationAtIndex(0)->lineNumber(), 128u);
  EXPECT_EQ(copy.locationAtIndex(1), nullptr);

  IException nullText(nullptr);
  EXPECT_STREQ(nullText.text(), "");
  // Without a severity argument the exception counts as unrecoverable.
  EXPECT_FALSE(nullText.isRecoverable());
}

TEST(Exception, WriteToLogHandsEveryLineToTheRegisteredWriter)
{
  IDeviceError error("Drive not ready.", 21, IException::recoverable);
  error.appendLocation(IExceptionLocation("idevice", "IDevice::open()", 12));
  error.writeToLog();  // no writer registered: nothing happens

  RecordingWriter writer;
  IException::setLogWriter(&writer);
  EXPECT_EQ(IException::logWriter(), &writer);
  error.writeToLog();
  IException::setLogWriter(nullptr);
  // With the writer removed this call must add nothing, so the count below stays that of a single
  // call.
  error.writeToLog();

  // One location makes three lines: name and id, the text, the location. Asserted because the
  // lines are indexed next.
  ASSERT_EQ(writer.lines.size(), 3u);
  EXPECT_NE(writer.lines[0].find("IDeviceError"), std::string::npos);
  EXPECT_NE(writer.lines[0].find("21"), std::string::npos);
  EXPECT_NE(writer.lines[1].find("Drive not ready."), std::string::npos);
  EXPECT_NE(writer.lines[2].find("idevice"), std::string::npos);
  EXPECT_NE(writer.lines[2].find("IDevice::open()"), std::string::npos);
}
