// The state the control classes keep for each window: made once and changed
// where it lies, alive for as long as a procedure holds it although its
// window went meanwhile, and never made again for a window that is gone.
#include "winfixture.hpp"

#include "win/controls/controls.hpp"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace wintest;
using nexa::win::PerWindowState;

namespace {

// Whether a block freed comes back to the next allocation of its size once
// the allocator's small per-thread cache is full: so here, but not under
// the sanitizers, which hold freed blocks back.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFreedAddressesComeBack = false;
#else
constexpr bool kFreedAddressesComeBack = true;
#endif

struct Sample {
  std::string text;
  int count = 0;
};

class ControlState : public WinTest {
protected:
  // A top-level window that owns the controls under test.
  static HWND makeOwner()
  {
    return WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 0,
                           nullptr, nullptr);
  }
  // A shown container of the owner, in the view and with the attributes given.
  static HWND makeContainer(HWND owner, ULONG style, ULONG attributes, LONG cx, LONG cy)
  {
    HWND cnr = WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | CCS_MINIRECORDCORE | style, 10,
                               10, cx, cy, owner, HWND_TOP, 7, nullptr, nullptr);
    CNRINFO info{};
    info.flWindowAttr = attributes;
    WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
    return cnr;
  }
};

// Records of the texts, inserted after the last child of the parent (of
// the top level without one).
std::vector<PMINIRECORDCORE> insertRecords(HWND cnr, std::initializer_list<const char*> texts,
                                           PMINIRECORDCORE parent = nullptr)
{
  std::vector<PMINIRECORDCORE> records;
  for (const char* text : texts) {
    auto* r = reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(cnr, CM_ALLOCRECORD, 0, 1));
    r->pszIcon = const_cast<PSZ>(text);
    RECORDINSERT where{sizeof where, reinterpret_cast<PMINIRECORDCORE>(CMA_END), parent, 0, CMA_TOP, 1};
    WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&where));
    records.push_back(r);
  }
  return records;
}

// Details-view columns of the records' texts under the headings, inserted
// at the end.
std::vector<PFIELDINFO> insertTextColumns(HWND cnr, std::initializer_list<const char*> headings)
{
  std::vector<PFIELDINFO> columns;
  for (const char* heading : headings) {
    auto* f = reinterpret_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 1, 0));
    f->flData = CFA_STRING;
    f->flTitle = CFA_STRING;
    f->offStruct = offsetof(MINIRECORDCORE, pszIcon);
    f->pTitleData = const_cast<char*>(heading);
    FIELDINFOINSERT where{sizeof where, reinterpret_cast<PFIELDINFO>(CMA_END), FALSE, 1};
    WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), reinterpret_cast<MPARAM>(&where));
    columns.push_back(f);
  }
  return columns;
}

TEST_F(ControlState, MadeOnceAndChangedInPlace)
{
  PerWindowState<Sample> states;
  HWND w = make();
  EXPECT_EQ(states.find(w), nullptr);
  const auto first = states.at(w);
  first->count = 3;
  EXPECT_EQ(states.at(w), first) << "the same state at every use";
  EXPECT_EQ(states.read(w, [](const Sample* s) { return s ? s->count : -1; }), 3);
  states.put(w, Sample{"put", 7});
  EXPECT_EQ(first->text, "put") << "set where it lies";
  const auto fresh = states.reset(w);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(states.at(w)->count, 0);
  states.erase(w);
  EXPECT_EQ(states.find(w), nullptr);
  EXPECT_EQ(states.read(w, [](const Sample* s) { return s == nullptr; }), true);
  WinDestroyWindow(w);
}

TEST_F(ControlState, AHeldStateOutlivesItsWindow)
{
  PerWindowState<Sample> states;
  HWND w = make();
  const auto held = states.at(w);
  held->text = std::string(1000, 'x');  // on the heap, so that a freed state shows
  WinDestroyWindow(w);
  states.erase(w);
  EXPECT_EQ(held->text.size(), 1000u);
  // A procedure that goes on after its window went gets a blank state that
  // is not kept.
  const auto after = states.at(w);
  EXPECT_NE(after, held);
  EXPECT_EQ(after->count, 0);
  EXPECT_EQ(states.find(w), nullptr);
}

