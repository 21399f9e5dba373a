// File and font dialogs against the standard-dialogs module and its
// scripted user.
#include "evtfix.hpp"

#include <ifiledlg.hpp>
#include <ifont.hpp>
#include <ifontdlg.hpp>
#include <ireslib.hpp>

#include <nexa/sim.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace evtfix;
using nexa::sim::FileDialogSession;
using nexa::sim::FontDialogSession;

namespace {

class DialogTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    nexa::sim::clearDialogCalls();
    nexa::sim::clearDialogSessions();
    folder = "DLG" + std::to_string(::getpid());
    host = std::filesystem::path(std::getenv("NEXA_ROOT")) / "C" / folder;
    std::filesystem::create_directories(host);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.dat"})
      std::ofstream(host / name) << name;
  }
  void TearDown() override
  {
    nexa::sim::clearDialogSessions();
    EventTest::TearDown();
    std::filesystem::remove_all(host);
  }
  // "C:\DLGnnn\" followed by name.
  std::string drivePath(const std::string& name) const { return "C:\\" + folder + "\\" + name; }

  static nexa::sim::FileDialogCall lastFileCall()
  {
    auto calls = nexa::sim::fileDialogCalls();
    EXPECT_FALSE(calls.empty());
    return calls.empty() ? nexa::sim::FileDialogCall{} : calls.back();
  }

  std::string folder;
  std::filesystem::path host;
};

// A handler that excludes and refuses by name and counts what it sees.
class Filter : public IFileDialogHandler {
public:
  std::vector<std::string> excluded, refused;
  int commands = 0, modelessEnds = 0;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() == WM_COMMAND || event.id() == WM_SYSCOMMAND || event.id() == WM_CLOSE)
      ++commands;
    return IFileDialogHandler::dispatchHandlerEvent(event);
  }
  Boolean includeFile(const IString& name, IWindow*) override
  {
    return std::find(excluded.begin(), excluded.end(), std::string(name)) == excluded.end();
  }
  Boolean isValidFile(const IString& name, IWindow*) override
  {
    for (const std::string& part : refused)
      if (std::string(name).find(part) != std::string::npos)
        return false;
    return true;
  }
  Boolean modelessDialogEnded(IFileDialog*) override
  {
    ++modelessEnds;
    return true;
  }
};

// ---- Records ----

TEST_F(DialogTest, DefaultSettingsGiveACentredOpenDialogWithNothingSet)
{
  IFileDialog dialog(nullptr, nullptr);
  const auto call = lastFileCall();
  EXPECT_EQ(call.record.cbSize, sizeof(FILEDLG));
  EXPECT_EQ(call.record.fl, FDS_OPEN_DIALOG | FDS_CENTER);
  EXPECT_EQ(call.record.pszTitle, nullptr);
  EXPECT_EQ(call.record.papszITypeList, nullptr);
  EXPECT_EQ(call.record.papszIDriveList, nullptr);
  EXPECT_EQ(call.record.szFullFile[0], '\0');
  EXPECT_EQ(call.record.ulUser, reinterpret_cast<std::uintptr_t>(&dialog));
  EXPECT_FALSE(dialog.pressedOK()) << "no session: cancelled at once";
  EXPECT_EQ(dialog.returnValue(), long(DID_CANCEL));
  EXPECT_EQ(dialog.selectedEAType(), "");
}

TEST_F(DialogTest, SettingsReachTheRecord)
{
  IFileDialog::Settings settings;
  settings.setTitle("Pick").setOKButtonText("Take").setPosition(IPoint(70000 + 5, -3));
  settings.addDrive("C:").addDrive("D:").setSaveAsDialog().setInitialDrive("D:");
  IFileDialog dialog(nullptr, nullptr, settings, IFileDialog::multipleSelection);
  const auto call = lastFileCall();
  EXPECT_EQ(call.record.fl, FDS_SAVEAS_DIALOG | FDS_MULTIPLESEL) << "a position: no centre";
  EXPECT_EQ(call.record.x, SHORT(70005)) << "16-bit fields";
  EXPECT_EQ(call.record.y, -3);
  EXPECT_EQ(call.title, "Pick");
  EXPECT_EQ(call.okButton, "Take");
  EXPECT_EQ(call.drive, "D:");
  ASSERT_TRUE(call.drives);
  EXPECT_EQ(*call.drives, (std::vector<std::string>{"C:", "D:"})) << "two entries and the 0";
  EXPECT_FALSE(call.types);
}

TEST_F(DialogTest, ATemplateIsPassedAndAMissingOneRaises)
{
  IResourceLibrary executable;
  IFileDialog::Settings settings;
  settings.setDialogTemplate(IResourceId(4711, executable));
  expectNamedError<IAccessError>([&] { IFileDialog dialog(nullptr, nullptr, settings); },
                                 "WinFileDlg");
  const auto call = lastFileCall();
  EXPECT_TRUE(call.record.fl & FDS_CUSTOM);
  EXPECT_EQ(call.record.usDlgId, 4711);
  EXPECT_EQ(call.record.hMod, HMODULE(executable.handle().handleValue()));
}

