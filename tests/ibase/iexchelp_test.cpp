/*
 * Checks that library, system and window-system errors turn into the right exception class, with
 * the expected text, error id and location, and that they are logged. The fixture registers a
 * recording log writer around each of its tests, and logged() searches the lines collected there.
 * Window-system errors pass through a pending record: a test sets it, and the throw or an
 * IGUIErrorInfo reads it. The tests at the end use no fixture; they cover the end of the process
 * after an uncaught exception and the message file name, which is shared by the whole process and
 * keeps the value last set.
 */
#include <gtest/gtest.h>
#include <ibase.hpp>
#include <ierrinfo.hpp>
#include <iexchelp.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
// Copies each text into a string of its own, so the record does not depend on how long the
// caller's buffer lives.
struct RecordingWriter : IExceptionLogWriter {
  std::vector<std::string> lines;
  void write(const char* text) override { lines.push_back(text); }
};

// Registers a recording log writer for one test.
class ExceptionHelperTest : public ::testing::Test {
protected:
  // The registered pointer refers to a member of this fixture, so TearDown has to withdraw it
  // before the fixture is destroyed. A fresh fixture for each test also means an empty record at
  // the start.
  void SetUp() override { IException::setLogWriter(&writer); }
  void TearDown() override { IException::setLogWriter(nullptr); }
  // Looks within one written line at a time; a part spread over two write() calls is not found.
  bool logged(const std::string& part) const
  {
    for (const std::string& line : writer.lines)
      if (line.find(part) != std::string::npos)
        return true;
    return false;
  }
  RecordingWriter writer;
};

// Also true for classes derived from Exception. The pointer form of the cast gives null on a
// mismatch, where the reference form would throw.
template <class Exception>
bool isA(const IException& exception)
{
  return dynamic_cast<const Exception*>(&exception) != nullptr;
}

// Sets the pending error and throws in the same function, so both happen on the same thread when
// raiseUncaught() runs it.
void raiseWindowError()
{
  nexa::sim::setWinError(NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
  ITHROWGUIERROR("WinSetParent", "iwindow", "IWindow::setParent(const IWindow*)",
                 IExceptionHelper::accessError, IException::recoverable);
}

// Nothing catches what leaves a thread's function: the run-time ends the
// process, as for an exception that leaves main.
void raiseUncaught()
{
  // The join holds the caller until the process ends. Without it, destroying a thread that is
  // still joinable would itself terminate the process, perhaps before the exception's text is
  // written.
  std::thread(raiseWindowError).join();
}
}  // namespace