// Each control is destroyed by its owner while it tells the owner of a
// change, and its procedure goes on with the state it holds.
TEST_F(ControlState, AControlDestroyedByItsOwnerDuringANotification)
{
  HWND owner = makeOwner();
  HWND victim = 0;
  std::vector<HWND> askedFirst;  // containers the owner asks before it destroys the victim
  Probe::on(owner, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CONTROL && victim && WinIsWindow(0, victim)) {
      for (HWND other : askedFirst) {
        CNRINFO info{};
        WinSendMsg(other, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
      }
      WinDestroyWindow(victim);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  struct Case {
    const char* what;
    PCSZ cls;
    ULONG style;
    std::function<void(HWND)> act;
  };
  // Container records, freed through a container that outlives the others
  // (a destroyed container frees none).
  const HWND keeper = WinCreateWindow(HWND_OBJECT, WC_CONTAINER, "", CCS_MINIRECORDCORE, 0, 0, 0, 0, 0,
                                      HWND_TOP, 1, nullptr, nullptr);
  std::vector<PMINIRECORDCORE> records;
  const auto fill = [&](HWND h, std::initializer_list<const char*> texts,
                        PMINIRECORDCORE parent = nullptr) {
    const std::vector<PMINIRECORDCORE> made = insertRecords(h, texts, parent);
    records.insert(records.end(), made.begin(), made.end());
    return made.front();
  };
  const ULONG cnrStyle = CCS_MINIRECORDCORE | CCS_SINGLESEL;
  const auto key = [](HWND h, ULONG vk) {
    WinSendMsg(h, WM_CHAR, KC_VIRTUALKEY, static_cast<MPARAM>(vk) << 16);
  };
  const Case cases[] = {
      {"list box selection", WC_LISTBOX, 0,
       [](HWND h) {
         for (const char* item : {"one", "two", "three"})
           WinSendMsg(h, LM_INSERTITEM, static_cast<USHORT>(LIT_END), reinterpret_cast<MPARAM>(item));
         WinSendMsg(h, LM_SELECTITEM, 1, TRUE);
       }},
      {"list box key", WC_LISTBOX, 0,
       [&](HWND h) {
         WinSendMsg(h, LM_INSERTITEM, static_cast<USHORT>(LIT_END), reinterpret_cast<MPARAM>("one"));
         key(h, VK_DOWN);
       }},
      {"multi-line edit typing", WC_MLE, 0,
       [](HWND h) { WinSendMsg(h, WM_CHAR, KC_CHAR, 'a'); }},
      {"multi-line edit insert", WC_MLE, 0,
       [](HWND h) { WinSendMsg(h, MLM_INSERT, reinterpret_cast<MPARAM>("text"), 0); }},
      {"entry field", WC_ENTRYFIELD, 0, [](HWND h) { WinSetWindowText(h, "changed"); }},
      {"spin button", WC_SPINBUTTON, SPBS_MASTER | SPBS_NUMERICONLY,
       [](HWND h) { WinSendMsg(h, SPBM_SPINUP, 1, 0); }},
      {"spin button key", WC_SPINBUTTON, SPBS_MASTER | SPBS_NUMERICONLY,
       [&](HWND h) { key(h, VK_UP); }},
      {"slider key", WC_SLIDER, 0, [&](HWND h) { key(h, VK_RIGHT); }},
      {"check box", WC_BUTTON, BS_AUTOCHECKBOX, [](HWND h) { WinSendMsg(h, BM_CLICK, 0, 0); }},
      {"container scrolled by Page Down", WC_CONTAINER, cnrStyle,
       [&](HWND h) {
         fill(h, {"one", "two"});
         WinSetFocus(HWND_DESKTOP, h);
         nexa::sim::pressKey(VK_PAGEDOWN);
         nexa::sim::pumpMessages();
       }},
      {"container item clicked", WC_CONTAINER, cnrStyle,
       [&](HWND h) {
         const PMINIRECORDCORE first = fill(h, {"one", "two", "three"});
         QUERYRECORDRECT query{sizeof query, first, FALSE, CMA_TEXT};
         RECTL text{};
         ASSERT_TRUE(WinSendMsg(h, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&text),
                                reinterpret_cast<MPARAM>(&query)));
         nexa::sim::click(nexa::sim::screenPoint(h, {(text.xLeft + text.xRight) / 2, (text.yBottom + text.yTop) / 2}));
         nexa::sim::pumpMessages();
       }},
      {"container cursor moved by Down", WC_CONTAINER, cnrStyle,
       [&](HWND h) {
         fill(h, {"one", "two", "three"});
         WinSetFocus(HWND_DESKTOP, h);
         nexa::sim::pressKey(VK_DOWN);
         nexa::sim::pumpMessages();
       }},
      {"container tree expanded", WC_CONTAINER, cnrStyle,
       [&](HWND h) {
         for (const char* parent : {"first", "second"})
           fill(h, {"leaf"}, fill(h, {parent}));
         WinSendMsg(h, CM_EXPANDTREE, 0, 0);  // every parent, one notification each
       }},
      {"container tree expanded, two other containers asked meanwhile", WC_CONTAINER, cnrStyle,
       [&](HWND h) {
         for (const char* parent : {"first", "second"})
           fill(h, {"leaf"}, fill(h, {parent}));
         const HWND other = WinCreateWindow(HWND_OBJECT, WC_CONTAINER, "", CCS_MINIRECORDCORE, 0, 0, 0, 0, 0,
                                            HWND_TOP, 2, nullptr, nullptr);
         askedFirst = {keeper, other};
         WinSendMsg(h, CM_EXPANDTREE, 0, 0);
         askedFirst.clear();
         WinDestroyWindow(other);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    victim = WinCreateWindow(owner, c.cls, "", WS_VISIBLE | c.style, 10, 10, 200, 100, owner,
                             HWND_TOP, 7, nullptr, nullptr);
    ASSERT_NE(victim, 0u);
    c.act(victim);
    EXPECT_FALSE(WinIsWindow(0, victim)) << "the owner destroyed it";
    victim = 0;
  }
  EXPECT_EQ(WinSendMsg(keeper, CM_FREERECORD, reinterpret_cast<MPARAM>(records.data()), records.size()),
            static_cast<MRESULT>(TRUE));
  WinDestroyWindow(keeper);
  WinDestroyWindow(owner);
}

// A container in the text or details view with the records "x", "y" and
// "z" and two columns "A" and "B" of their texts, for the edit tests: the
// records and columns it holds are in `live` with their texts and
// headings, each edit notice the owner hears is in `heard`, and `act` runs
// inside each notice. What a notice names is told apart by what the owner
// holds at that address now: one it freed may have left its address to
// another.
class EditOwner {
public:
  struct Heard {
    ULONG code;
    CNREDITDATA block;
    std::string record;  // the names of what the block names, as the owner holds it
    std::string column;
  };

  explicit EditOwner(HWND owner) : owner(owner)
  {
    cnr = WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | CCS_MINIRECORDCORE, 10, 10, 300, 200, owner,
                          HWND_TOP, 7, nullptr, nullptr);
    for (const char* text : {"x", "y", "z"})
      insertRecord(text);
    for (const char* heading : {"A", "B"})
      insertColumn(heading);
    Probe::on(owner, [this](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      const ULONG code = static_cast<ULONG>(mp1 >> 16);
      if (msg == WM_CONTROL && (mp1 & 0xFFFFu) != 7 && others)
        others(static_cast<ULONG>(mp1 & 0xFFFFu), code);
      if (msg != WM_CONTROL || (mp1 & 0xFFFFu) != 7 || code < CN_REALLOCTEXT || code > CN_ENDEDIT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      auto* block = reinterpret_cast<CNREDITDATA*>(mp2);
      heard.push_back({code, *block, nameOf(block->pRecord), nameOf(block->pFieldInfo)});
      EXPECT_TRUE(!block->pRecord || live.count(block->pRecord)) << "notice " << code << " names a record taken out";
      EXPECT_TRUE(!block->pFieldInfo || live.count(block->pFieldInfo))
          << "notice " << code << " names a column taken out";
      return act ? act(code, *block) : 0;
    });
  }
  ~EditOwner()
  {
    Probe::on(owner, nullptr);
    destroyContainer(cnr);
  }
  EditOwner(const EditOwner&) = delete;
  EditOwner& operator=(const EditOwner&) = delete;

  void view(ULONG attributes)
  {
    CNRINFO info{};
    info.flWindowAttr = attributes | CA_DETAILSVIEWTITLES;
    WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
  }
  // A record whose text, or a column of the records' texts whose heading,
  // is a string of the owner's own.
  PMINIRECORDCORE insertRecord(const std::string& text)
  {
    PMINIRECORDCORE r = insertRecords(cnr, {keep(text)}).front();
    named[text] = r;
    live[r] = text;
    return r;
  }
  PFIELDINFO insertColumn(const std::string& heading)
  {
    PFIELDINFO f = insertTextColumns(cnr, {keep(heading)}).front();
    named[heading] = f;
    live[f] = heading;
    return f;
  }
  // Opens an edit of the record's text (no column), a datum (both) or a
  // heading (no record), and types over its text (unless `typed` is null).
  MRESULT open(const char* record, const char* column, ULONG id, const char* typed = "typed")
  {
    return openOn(record ? recordNamed(record) : nullptr, column ? columnNamed(column) : nullptr, id, typed);
  }
  MRESULT openOn(PMINIRECORDCORE record, PFIELDINFO column, ULONG id, const char* typed = "typed")
  {
    CNREDITDATA block{sizeof block, cnr, record, column, nullptr, 0, id};
    const MRESULT opened = WinSendMsg(cnr, CM_OPENEDIT, reinterpret_cast<MPARAM>(&block), 0);
    if (opened && typed)
      WinSetWindowText(WinQueryFocus(HWND_DESKTOP), typed);  // the new edit window has the focus
    return opened;
  }
  // Takes a record or column out and frees it.
  void takeOut(const char* text)
  {
    const void* what = named.at(text);
    const MPARAM flags = 1 | (MPARAM{CMA_FREE} << 16);
    if (text[0] >= 'a') {
      PMINIRECORDCORE record = recordNamed(text);
      WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&record), flags);
    } else {
      PFIELDINFO column = columnNamed(text);
      WinSendMsg(cnr, CM_REMOVEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&column), flags);
    }
    live.erase(what);
  }
  // Takes a record or column out and inserts it again, at the end.
  void insertAgain(const char* text)
  {
    void* what = named.at(text);
    if (text[0] >= 'a') {
      WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&what), 1);
      RECORDINSERT where{sizeof where, reinterpret_cast<PMINIRECORDCORE>(CMA_END), nullptr, 0, CMA_TOP, 1};
      WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(what), reinterpret_cast<MPARAM>(&where));
    } else {
      WinSendMsg(cnr, CM_REMOVEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&what), 1);
      FIELDINFOINSERT where{sizeof where, reinterpret_cast<PFIELDINFO>(CMA_END), FALSE, 1};
      WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(what), reinterpret_cast<MPARAM>(&where));
    }
  }
  // As an owner that reads its list again: every record (or every column)
  // taken out and freed, and new ones made, more than the allocator keeps
  // aside, until one has the address `wanted` (unless the allocator keeps
  // freed blocks back, as AddressSanitizer's does). Answers whether it came
  // back.
  bool reload(bool columns, const void* wanted)
  {
    WinSendMsg(cnr, columns ? CM_REMOVEDETAILFIELDINFO : CM_REMOVERECORD, 0, CMA_FREE << 16);
    std::erase_if(live, [&](const auto& held) { return (held.second[0] >= 'a') != columns; });
    for (int made = 0; made < 100; ++made) {
      const std::string name = (columns ? "C" : "file") + std::to_string(made);
      if ((columns ? static_cast<void*>(insertColumn(name)) : insertRecord(name)) == wanted)
        return true;
    }
    return false;
  }
  PMINIRECORDCORE recordNamed(const std::string& text) { return static_cast<PMINIRECORDCORE>(named.at(text)); }
  PFIELDINFO columnNamed(const std::string& text) { return static_cast<PFIELDINFO>(named.at(text)); }
  // What the owner holds at the address, by its text or heading; "" for
  // none.
  std::string nameOf(const void* p) const
  {
    const auto found = live.find(p);
    return found == live.end() ? "" : found->second;
  }
  std::vector<ULONG> codes() const
  {
    std::vector<ULONG> out;
    for (const Heard& h : heard)
      out.push_back(h.code);
    return out;
  }
  // Whether every record's text and column's heading is still the owner's
  // own, but those named.
  void expectTextsUntouched(const std::set<std::string>& but = {}) const
  {
    for (const auto& [what, name] : live) {
      if (but.count(name))
        continue;
      const char* text = name[0] >= 'a' ? static_cast<const MINIRECORDCORE*>(what)->pszIcon
                                        : static_cast<const char*>(static_cast<const FIELDINFO*>(what)->pTitleData);
      EXPECT_EQ(std::string(text), name) << "the text of " << name;
    }
  }
  size_t editWindows() const
  {
    size_t open = 0;
    const HENUM children = WinBeginEnumWindows(cnr);
    while (HWND child = WinGetNextWindow(children))
      open += WinQueryWindowUShort(child, QWS_ID) == CNRID_EDIT;
    WinEndEnumWindows(children);
    return open;
  }

  HWND owner;
  HWND cnr = 0;
  std::map<std::string, void*> named;  // records by lower-case text, columns by heading
  std::map<const void*, std::string> live;  // what the container holds, with its text or heading
  std::vector<Heard> heard;
  std::function<MRESULT(ULONG code, CNREDITDATA& block)> act;
  // Runs at the notices of the owner's other controls (id, code).
  std::function<void(ULONG id, ULONG code)> others;