TEST_F(DialogTest, ALongFileNameIsCutToTheField)
{
  IFileDialog::Settings settings;
  settings.setFileName(std::string(300, 'x').c_str());
  IFileDialog dialog(nullptr, nullptr, settings);
  EXPECT_EQ(std::string(lastFileCall().record.szFullFile), std::string(CCHMAXPATH - 1, 'x'));
  EXPECT_EQ(dialog.fileName(0).length(), CCHMAXPATH - 1);
}

TEST_F(DialogTest, SettingsCopiesAreDeep)
{
  IFileDialog::Settings first;
  first.addEAType("Plain Text").addDrive("C:");
  {
    IFileDialog::Settings second(first);
    IFileDialog::Settings third;
    third = second;
    EXPECT_NE(third.eaTypeList(), first.eaTypeList());
    EXPECT_EQ(*third.eaTypeList()->firstElement(), "Plain Text");
  }
  EXPECT_EQ(*first.driveList()->firstElement(), "C:");
}

// ---- The handler ----

TEST_F(DialogTest, TheFilterExcludesAndValidationKeepsTheDialogUp)
{
  Filter filter;
  filter.excluded = {"b.txt"};
  filter.refused = {"a.txt"};
  nexa::sim::queueFileDialogSession({{"a.txt"}, "", true});
  nexa::sim::queueFileDialogSession({{"c.txt"}, "", true});
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*.txt").c_str());
  IFileDialog dialog(nullptr, nullptr, &filter, IFileDialog::noStyle, settings);
  const auto call = lastFileCall();
  EXPECT_EQ(call.filtered, (std::vector<std::pair<std::string, bool>>{
                               {"a.txt", true}, {"b.txt", false}, {"c.txt", true}}));
  ASSERT_EQ(call.validated.size(), 2u);
  EXPECT_FALSE(call.validated[0].second) << "refused: the dialog stays up";
  EXPECT_TRUE(call.validated[1].second);
  EXPECT_TRUE(dialog.pressedOK());
  EXPECT_EQ(dialog.fileName(0), IString(drivePath("c.txt").c_str()));
  EXPECT_EQ(filter.commands, 0) << "buttons go straight to the module";
  EXPECT_EQ(filter.modelessEnds, 0);
}

TEST_F(DialogTest, ThreeChosenFilesAndTheirType)
{
  nexa::sim::queueFileDialogSession({{"a.txt", "b.txt", "..", "c.txt"}, "Code", true});
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*").c_str()).addEAType("Plain Text").addEAType("Code");
  IFileDialog dialog(nullptr, nullptr, settings, IFileDialog::multipleSelection);
  ASSERT_TRUE(dialog.pressedOK());
  ASSERT_EQ(dialog.selectedFileCount(), 3u) << "a name leading out is not taken";
  EXPECT_EQ(dialog.fileName(1), IString(drivePath("a.txt").c_str()));
  EXPECT_EQ(dialog.fileName(2), IString(drivePath("b.txt").c_str()));
  EXPECT_EQ(dialog.fileName(3), IString(drivePath("c.txt").c_str()));
  EXPECT_EQ(dialog.fileName(0), IString(drivePath("a.txt").c_str()));
  EXPECT_EQ(dialog.fileName(4), "");
  EXPECT_EQ(dialog.selectedEAType(), "Code");
}

TEST_F(DialogTest, ATypeOutsideTheListIsNone)
{
  nexa::sim::queueFileDialogSession({{"a.txt"}, "Unknown", true});
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*").c_str()).addEAType("Plain Text");
  IFileDialog dialog(nullptr, nullptr, settings);
  EXPECT_EQ(dialog.selectedEAType(), "");
  EXPECT_EQ(dialog.selectedFileCount(), 1u);
  EXPECT_EQ(dialog.fileName(1), "") << "single selection leaves no list";
}

TEST_F(DialogTest, AModelessDialogEndsThroughItsHandler)
{
  Filter filter;
  const ULONG windowsBefore = nexa::sim::liveWindowCount();
  {
    IFileDialog dialog(nullptr, nullptr, &filter, IFileDialog::modeless, IFileDialog::Settings());
    EXPECT_TRUE(dialog.isModeless());
    EXPECT_EQ(IWindow::windowWithHandle(dialog.handle()), &dialog);
    nexa::sim::queueFileDialogSession({{}, "", false});
    nexa::sim::endModelessDialog(static_cast<HWND>(dialog.handle().handleValue()));
    EXPECT_EQ(filter.modelessEnds, 1);
    EXPECT_EQ(dialog.returnValue(), long(DID_CANCEL));
  }
  {
    // Deleted while up: the window goes first, and no entry stays.
    IFileDialog dialog(nullptr, nullptr, &filter, IFileDialog::modeless, IFileDialog::Settings());
    const IWindowHandle handle = dialog.handle();
    (void)handle;
  }
  {
    // Destroyed from outside: it ends cancelled and leaves the set.
    IFileDialog dialog(nullptr, nullptr, &filter, IFileDialog::modeless, IFileDialog::Settings());
    const IWindowHandle handle = dialog.handle();
    WinDestroyWindow(static_cast<HWND>(handle.handleValue()));
    EXPECT_EQ(dialog.returnValue(), long(DID_CANCEL));
    EXPECT_EQ(IWindow::windowWithHandle(handle), nullptr);
  }
  EXPECT_EQ(filter.modelessEnds, 3);
  EXPECT_EQ(nexa::sim::liveWindowCount(), windowsBefore);
}

