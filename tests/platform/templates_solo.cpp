// Menu and dialog templates and help tables as a module carries them, made
// byte by byte so that they can be what no compiler writes: nested past the
// limit, claiming more children than their bytes hold, or empty. Its own executable, as it
// carries a resource table that the tests fill, and it replaces the global
// operator new to see the largest allocation.
#include "win/helpmgr.hpp"

#include <gtest/gtest.h>
#include <nexa/templates.h>
#include <nexa/win.h>

#include <allocount.hpp>

#include <cstring>
#include <string>
#include <vector>

using namespace nexa::templates;

// The program's resources (module 0): one record, filled by each test.
NEXA_RESOURCE templateRecord{};
extern "C" {
NEXA_RESOURCE_TABLE nexa_resource_table{1, &templateRecord};
}

namespace {

class Bytes {
public:
  template <class T>
  Bytes& put(const T& value)
  {
    const auto* raw = reinterpret_cast<const BYTE*>(&value);
    data.insert(data.end(), raw, raw + sizeof value);
    return *this;
  }
  Bytes& text(const std::string& s)
  {
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  std::vector<BYTE> data;
};

// A menu whose first item is a submenu holding one submenu, and so on,
// `levels` levels of items in all.
std::vector<BYTE> nestedMenu(int levels)
{
  Bytes bytes;
  bytes.put(USHORT{1});
  for (int level = 1; level <= levels; ++level) {
    const bool last = level == levels;
    bytes.put(MenuItemRecord{last ? menuItemText : menuItemSubmenu, 0, 0, USHORT(level),
                             USHORT(last ? 0 : 1), 1})
        .text("m");
  }
  return bytes.data;
}

// A dialog of `levels` windows, each the only child of the one before.
std::vector<BYTE> nestedDialog(int levels, USHORT claimed = 1)
{
  Bytes bytes;
  for (int level = 1; level <= levels; ++level) {
    const bool last = level == levels;
    bytes.put(DialogWindowRecord{0, 0, 0, 10, 10, USHORT(level), USHORT(last ? 0 : claimed), 2, 0})
        .text("#3");
  }
  return bytes.data;
}

class Templates : public ::testing::Test {
protected:
  void SetUp() override
  {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
  }
  void TearDown() override
  {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  void carry(ULONG type, const std::vector<BYTE>& data)
  {
    held = data;
    templateRecord = {type, 1, static_cast<ULONG>(held.size()), held.data()};
  }
  HWND loadMenu(const std::vector<BYTE>& data)
  {
    carry(RT_MENU, data);
    return WinLoadMenu(HWND_DESKTOP, 0, 1);
  }
  HWND loadDialog(const std::vector<BYTE>& data)
  {
    carry(RT_DIALOG, data);
    return WinLoadDlg(HWND_DESKTOP, 0, nullptr, 0, 1, nullptr);
  }

  HAB hab = 0;
  HMQ hmq = 0;
  std::vector<BYTE> held;
};

TEST_F(Templates, MenusLoadUpToTheLimitOfLevelsAndNoDeeper)
{
  const struct {
    int levels;
    bool loads;
  } cases[] = {{1, true}, {maxLevels, true}, {maxLevels + 1, false}, {200000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    HWND menu = loadMenu(nestedMenu(c.levels));
    EXPECT_EQ(menu != 0, c.loads);
    if (menu)
      WinDestroyWindow(menu);
  }
}

TEST_F(Templates, DialogsLoadUpToTheLimitOfLevelsAndNoDeeper)
{
  const struct {
    int levels;
    bool loads;
  } cases[] = {{1, true}, {maxLevels, true}, {maxLevels + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    HWND dialog = loadDialog(nestedDialog(c.levels));
    EXPECT_EQ(dialog != 0, c.loads);
    if (dialog)
      WinDestroyWindow(dialog);
  }
}

TEST_F(Templates, ChildrenAreCheckedAgainstTheBytesLeftBeforeAnyIsMade)
{
  // 64 windows each claiming 65,535 children: about 1,800 bytes that once
  // reserved room for millions of windows.
  const std::vector<BYTE> dialog = nestedDialog(maxLevels, 0xFFFF);
  allocount::largest = 0;
  EXPECT_EQ(loadDialog(dialog), 0u);
  EXPECT_LT(allocount::largest.load(), 64u * 1024u) << "for a template of " << dialog.size() << " bytes";

  // A menu claiming more items than its bytes hold.
  Bytes menu;
  menu.put(USHORT{0xFFFF}).put(MenuItemRecord{menuItemText, 0, 0, 1, 0, 0});
  allocount::largest = 0;
  EXPECT_EQ(loadMenu(menu.data), 0u);
  EXPECT_LT(allocount::largest.load(), 64u * 1024u);
}

TEST_F(Templates, AnEmptyStringLoadsAsAnEmptyText)
{
  templateRecord = {RT_STRING, 1, 0, nullptr};
  char text[8] = "x";
  EXPECT_EQ(WinLoadString(hab, 0, 1, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
}

TEST_F(Templates, AHelpTableWithoutEntriesLoads)
{
  Bytes table;
  table.put(USHORT{0});
  carry(RT_HELPTABLE, table.data);
  HELPINIT init{};
  init.cb = sizeof init;
  init.phtHelpTable = 0xFFFF0001u;
  HWND instance = nexa::help::createInstance(hab, &init);
  EXPECT_NE(instance, 0u);
  EXPECT_EQ(init.ulReturnCode, 0u);
  if (instance)
    nexa::help::destroyInstance(instance);
}

}  // namespace