private:
  const char* keep(const std::string& text) { return texts.emplace_back(text).c_str(); }
  std::deque<std::string> texts;  // never written but by an edit
};

// As an edit ends the owner makes room for the text, and may then take
// the record or the column the text lives in out, or rebuild its columns
// so that a new one has the address of the one edited: nothing is written
// there, and the end names neither.
TEST_F(ControlState, WhatTheOwnerTakesOutAsItMakesRoomForTheEditedTextIsNeitherWrittenNorNamed)
{
  HWND owner = makeOwner();
  struct Case {
    const char* what;
    ULONG view;
    const char* record;  // edited, or nullptr
    const char* column;  // edited, or nullptr
    ULONG id;
    const char* victim;  // "columns": all of them, freed and made anew
  };
  const Case cases[] = {
      {"a record's text, the record", CV_TEXT, "x", nullptr, 7, "x"},
      {"a datum, its record", CV_DETAIL, "x", "A", CNRID_LEFTDETAILS, "x"},
      {"a datum, its column", CV_DETAIL, "x", "A", CNRID_LEFTDETAILS, "A"},
      {"a heading, its column", CV_DETAIL, nullptr, "A", CNRID_LEFTHEADING, "A"},
      {"a datum, the columns rebuilt", CV_DETAIL, "x", "D11", CNRID_LEFTDETAILS, "columns"},
      {"a heading, the columns rebuilt", CV_DETAIL, nullptr, "D11", CNRID_LEFTHEADING, "columns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditOwner e(owner);
    e.view(c.view);
    std::vector<char> room;
    const bool rebuild = std::string(c.victim) == "columns";
    bool cameBack = false;
    // The one edited late among more columns than the allocator keeps aside.
    for (int i = 0; rebuild && i < 12; ++i)
      e.insertColumn("D" + std::to_string(i));
    e.act = [&](ULONG code, CNREDITDATA& block) -> MRESULT {
      if (code != CN_REALLOCTEXT)
        return 0;
      room.assign(block.cbText, '\0');
      *block.ppszText = room.data();
      if (rebuild)
        cameBack = e.reload(true, block.pFieldInfo);
      else
        e.takeOut(c.victim);
      return TRUE;
    };
    ASSERT_TRUE(e.open(c.record, c.column, c.id));
    EXPECT_TRUE(WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0));
    ASSERT_EQ(e.codes(), (std::vector<ULONG>{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT}));
    EXPECT_EQ(std::string(room.data()), "") << "nothing written";
    e.expectTextsUntouched({c.record ? c.record : c.column});
    const EditOwner::Heard& end = e.heard.back();
    EXPECT_EQ(end.block.ppszText, nullptr);
    const bool recordWent = !rebuild && c.victim[0] >= 'a', columnWent = !recordWent;
    EXPECT_EQ(end.block.pRecord, c.record && !recordWent ? e.recordNamed(c.record) : nullptr);
    EXPECT_EQ(end.block.pFieldInfo, c.column && !columnWent ? e.columnNamed(c.column) : nullptr)
        << "named " << end.column;
    EXPECT_EQ(e.editWindows(), 0u) << "the edit window went";
    EXPECT_TRUE(cameBack || !rebuild || !kFreedAddressesComeBack) << "a new column has the edited one's address";
  }
  WinDestroyWindow(owner);
}