// ---- Fonts ----

class FontDialogTest : public DialogTest {};

TEST_F(FontDialogTest, SettingsWithoutAFont)
{
  IFontDialog::Settings settings;
  settings.setPosition(IPoint(10, 20));
  IFontDialog dialog(nullptr, nullptr, settings, IFontDialog::helpButton);
  const auto call = nexa::sim::fontDialogCalls().back();
  EXPECT_EQ(call.record.fl, FNTS_HELPBUTTON) << "a position: no centre";
  EXPECT_EQ(call.record.fxPointSize, 0);
  EXPECT_EQ(call.family, std::string(32, '\0'));
  EXPECT_EQ(call.record.usWeight, 5);
  EXPECT_EQ(call.record.usWidth, 5);
  EXPECT_EQ(call.record.clrFore, -27);
  EXPECT_EQ(call.record.clrBack, -47);
  EXPECT_FALSE(dialog.pressedOK());
}

TEST_F(FontDialogTest, ABitmapFixedFontAddsItsBitsAndALongFamilyIsCut)
{
  IFont font("Courier", 10, true, false);
  IFontDialog::Settings withFont(&font);
  IFontDialog first(nullptr, nullptr, withFont, IFontDialog::noStyle);
  auto call = nexa::sim::fontDialogCalls().back();
  EXPECT_EQ(call.record.fl, FNTS_CENTER | FNTS_INITFROMFATTRS | FNTS_BITMAPONLY |
                                FNTS_FIXEDWIDTHONLY);
  EXPECT_EQ(call.record.fxPointSize, 10 << 16);
  EXPECT_EQ(call.family.substr(0, 8), std::string("Courier\0", 8));

  IFontDialog::Settings longName;
  longName.setFamily(std::string(40, 'F').c_str());
  IFontDialog second(nullptr, nullptr, longName);
  call = nexa::sim::fontDialogCalls().back();
  EXPECT_EQ(call.family, std::string(32, 'F'));
  EXPECT_EQ(call.record.usFamilyBufLen, 32);
  expectNamedError<IInvalidParameter>([&] { longName.setFamily(nullptr); }, "");
}

TEST_F(FontDialogTest, OKUpdatesTheFontAndCancelLeavesIt)
{
  IFont font("Helv", 8);
  const ULONG spaces = nexa::sim::livePresSpaceCount();
  nexa::sim::queueFontDialogSession({"Tms Rmn", 12.5, FATTR_SEL_BOLD, true});
  {
    IFontDialog dialog(nullptr, nullptr, IFontDialog::Settings(&font));
    ASSERT_TRUE(dialog.pressedOK());
    EXPECT_EQ(dialog.familyName(), "Tms Rmn");
    EXPECT_EQ(dialog.pointSize(), 12u) << "whole points";
    EXPECT_GT(dialog.emHeight(), 0u);
  }
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), spaces) << "the dialog's own space is released";
  EXPECT_EQ(font.name(), "Tms Rmn");
  EXPECT_EQ(font.pointSize(), 12);
  EXPECT_TRUE(font.isBold());

  nexa::sim::queueFontDialogSession({"Courier", 10, 0, false});
  IFontDialog cancelled(nullptr, nullptr, IFontDialog::Settings(&font));
  EXPECT_FALSE(cancelled.pressedOK());
  EXPECT_EQ(font.name(), "Tms Rmn");
}

class FontEnd : public IFontDialogHandler {
public:
  int ends = 0;

protected:
  Boolean modelessDialogEnded(IFontDialog*) override
  {
    ++ends;
    return true;
  }
};

TEST_F(FontDialogTest, AModelessDialogUpdatesTheFontAtItsEnd)
{
  IFont font("Helv", 10);
  FontEnd handler;
  const ULONG spaces = nexa::sim::livePresSpaceCount();
  IFontDialog dialog(nullptr, nullptr, &handler, IFontDialog::modeless,
                     IFontDialog::Settings(&font));
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), spaces + 1) << "held while the dialog is up";
  nexa::sim::queueFontDialogSession({"Courier", 10, 0, true});
  nexa::sim::endModelessDialog(static_cast<HWND>(dialog.handle().handleValue()));
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), spaces);
  EXPECT_EQ(font.name(), "Courier");
  EXPECT_EQ(handler.ends, 1);
}

}  // namespace