TEST_F(ExceptionHelperTest, KindCodeSelectsTheClass)
{
  struct Case {
    unsigned long kind;
    const char* name;
    std::function<bool(const IException&)> isExpectedClass;
    bool resourceExhausted;
  };
  // Kinds 4 to 7 all count as IResourceExhausted, the first three through derived classes. 0x103
  // selects the same class as 3, so the bit 0x100 takes no part in the choice.
  const Case cases[] = {
      {0, "IAccessError", isA<IAccessError>, false},
      {1, "IDeviceError", isA<IDeviceError>, false},
      {2, "IInvalidParameter", isA<IInvalidParameter>, false},
      {3, "IInvalidRequest", isA<IInvalidRequest>, false},
      {4, "IOutOfSystemResource", isA<IOutOfSystemResource>, true},
      {5, "IOutOfWindowResource", isA<IOutOfWindowResource>, true},
      {6, "IOutOfMemory", isA<IOutOfMemory>, true},
      {7, "IResourceExhausted", isA<IResourceExhausted>, true},
      {0x103, "IInvalidRequest", isA<IInvalidRequest>, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the record so that the log checks below cannot be met by lines of an earlier case.
    writer.lines.clear();
    try {
      IExceptionHelper::throwLibraryError(52, IEXCEPTION_LOCATION("ifile", "IClass::member()"),
                                          static_cast<IExceptionHelper::ExceptionType>(c.kind),
                                          IException::unrecoverable);
      ADD_FAILURE() << "returned";
    } catch (const IException& exception) {
      // The name pins down the exact class, whereas isA would also accept a derived one.
      EXPECT_STREQ(exception.name(), c.name);
      EXPECT_TRUE(c.isExpectedClass(exception));
      EXPECT_EQ(isA<IResourceExhausted>(exception), c.resourceExhausted);
      EXPECT_EQ(exception.errorId(), 52u);
      EXPECT_EQ(exception.severity(), IException::unrecoverable);
      EXPECT_STREQ(exception.text(), "The position lies beyond the end of the string.");
      // One throw adds one location. The test stops here otherwise, because the lines below read
      // entry 0.
      ASSERT_EQ(exception.locationCount(), 1u);
      EXPECT_STREQ(exception.locationAtIndex(0)->fileName(), "ifile");
      EXPECT_STREQ(exception.locationAtIndex(0)->functionName(), "IClass::member()");
      EXPECT_GT(exception.locationAtIndex(0)->lineNumber(), 0u);
      // Logged before it was thrown.
      EXPECT_TRUE(logged(c.name));
      EXPECT_TRUE(logged("The position lies beyond the end of the string."));
      EXPECT_TRUE(logged("IClass::member()"));
    }
  }
}

TEST_F(ExceptionHelperTest, KindAbove7ReturnsWithoutLogging)
{
  // 8 is the first kind without a class. 0x1FF without the bit 0x100 is 0xFF, or 255, which is
  // also above 7. The calls come back to the caller, so code after a throw function can be reached
  // with such a kind.
  IExceptionHelper::throwLibraryError(52, IEXCEPTION_LOCATION("ifile", "f()"),
                                      static_cast<IExceptionHelper::ExceptionType>(8));
  IExceptionHelper::throwSystemError(2, "DosOpen", IEXCEPTION_LOCATION("ifile", "f()"),
                                     static_cast<IExceptionHelper::ExceptionType>(0x1FF));
  IExceptionHelper::throwGUIError("WinFoo", IEXCEPTION_LOCATION("ifile", "f()"),
                                  static_cast<IExceptionHelper::ExceptionType>(8));
  EXPECT_TRUE(writer.lines.empty());
}

TEST_F(ExceptionHelperTest, LibraryErrorInsertAndMissingMessage)
{
  try {
    ITHROWLIBRARYERROR1(125, "iddeclnt", "IDDEClientConversation::pokeData()",
                        IExceptionHelper::accessError, IException::recoverable,
                        "WinDdePostMsg (WM_DDE_POKE)");
  } catch (const IAccessError& exception) {
    // The insert completes the message text, here after the colon, and the error id stays that of
    // the message.
    EXPECT_STREQ(exception.text(),
                 "The DDE message could not be posted; the partner may have ended: WinDdePostMsg (WM_DDE_POKE)");
    EXPECT_EQ(exception.errorId(), 125u);
  }
  // A message the file lacks still raises, with a text that names it.
  try {
    ITHROWLIBRARYERROR(3, "ifile", "f()", IExceptionHelper::invalidRequest, IException::recoverable);
  } catch (const IInvalidRequest& exception) {
    EXPECT_EQ(exception.errorId(), 3u);
    EXPECT_NE(std::string(exception.text()).find("3"), std::string::npos);
    EXPECT_NE(std::string(exception.text()).find("KPT7UILE.MSG"), std::string::npos);
  }
}

TEST_F(ExceptionHelperTest, AssertionsNameTheExpression)
{
  const void* pwndParent = nullptr;
  try {
    // The text holds the expression exactly as it is spelled here, without blanks around the
    // operator. Reformatting this line would break the comparison below.
    IASSERTPARM(pwndParent!=0, "iwindow", "IWindow::setParent(const IWindow*)");
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidParameter& exception) {
    EXPECT_EQ(exception.errorId(), 1u);
    EXPECT_TRUE(exception.isRecoverable());
    EXPECT_STREQ(exception.text(), "The following assertion failed: pwndParent!=0");
    EXPECT_STREQ(exception.locationAtIndex(0)->functionName(), "IWindow::setParent(const IWindow*)");
  }
  int itemId = 5;
  try {
    // A failed state check raises IInvalidRequest, where a failed parameter check raises
    // IInvalidParameter; both carry error id 1.
    IASSERTSTATE(itemId != 5, "imenu", "IMenu::f()");
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidRequest& exception) {
    EXPECT_EQ(exception.errorId(), 1u);
    EXPECT_STREQ(exception.text(), "The following assertion failed: itemId != 5");
  }
  IASSERTSTATE(itemId == 5, "imenu", "IMenu::f()");  // holds: nothing raised
  EXPECT_TRUE(logged("itemId != 5"));
}

TEST_F(ExceptionHelperTest, SystemErrorTextsFromTheSystemsMessageFile)
{
  struct Case {
    unsigned long returnCode;
    const char* callName;
    const char* text;
    bool available;
  };
  const Case cases[] = {
      // The system's text ends in CR LF; the text drops them.
      {2, "DosOpen", "DosOpen:The system cannot find the file specified.", true},
      {2, nullptr, "The system cannot find the file specified.", true},
      {9999, "DosFoo", "DosFoo:No error text is available.", false},
      {9999, nullptr, "No error text is available.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Building the info object only looks up the text and raises nothing, even for a code without
    // a message. Such a code, 9999 here, is still returned by errorId(). Without a call name the
    // prefix and its colon are both left out.
    ISystemErrorInfo info(c.returnCode, c.callName);
    EXPECT_STREQ(info.text(), c.text);
    EXPECT_STREQ(static_cast<const char*>(info), c.text);
    EXPECT_EQ(info.errorId(), c.returnCode);
    EXPECT_EQ(bool(info.isAvailable()), c.available);
  }
  try {
    ITHROWSYSTEMERROR(2, "DosOpen", "ifile", "f()", IExceptionHelper::deviceError, IException::recoverable);
  } catch (const IDeviceError& exception) {
    EXPECT_EQ(exception.errorId(), 2u);
    EXPECT_STREQ(exception.text(), "DosOpen:The system cannot find the file specified.");
  }
}

TEST_F(ExceptionHelperTest, GUIErrorInfoWithoutAPendingError)
{
  // Expects that no window error is pending on entry. The fallback text still gets the call name
  // in front.
  IGUIErrorInfo info("WinFoo");
  EXPECT_EQ(info.errorId(), 0u);
  EXPECT_FALSE(info.isAvailable());
  EXPECT_STREQ(info.text(), "WinFoo:No error text is available.");
  IGUIErrorInfo unnamed;
  EXPECT_STREQ(static_cast<const char*>(unnamed), "No error text is available.");
}

TEST_F(ExceptionHelperTest, GUIErrorDropsTheSeverity)
{
  // The record combines a severity with the code in the low word; the exception keeps only that
  // low word, 0x1001.
  nexa::sim::setWinError(NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
  try {
    ITHROWGUIERROR("WinSetParent", "iwindow", "IWindow::setParent(const IWindow*)",
                   IExceptionHelper::accessError, IException::recoverable);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& exception) {
    EXPECT_EQ(exception.errorId(), 0x1001u);
    std::string text = exception.text();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("WinSetParent:", 0), 0u) << text;
    EXPECT_EQ(text.find("No error text"), std::string::npos) << text;
  }
  // The record was read (and cleared) by the throw.
  EXPECT_EQ(nexa::sim::pendingWinError(), 0u);

  // An id whose low word is 0 is still available, with error id 0.
  nexa::sim::setWinError(NEXA_ERRORID(SEVERITY_ERROR, 0));
  IGUIErrorInfo severityOnly("WinBar");
  // Availability depends on the whole id, which the severity keeps from being 0. It does not
  // promise a message: the text is the fallback here too.
  EXPECT_TRUE(severityOnly.isAvailable());
  EXPECT_EQ(severityOnly.errorId(), 0u);
  EXPECT_STREQ(severityOnly.text(), "WinBar:No error text is available.");
}

TEST(UncaughtException, EndsTheProcessWithItsTextOnStandardError)
{
  // This style runs the test again in a new process instead of only forking, which suits a
  // statement that starts a thread. It must be set before EXPECT_DEATH.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is matched against standard error, so the class name and the text must both appear
  // there, in this order.
  EXPECT_DEATH(raiseUncaught(),
               "'IAccessError'.*what\\(\\): +WinSetParent:The window handle does not name a window\\.");
}

TEST(MessageFile, DefaultNameAndNullLeavesItUnchanged)
{
  // Holds only while nothing in this process has set another name.
  EXPECT_STREQ(IBase::messageFile(), "KPT7UILE.MSG");
  IBase::setMessageFile(nullptr);
  EXPECT_STREQ(IBase::messageFile(), "KPT7UILE.MSG");
  IBase::setMessageFile("OTHER.MSG");
  EXPECT_STREQ(IBase::messageFile(), "OTHER.MSG");
}

TEST(MessageFile, SetBeforeFirstUseWins)
{
  IBase::setMessageFile("FIRST.MSG");
  EXPECT_STREQ(IBase::messageFile(), "FIRST.MSG");
  // The text for a message that cannot be found names the file searched, which shows that lookups
  // use the new name.
  EXPECT_NE(std::string(IBase::messageText(52).text()).find("FIRST.MSG"), std::string::npos);
}

TEST(MessageFile, MessageTextHasNineInserts)
{
  EXPECT_STREQ(IBase::messageText(154, "12").text(), "There is no item at index 12.");
  // Message 52 has no place for an insert, so the extra argument is dropped without an error.
  EXPECT_STREQ(IBase::messageText(52, "unused").text(), "The position lies beyond the end of the string.");
}