// A second edit opened while one is open ends that one first; an owner
// that changes its records or columns as it hears of the end (a list read
// again after each rename) may take what the second edit is for, which
// then does not open: not even when the allocator gives a new record or
// column its address. One the owner moves (takes out and inserts again,
// keeping its list in order) is the same record or column, and opens.
TEST_F(ControlState, ASecondEditOpensOnlyOnWhatTheEndOfTheFirstLeft)
{
  HWND owner = makeOwner();
  enum Change { freed, insertedAgain, reloaded };
  struct Case {
    const char* what;
    ULONG view;
    ULONG when;          // the first edit's notice in which the owner changes
    Change change;
    const char* victim;  // a record or a column; for a reload, the second edit's
    const char* record;  // the second edit's
    const char* column;
    ULONG id;
    bool opens;
  };
  const Case cases[] = {
      {"its record freed as the first makes room", CV_TEXT, CN_REALLOCTEXT, freed, "y", "y", nullptr, 7, false},
      {"its record freed as the first ends", CV_TEXT, CN_ENDEDIT, freed, "y", "y", nullptr, 7, false},
      {"its column freed as the first ends", CV_DETAIL, CN_ENDEDIT, freed, "B", "x", "B", CNRID_LEFTDETAILS, false},
      {"another record freed", CV_TEXT, CN_ENDEDIT, freed, "z", "y", nullptr, 7, true},
      {"its record moved", CV_TEXT, CN_ENDEDIT, insertedAgain, "y", "y", nullptr, 7, true},
      {"its column moved", CV_DETAIL, CN_ENDEDIT, insertedAgain, "B", nullptr, "B", CNRID_LEFTHEADING, true},
      {"every record freed, its address another's", CV_TEXT, CN_ENDEDIT, reloaded, "more39", "more39", nullptr, 7,
       false},
      {"every column freed, its address another's", CV_DETAIL, CN_REALLOCTEXT, reloaded, "D11", nullptr, "D11",
       CNRID_LEFTHEADING, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditOwner e(owner);
    e.view(c.view);
    bool changed = false, cameBack = false;
    // Records and columns late in lists longer than the allocator keeps
    // aside.
    for (int i = 0; i < 40; ++i)
      e.insertRecord("more" + std::to_string(i));
    for (int i = 0; i < 12; ++i)
      e.insertColumn("D" + std::to_string(i));
    e.act = [&](ULONG code, CNREDITDATA&) -> MRESULT {
      if (code != c.when || changed)
        return 0;
      changed = true;
      if (c.change == freed)
        e.takeOut(c.victim);
      else if (c.change == insertedAgain)
        e.insertAgain(c.victim);
      else
        cameBack = e.reload(c.victim[0] < 'a', e.named.at(c.victim));
      return 0;
    };
    ASSERT_TRUE(e.open(c.id == CNRID_LEFTHEADING ? nullptr : "x", c.column ? "A" : nullptr, c.id));
    const PMINIRECORDCORE record = c.record ? e.recordNamed(c.record) : nullptr;
    const PFIELDINFO column = c.column ? e.columnNamed(c.column) : nullptr;
    EXPECT_EQ(e.openOn(record, column, c.id), MRESULT{c.opens});
    EXPECT_TRUE(changed);
    std::vector<ULONG> codes{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT};
    if (c.opens) {
      codes.push_back(CN_BEGINEDIT);
      EXPECT_EQ(e.heard.back().record, c.record ? c.record : "");
      EXPECT_EQ(e.heard.back().column, c.column ? c.column : "");
    } else {
      EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
      EXPECT_EQ(e.editWindows(), 0u) << "no edit open";
    }
    EXPECT_EQ(e.codes(), codes);
    e.expectTextsUntouched({"x", "A"});
    EXPECT_TRUE(cameBack || c.change != reloaded || !kFreedAddressesComeBack) << "another has the address asked for";
  }
  WinDestroyWindow(owner);
}

// An owner that goes on to the next item or cell as an edit ends (renaming
// one after another, a details view edited cell by cell) opens the next
// edit from CN_REALLOCTEXT or CN_ENDEDIT. It opens at once and begins
// after the first edit's end, whose text goes into its own record; then it
// ends like any other. An owner that ends it again before it began, or
// raises out of the first edit's end, leaves no edit.
TEST_F(ControlState, TheNextEditOpenedAsOneEndsOpensAndEndsLikeAnyOther)
{
  HWND owner = makeOwner();
  enum Then { clickedAway, closed, closedByTheOwner, ownerRaises };
  struct Case {
    const char* what;
    ULONG view;
    ULONG when;  // the first edit's notice that opens the next
    const char* record;
    const char* column;
    ULONG id;
    Then then;
  };
  const Case cases[] = {
      {"from the end, ended by a click elsewhere", CV_TEXT, CN_ENDEDIT, "y", nullptr, 7, clickedAway},
      {"from making room, ended by CM_CLOSEEDIT", CV_TEXT, CN_REALLOCTEXT, "y", nullptr, 7, closed},
      {"the next cell, from the end", CV_DETAIL, CN_ENDEDIT, "x", "B", CNRID_LEFTDETAILS, closed},
      {"ended by the owner before it began", CV_TEXT, CN_ENDEDIT, "y", nullptr, 7, closedByTheOwner},
      {"the owner raises out of the end", CV_TEXT, CN_ENDEDIT, "y", nullptr, 7, ownerRaises},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditOwner e(owner);
    e.view(c.view);
    std::deque<std::vector<char>> rooms;
    MRESULT opened = 0;
    size_t windowsInside = 0;
    e.act = [&](ULONG code, CNREDITDATA& block) -> MRESULT {
      const bool first = e.heard.size() <= 3;
      if (code == CN_REALLOCTEXT)
        *block.ppszText = rooms.emplace_back(block.cbText, '\0').data();
      if (code == c.when && first) {
        opened = e.open(c.record, c.column, c.id, "next");
        windowsInside = e.editWindows();
        if (c.then == closedByTheOwner)
          WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0);
        else if (c.then == ownerRaises)
          throw std::runtime_error("the owner could not go on");
      }
      return code == CN_REALLOCTEXT;
    };
    ASSERT_TRUE(e.open("x", c.column ? "A" : nullptr, c.id));
    if (c.then == ownerRaises)
      EXPECT_THROW(WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0), std::runtime_error);
    else
      EXPECT_TRUE(WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0));
    EXPECT_EQ(opened, MRESULT{TRUE});
    EXPECT_EQ(windowsInside, 2u) << "the first edit's window goes after its end";
    // Every column shows the records' own texts.
    EXPECT_EQ(std::string(e.recordNamed("x")->pszIcon), "typed") << "the first edit's text is its record's";
    std::vector<ULONG> codes{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT};
    if (c.then == closedByTheOwner || c.then == ownerRaises) {
      EXPECT_EQ(e.codes(), codes) << "the owner hears nothing of an edit it ended before it began";
      EXPECT_EQ(e.editWindows(), 0u);
      e.expectTextsUntouched({"x"});
      continue;
    }
    codes.push_back(CN_BEGINEDIT);
    ASSERT_EQ(e.codes(), codes) << "one end of the first edit, then the next begins";
    EXPECT_EQ(e.heard[2].record, "x");
    EXPECT_EQ(e.heard[3].record, c.record);
    EXPECT_EQ(e.heard[3].column, c.column ? c.column : "");
    EXPECT_EQ(e.editWindows(), 1u);
    EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), CNRID_EDIT) << "the next edit has the focus";
    if (c.then == clickedAway) {
      nexa::sim::click(nexa::sim::screenPoint(e.cnr, {150, 10}));
      nexa::sim::pumpMessages();
    } else {
      EXPECT_TRUE(WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0));
    }
    codes.insert(codes.end(), {CN_REALLOCTEXT, CN_ENDEDIT});
    EXPECT_EQ(e.codes(), codes);
    EXPECT_EQ(e.heard.back().record, c.record);
    EXPECT_EQ(e.editWindows(), 0u);
    EXPECT_EQ(std::string(e.recordNamed(c.record)->pszIcon), "next");
  }
  WinDestroyWindow(owner);
}

// A removal ends an edit of what it takes out first; the owner, as it
// hears of the end, may open its next edit on what is going too, which
// ends as well; it may move what the removal names (take it out and insert
// it again, keeping its list in order), which is the same record or column
// and goes; or read its list again, freeing everything and making new
// records or columns until one has the address of one named, which stays:
// the removal takes out only what it named.
TEST_F(ControlState, ARemovalEndsTheEditsOfWhatGoesAndTakesOutOnlyWhatItNamed)
{
  HWND owner = makeOwner();
  enum InTheEnd { opensNext, moves, reloads };
  struct Case {
    const char* what;
    ULONG view;
    const char* column;                 // the edit's, or nullptr
    std::vector<const char*> removed;   // records, or columns
    InTheEnd inTheEnd;
    const char* other;                  // what the owner opens its next edit on, moves, or wants the address of
    std::vector<ULONG> codes;
    std::vector<std::string> left;      // the records, or the columns, held after (a reload: those it made)
  };
  const std::vector<ULONG> once{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT};
  const std::vector<ULONG> twice{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT, CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT};
  const Case cases[] = {
      {"records, the next edit on one going", CV_TEXT, nullptr, {"x", "y"}, opensNext, "y", twice, {"z"}},
      {"records, one moved", CV_TEXT, nullptr, {"x", "y"}, moves, "y", once, {"z"}},
      {"records, every one freed and made anew", CV_TEXT, nullptr, {"x", "more39"}, reloads, "more39", once, {}},
      {"columns, the next edit on one going", CV_DETAIL, "A", {"A", "B"}, opensNext, "B", twice, {}},
      {"columns, one moved", CV_DETAIL, "A", {"A", "B"}, moves, "B", once, {}},
      {"columns, every one freed and made anew", CV_DETAIL, "A", {"A", "D11"}, reloads, "D11", once, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditOwner e(owner);
    e.view(c.view);
    const bool columns = c.column != nullptr;
    // What a reload wants the address of comes late among more than the
    // allocator keeps aside.
    for (int i = 0; c.inTheEnd == reloads && i < (columns ? 12 : 40); ++i)
      columns ? (void)e.insertColumn("D" + std::to_string(i)) : (void)e.insertRecord("more" + std::to_string(i));
    const ULONG id = c.column ? CNRID_LEFTDETAILS : 7;
    std::deque<std::vector<char>> rooms;
    bool cameBack = false;
    e.act = [&](ULONG code, CNREDITDATA& block) -> MRESULT {
      if (code == CN_REALLOCTEXT)
        *block.ppszText = rooms.emplace_back(block.cbText, '\0').data();
      if (code == CN_ENDEDIT && e.heard.size() == 3) {
        if (c.inTheEnd == opensNext)
          EXPECT_TRUE(c.column ? e.open("x", c.other, id, "next") : e.open(c.other, nullptr, id, "next"));
        else if (c.inTheEnd == moves)
          e.insertAgain(c.other);
        else
          cameBack = e.reload(columns, e.named.at(c.other));
      }
      return code == CN_REALLOCTEXT;
    };
    ASSERT_TRUE(e.open("x", c.column, id));
    std::vector<void*> named;
    for (const char* what : c.removed)
      named.push_back(e.named.at(what));
    const MPARAM count = named.size() | (MPARAM{CMA_FREE} << 16);
    const MRESULT held = WinSendMsg(e.cnr, columns ? CM_REMOVEDETAILFIELDINFO : CM_REMOVERECORD,
                                    reinterpret_cast<MPARAM>(named.data()), count);
    EXPECT_EQ(e.codes(), c.codes);
    EXPECT_EQ(e.editWindows(), 0u);
    const ULONG query = columns ? CM_QUERYDETAILFIELDINFO : CM_QUERYRECORD;
    const auto step = [&](void* from, ULONG command) {
      return reinterpret_cast<void*>(
          WinSendMsg(e.cnr, query, reinterpret_cast<MPARAM>(from), command | (MPARAM{columns ? 0 : CMA_ITEMORDER} << 16)));
    };
    std::vector<std::string> left;
    for (void* at = step(nullptr, CMA_FIRST); at; at = step(at, CMA_NEXT))
      left.push_back(e.nameOf(at));
    std::vector<std::string> expected = c.left;
    for (size_t made = 0; c.inTheEnd == reloads && e.named.count((columns ? "C" : "file") + std::to_string(made));
         ++made)
      expected.push_back((columns ? "C" : "file") + std::to_string(made));
    EXPECT_EQ(left, expected);
    EXPECT_EQ(held, left.size());
    EXPECT_TRUE(cameBack || c.inTheEnd != reloads || !kFreedAddressesComeBack) << "a new one has an address named";
  }
  WinDestroyWindow(owner);
}

// An owner that reads its list again, removes a record or ends the edit
// as one of its entry fields loses the focus does so when the new edit's
// window takes it: after it heard the edit begin, on what it asked for.
// Begin and end alternate; with no edit open when it returns, the open
// answers 0.
TEST_F(ControlState, AnEditBeginsBeforeItsWindowTakesTheFocus)
{
  HWND owner = makeOwner();
  enum AsTheFocusGoes { reloads, freesIt, closesTheEdit };
  const std::pair<AsTheFocusGoes, const char*> cases[] = {
      {reloads, "the owner reads its records again"},
      {freesIt, "the owner removes the record, freeing it"},
      {closesTheEdit, "the owner ends the edit"},
  };
  for (const auto& [then, what] : cases) {
    SCOPED_TRACE(what);
    EditOwner e(owner);
    e.view(CV_TEXT);
    for (int i = 0; i < 40; ++i)
      e.insertRecord("more" + std::to_string(i));
    const HWND field = WinCreateWindow(owner, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 250, 100, 20, owner, HWND_TOP, 9,
                                       nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, field);
    bool cameBack = false;
    e.others = [&](ULONG id, ULONG code) {
      if (id != 9 || code != EN_KILLFOCUS)
        return;
      if (then == reloads)
        cameBack = e.reload(false, e.recordNamed("more39"));
      else if (then == freesIt)
        e.takeOut("more39");
      else
        WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0);
    };
    EXPECT_EQ(e.open("more39", nullptr, 7), MRESULT{0});
    EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
    EXPECT_EQ(e.codes(), (std::vector<ULONG>{CN_BEGINEDIT, CN_ENDEDIT}));
    EXPECT_EQ(e.heard.empty() ? "" : e.heard.front().record, "more39") << "begun on what was asked for";
    EXPECT_EQ(e.heard.empty() ? "" : e.heard.back().record, "more39") << "ended as it went, while it was held";
    EXPECT_EQ(e.editWindows(), 0u);
    EXPECT_TRUE(cameBack || then != reloads || !kFreedAddressesComeBack) << "a new record has its address";
    WinDestroyWindow(field);
  }
  WinDestroyWindow(owner);
}

// An owner renaming items in turn opens the next one's edit as an edit
// ends, and ends at once, as it hears it begin, each edit of an item it
// will not let be renamed: edits skipped one after another are told in
// turn, begin and end alternating, and the stack does not grow with them.
TEST_F(ControlState, EditsEndedAsTheyBeginAreToldInTurnNotNested)
{
#if defined(__SANITIZE_THREAD__)
  constexpr int kSkipped = 3000;  // slower there; still more than nested calls would have room for
#elif defined(__SANITIZE_ADDRESS__)
  constexpr int kSkipped = 5000;
#else
  constexpr int kSkipped = 100000;
#endif
  HWND owner = makeOwner();
  EditOwner e(owner);
  e.view(CV_TEXT);
  int begins = 0, ends = 0;
  bool alternate = true;
  const char* deepest = nullptr;
  const char* shallowest = nullptr;
  e.act = [&](ULONG code, CNREDITDATA&) -> MRESULT {
    const auto* here = static_cast<const char*>(__builtin_frame_address(0));
    deepest = deepest ? std::min(deepest, here) : here;
    shallowest = shallowest ? std::max(shallowest, here) : here;
    e.heard.clear();  // only the counts are kept
    if (code == CN_BEGINEDIT) {
      alternate = alternate && begins == ends;
      if (++begins <= kSkipped)
        WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0);  // not this one
    } else if (code == CN_ENDEDIT) {
      alternate = alternate && ++ends == begins;
      if (ends <= kSkipped && !e.open(ends % 2 ? "y" : "x", nullptr, 7, nullptr))
        ADD_FAILURE() << "the next item's edit did not open";
    }
    return 0;
  };
  EXPECT_EQ(e.open("x", nullptr, 7, nullptr), MRESULT{TRUE});
  EXPECT_EQ(begins, kSkipped + 1);
  EXPECT_EQ(ends, kSkipped);
  EXPECT_TRUE(alternate) << "begin and end alternate";
  EXPECT_LT(shallowest - deepest, 64 * 1024) << "the edits are told one after another, not one inside another";
  EXPECT_EQ(e.editWindows(), 1u) << "the last one is open";
  WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0);
  EXPECT_EQ(e.editWindows(), 0u);
  WinDestroyWindow(owner);
}

// An owner that makes more room than CN_REALLOCTEXT asks for and writes
// its room's size back into the block gets the text and its zero, the
// size asked for, and nothing after them.
TEST_F(ControlState, TheEditedTextCopiedIsTheSizeAskedFor)
{
  HWND owner = makeOwner();
  EditOwner e(owner);
  e.view(CV_TEXT);
  std::vector<char> room(4096, '#');
  e.act = [&](ULONG code, CNREDITDATA& block) -> MRESULT {
    if (code != CN_REALLOCTEXT)
      return 0;
    EXPECT_EQ(block.cbText, 5u);
    *block.ppszText = room.data();
    block.cbText = static_cast<ULONG>(room.size());
    return TRUE;
  };
  ASSERT_TRUE(e.open("x", nullptr, 7, "abcd"));
  EXPECT_TRUE(WinSendMsg(e.cnr, CM_CLOSEEDIT, 0, 0));
  EXPECT_EQ(std::string(room.data()), "abcd");
  EXPECT_EQ(std::count(room.begin() + 5, room.end(), '#'), 4096 - 5) << "nothing copied past the text's zero";
  WinDestroyWindow(owner);
}

// Every control whose owner draws parts of it: an owner whose drawing
// raises leaves no presentation space of the paint behind.
TEST_F(ControlState, APaintEndsWhenTheOwnersDrawingRaises)
{
  HWND owner = makeOwner();
  Probe::on(owner, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_DRAWITEM)
      throw std::runtime_error("the owner could not draw");
    if (msg == WM_MEASUREITEM)
      return 12;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  const auto control = [owner](PCSZ cls, ULONG style) {
    return WinCreateWindow(owner, cls, "", WS_VISIBLE | style, 10, 10, 200, 150, owner, HWND_TOP, 7,
                           nullptr, nullptr);
  };
  struct Case {
    const char* what;
    std::function<HWND()> make;
    bool holdsRecords = false;  // freed before the window goes
  };
  const Case cases[] = {
      {"container", [&] {
         HWND h = makeContainer(owner, 0, CV_TEXT | CA_OWNERDRAW, 200, 150);
         insertRecords(h, {"x"});
         return h;
       },
       true},
      {"list box", [&] {
         HWND h = control(WC_LISTBOX, LS_OWNERDRAW);
         WinSendMsg(h, LM_INSERTITEM, static_cast<ULONG>(LIT_END), reinterpret_cast<MPARAM>("x"));
         return h;
       }},
      {"menu", [&] {
         HWND h = control(WC_MENU, 0);
         MENUITEM item{MIT_END, MIS_OWNERDRAW, 0, 100, 0, 0};
         WinSendMsg(h, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item), reinterpret_cast<MPARAM>("x"));
         return h;
       }},
      {"notebook tab", [&] {
         HWND h = control(WC_NOTEBOOK, BKS_MAJORTABRIGHT);
         WinSendMsg(h, BKM_INSERTPAGE, 0, BKA_MAJOR | (MPARAM{BKA_LAST} << 16));
         return h;
       }},
      {"slider", [&] { return control(WC_SLIDER, SLS_OWNERDRAW); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = c.make();
    ASSERT_NE(h, 0u);
    const ULONG spaces = nexa::sim::livePresSpaceCount();
    WinInvalidateRect(h, nullptr, FALSE);
    EXPECT_THROW(WinUpdateWindow(h), std::runtime_error);
    EXPECT_EQ(nexa::sim::livePresSpaceCount(), spaces);
    if (c.holdsRecords)
      destroyContainer(h);
    else
      WinDestroyWindow(h);
  }
  Probe::on(owner, nullptr);
  WinDestroyWindow(owner);
}

// A container tells its owner of a batch of records one notice after
// another (every parent of expand-all, every emphasis change that one
// request or gesture sets off):
// the owner removes and frees a record of the batch in one notice, and may
// insert fresh ones that take the freed nodes. No later notice names a
// record freed or inserted meanwhile.
TEST_F(ControlState, ARecordItsOwnerFreesDuringANotificationIsNamedByNoLaterOne)
{
  HWND owner = makeOwner();
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> records;  // text, parent's text ("": none)
    const char* selected;  // selected and cursored before the action; nullptr: none
    std::function<void(HWND, std::map<std::string, PMINIRECORDCORE>&)> act;
    const char* trigger;  // the record whose notice has the owner free `victim`
    const char* victim;   // freed with its children
    int fresh;            // records then inserted under the trigger, as a tree filled as it opens does
    std::vector<std::string> heard;  // the records the notices name, in order
  };
  const auto send = [](ULONG msg, const char* text = nullptr, MPARAM mp2 = 0) {
    return [=](HWND h, std::map<std::string, PMINIRECORDCORE>& named) {
      WinSendMsg(h, msg, reinterpret_cast<MPARAM>(text ? named[text] : nullptr), mp2);
    };
  };
  const auto key = [](ULONG vk) {
    return [=](HWND h, std::map<std::string, PMINIRECORDCORE>&) {
      WinSendMsg(h, WM_CHAR, KC_VIRTUALKEY, static_cast<MPARAM>(vk) << 16);
    };
  };
  const auto clickOn = [](const char* text) {
    return [=](HWND h, std::map<std::string, PMINIRECORDCORE>& named) {
      QUERYRECORDRECT query{sizeof query, named[text], FALSE, CMA_TEXT};
      RECTL r{};
      ASSERT_TRUE(WinSendMsg(h, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&r), reinterpret_cast<MPARAM>(&query)));
      nexa::sim::click(nexa::sim::screenPoint(h, {(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2}));
      nexa::sim::pumpMessages();
    };
  };
  const std::vector<std::pair<const char*, const char*>> tree{{"a", ""}, {"b", "a"}, {"c", "b"}};
  const std::vector<std::pair<const char*, const char*>> list{{"x", ""}, {"y", ""}, {"z", ""}};
  const MPARAM select = 1 | (MPARAM{CRA_SELECTED} << 16);
  const Case cases[] = {
      {"expand-all, the next parent freed", tree, nullptr, send(CM_EXPANDTREE), "a", "b", 0, {"a"}},
      {"expand-all, the next parent's node refilled", tree, nullptr, send(CM_EXPANDTREE), "a", "b", 2, {"a"}},
      {"collapse-all, the next parent freed", tree, nullptr, send(CM_COLLAPSETREE), "a", "b", 0, {"a"}},
      {"collapse-all, the next parent's node refilled", tree, nullptr, send(CM_COLLAPSETREE), "a", "b", 2, {"a"}},
      {"single selection moved, the new one freed", list, "x", send(CM_SETRECORDEMPHASIS, "y", select), "x", "y", 0,
       {"x"}},
      {"single selection moved, the new one's node refilled", list, "x", send(CM_SETRECORDEMPHASIS, "y", select), "x",
       "y", 1, {"x"}},
      {"click, the clicked one's node refilled", list, "x", clickOn("z"), "x", "z", 1, {"x"}},
      {"Down, the next one's node refilled", list, "x", key(VK_DOWN), "x", "y", 1, {"x"}},
      {"End, the last one's node refilled", list, "x", key(VK_END), "x", "z", 1, {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND cnr = makeContainer(owner, CCS_SINGLESEL, CV_TEXT, 200, 100);
    ASSERT_NE(cnr, 0u);
    std::map<std::string, PMINIRECORDCORE> named;  // by text, every record the test made
    std::map<PMINIRECORDCORE, std::string> live;   // the records not freed, with their texts
    const auto insert = [&](const char* text, PMINIRECORDCORE parent) {
      auto* r = reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(cnr, CM_ALLOCRECORD, 0, 1));
      r->pszIcon = const_cast<PSZ>(text);
      RECORDINSERT where{sizeof where, reinterpret_cast<PMINIRECORDCORE>(CMA_END), parent, 0, CMA_TOP, 1};
      WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&where));
      live[r] = text;
      return r;
    };
    for (const auto& [text, parent] : c.records)
      named[text] = insert(text, *parent ? named[parent] : nullptr);
    for (ULONG bits : {CRA_SELECTED, CRA_CURSORED})
      if (c.selected)
        WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(named[c.selected]), 1 | (MPARAM{bits} << 16));
    std::vector<std::string> heard;
    bool freed = false;
    Probe::on(owner, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      const ULONG code = static_cast<ULONG>(mp1 >> 16);
      if (msg != WM_CONTROL || (code != CN_EXPANDTREE && code != CN_COLLAPSETREE && code != CN_EMPHASIS))
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      PMINIRECORDCORE record = code == CN_EMPHASIS ? reinterpret_cast<NOTIFYRECORDEMPHASIS*>(mp2)->pRecord
                                               : reinterpret_cast<PMINIRECORDCORE>(mp2);
      const auto found = live.find(record);
      heard.push_back(found == live.end() ? "freed" : found->second);
      if (freed || record != named[c.trigger])
        return 0;
      freed = true;
      // The victim and its subtree go; the texts say which.
      std::vector<PMINIRECORDCORE> gone{named[c.victim]};
      for (const auto& [text, parent] : c.records)
        if (*parent && std::find(gone.begin(), gone.end(), named[parent]) != gone.end())
          gone.push_back(named[text]);
      PMINIRECORDCORE victim = named[c.victim];
      WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&victim), 1 | (MPARAM{CMA_FREE} << 16));
      for (PMINIRECORDCORE r : gone)
        live.erase(r);
      for (int i = 0; i < c.fresh; ++i)
        insert("fresh", named[c.trigger]);
      return 0;
    });
    c.act(cnr, named);
    Probe::on(owner, nullptr);
    EXPECT_TRUE(freed) << "the owner heard of the trigger";
    EXPECT_EQ(heard, c.heard);
    destroyContainer(cnr);
  }
  WinDestroyWindow(owner);
}

// A container draws item after item, offering each part to an owner that
// draws for itself: the owner that takes records or columns out while it
// draws one part, whether it answers that it drew the part or not, is
// offered nothing the paint found before that, and the removal's own
// repaint offers only what is left.
TEST_F(ControlState, AnOwnerThatTakesOutRecordsOrColumnsWhileDrawingIsOfferedOnlyWhatIsLeft)
{
  HWND owner = makeOwner();
  struct Case {
    const char* what;
    ULONG view;
    bool removeColumn;  // else the records after the first
  };
  const Case cases[] = {
      {"text view, records freed", CV_TEXT, false},
      {"icon view, records freed", CV_ICON, false},
      {"details view, records freed", CV_DETAIL, false},
      {"details view, a column freed", CV_DETAIL, true},
  };
  std::vector<std::pair<Case, MRESULT>> runs;  // each case with either answer
  for (const Case& c : cases)
    for (MRESULT answer : {MRESULT{FALSE}, MRESULT{TRUE}})
      runs.emplace_back(c, answer);
  for (const auto& [c, answer] : runs) {
    SCOPED_TRACE(std::string(c.what) + (answer ? ", the owner drew" : ", the owner left it"));
    HWND cnr = makeContainer(owner, 0, c.view | CA_OWNERDRAW | CA_DETAILSVIEWTITLES, 300, 200);
    ASSERT_NE(cnr, 0u);
    std::vector<PMINIRECORDCORE> records = insertRecords(cnr, {"x", "y", "z"});
    std::vector<PFIELDINFO> columns = insertTextColumns(cnr, {"Name", "Again"});
    std::set<const void*> live(records.begin(), records.end());  // records and columns not freed
    live.insert(columns.begin(), columns.end());
    int offers = 0, offersOfWhatWent = 0;
    bool tookOut = false;
    Probe::on(owner, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg != WM_DRAWITEM)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      const auto* drawn = reinterpret_cast<const CNRDRAWITEMINFO*>(reinterpret_cast<OWNERITEM*>(mp2)->hItem);
      ++offers;
      if ((drawn->pRecord && !live.count(drawn->pRecord)) || (drawn->pFieldInfo && !live.count(drawn->pFieldInfo)))
        ++offersOfWhatWent;
      if (tookOut || !drawn->pRecord)
        return answer;
      tookOut = true;
      const MPARAM flags = MPARAM{CMA_FREE | CMA_INVALIDATE} << 16;
      if (c.removeColumn) {
        WinSendMsg(cnr, CM_REMOVEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&columns[1]), 1 | flags);
        live.erase(columns[1]);
      } else {
        WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&records[1]), 2 | flags);
        live.erase(records[1]);
        live.erase(records[2]);
      }
      return answer;
    });
    WinInvalidateRect(cnr, nullptr, FALSE);
    WinUpdateWindow(cnr);
    nexa::sim::pumpMessages();
    Probe::on(owner, nullptr);
    EXPECT_TRUE(tookOut);
    EXPECT_GT(offers, 1) << "the repaint offered what is left";
    EXPECT_EQ(offersOfWhatWent, 0);
    destroyContainer(cnr);
  }
  WinDestroyWindow(owner);
}

}  // namespace
