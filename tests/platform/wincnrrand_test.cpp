// A container whose owner changes it inside every notice and callback it
// sends, at random, as an application may: it frees records (parents with
// their children), takes them out and inserts them again, inserts fresh
// ones and columns, frees columns, sets emphasis, expands and collapses,
// scrolls, opens and ends in-place edits, and throws. A model of what the
// container holds checks every record and column a notice or callback
// names (a drop, none taken out since its drag-over), and after every step
// the container's own walk, counts and columns, its edit windows, that no
// presentation space is left open and that no text the owner freed was
// written to since. The owner's picks favour what the notices, edits and
// removals in progress name: what the container may still hold on to.
//
// The seeds are fixed. For a long run before a release, CNR_RANDOM_SCALE=N
// (read by this test only) runs N times the seeds, each N times as long.
#include "winfixture.hpp"

#include <nexa/drag.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace wintest;

namespace {

constexpr USHORT kId = 7;
constexpr LONG kWidth = 180, kHeight = 120;
// Each record carries texts after its header for the details view's
// columns, besides its own.
constexpr ULONG kDataTexts = 2;
// The owner changes the container in notices of changes it made in
// notices, no deeper.
constexpr int kMaxDepth = 2;
// What the owner may do inside the notices and callbacks of one step, so
// that changes made while the container paints (which paint again) end.
constexpr int kActionsPerStep = 12;
constexpr int kThrowsPerStep = 2;
// How often the owner acts in a notice, in a paint's offer to draw, and in
// a filter or sort callback (called for every record or pair), in percent.
constexpr int kActInNotice = 35;
constexpr int kActInPaint = 10;
constexpr int kActInCallback = 15;
constexpr int kThrow = 3;

// Never DRAGINFOs: the container passes them on without reading them.
DRAGINFO* const kDrag = reinterpret_cast<DRAGINFO*>(std::uintptr_t{0xD1A0});
DRAGINFO* const kOtherDrag = reinterpret_cast<DRAGINFO*>(std::uintptr_t{0xD2A0});

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// What the owner throws from a notice or a callback.
struct OwnerThrew {};

int runScale()
{
  const char* scale = std::getenv("CNR_RANDOM_SCALE");
  const int n = scale ? std::atoi(scale) : 1;
  return n > 0 ? n : 1;
}

MPARAM packed(POINTL p)
{
  return (static_cast<ULONG>(p.x) & 0xFFFFu) | (MPARAM{static_cast<ULONG>(p.y) & 0xFFFFu} << 16);
}

// Where a record's texts lie: its own (index 0) and its data texts.
ULONG textOffset(ULONG index)
{
  return index == 0 ? offsetof(MINIRECORDCORE, pszIcon)
                    : static_cast<ULONG>(CNR_RECORDHEADER_SIZE + (index - 1) * sizeof(PSZ));
}

// The address of a text word of a record or column: computed, never read,
// so it may be that of one gone.
PSZ* textSlot(PMINIRECORDCORE record, ULONG offset)
{
  return reinterpret_cast<PSZ*>(reinterpret_cast<char*>(record) + offset);
}

PSZ* headingSlot(PFIELDINFO column)
{
  return reinterpret_cast<PSZ*>(reinterpret_cast<char*>(column) + offsetof(FIELDINFO, pTitleData));
}

const char* dragNoticeName(ULONG code)
{
  switch (code) {
  case CN_DRAGOVER:
    return "CN_DRAGOVER";
  case CN_DRAGAFTER:
    return "CN_DRAGAFTER";
  case CN_DRAGLEAVE:
    return "CN_DRAGLEAVE";
  case CN_DROP:
    return "CN_DROP";
  default:
    return "CN_DROPHELP";
  }
}

// The owner's text buffers. A buffer freed is really freed under
// AddressSanitizer, which reports a later write to it; elsewhere it is
// filled with a mark and kept until the run ends, and a later write shows
// as a changed mark.
class TextBuffers {
public:
  TextBuffers() = default;
  TextBuffers(const TextBuffers&) = delete;
  TextBuffers& operator=(const TextBuffers&) = delete;
  ~TextBuffers()
  {
    for (const auto& [buffer, bytes] : live)
      std::free(buffer);
    for (const auto& [buffer, bytes] : kept)
      std::free(buffer);
  }

  // The text in a zero-filled buffer of `bytes` bytes, at least its own.
  char* make(const std::string& text, size_t bytes = 0)
  {
    bytes = std::max(bytes, text.size() + 1);
    auto* buffer = static_cast<char*>(std::calloc(1, bytes));
    std::memcpy(buffer, text.data(), text.size());
    live[buffer] = bytes;
    return buffer;
  }

  void release(char* buffer)
  {
    const auto found = live.find(buffer);
    if (found == live.end())
      return;
    const size_t bytes = found->second;
    live.erase(found);
    if (kAddressSanitizer) {
      std::free(buffer);
      return;
    }
    // Marked, and still a string for a container that reads it.
    std::memset(buffer, kMark, bytes - 1);
    buffer[bytes - 1] = '\0';
    kept.emplace_back(buffer, bytes);
  }

  // Whether a buffer was written after it was freed (always false under
  // AddressSanitizer, which reports the write itself).
  bool freedOneWritten() const
  {
    return std::any_of(kept.begin(), kept.end(), [](const auto& freed) {
      const auto& [buffer, bytes] = freed;
      return buffer[bytes - 1] != '\0' ||
             std::any_of(buffer, buffer + bytes - 1, [](char c) { return c != kMark; });
    });
  }

private:
  static constexpr char kMark = '\xDD';
  std::map<char*, size_t> live;
  std::vector<std::pair<char*, size_t>> kept;
};

// What the owner knows the container holds: every record under its parent
// in item order, and the columns in order. The owner changes it only once
// the message that made a change has returned.
class Model {
public:
  using Placed = std::pair<PMINIRECORDCORE, PMINIRECORDCORE>; // record, parent

  bool holds(const void* record) const { return parentOf.count(record) != 0; }
  bool holdsColumn(const void* column) const
  {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
  }
  size_t size() const { return parentOf.size(); }

  // As CM_INSERTRECORD places it: first or last under the parent, or
  // after a record (under that one's parent).
  void insert(PMINIRECORDCORE record, PMINIRECORDCORE parent, std::uintptr_t order)
  {
    auto after = reinterpret_cast<PMINIRECORDCORE>(order);
    if (order != CMA_FIRST && order != CMA_END)
      parent = parentOf.at(after);
    auto& list = children[parent];
    const auto at = order == CMA_FIRST ? list.begin()
                    : order == CMA_END ? list.end()
                                       : std::find(list.begin(), list.end(), after) + 1;
    list.insert(at, record);
    parentOf[record] = parent;
  }

  // Takes a record out with its subtree; answers them, the record first.
  std::vector<PMINIRECORDCORE> remove(PMINIRECORDCORE record)
  {
    auto& siblings = children[parentOf.at(record)];
    siblings.erase(std::find(siblings.begin(), siblings.end(), record));
    std::vector<PMINIRECORDCORE> gone;
    collect(record, gone);
    return gone;
  }

  // Every sibling list sorted as CM_SORTRECORD sorts it, stable.
  void sort(const std::function<bool(PMINIRECORDCORE, PMINIRECORDCORE)>& less)
  {
    for (auto& [parent, list] : children)
      std::stable_sort(list.begin(), list.end(), less);
  }

  // Depth first in item order, as the container's walk goes.
  std::vector<Placed> walk() const
  {
    std::vector<Placed> out;
    walkUnder(nullptr, out);
    return out;
  }
  std::vector<PMINIRECORDCORE> records() const
  {
    std::vector<PMINIRECORDCORE> out;
    for (const auto& [record, parent] : walk())
      out.push_back(record);
    return out;
  }
  const std::vector<PMINIRECORDCORE>& childrenOf(PMINIRECORDCORE parent)
  {
    return children[parent];
  }

  std::vector<PFIELDINFO> columns;

private:
  void collect(PMINIRECORDCORE record, std::vector<PMINIRECORDCORE>& gone)
  {
    gone.push_back(record);
    const auto list = children[record];
    for (PMINIRECORDCORE child : list)
      collect(child, gone);
    children.erase(record);
    parentOf.erase(record);
  }
  void walkUnder(PMINIRECORDCORE parent, std::vector<Placed>& out) const
  {
    const auto found = children.find(parent);
    if (found == children.end())
      return;
    for (PMINIRECORDCORE child : found->second) {
      out.emplace_back(child, parent);
      walkUnder(child, out);
    }
  }

  std::map<PMINIRECORDCORE, std::vector<PMINIRECORDCORE>> children; // nullptr: the top level
  std::map<const void*, PMINIRECORDCORE> parentOf;                  // every record held
};

class RandomOwner;

// One thing the owner does: at the top of a step (weight), inside a
// notice or callback (weight in a notice; 0: never there).
struct Action {
  const char* name;
  int weight;
  int weightInNotice;
  void (RandomOwner::*run)();
};

class RandomOwner {
public:
  explicit RandomOwner(unsigned seed) : seed(seed), random(seed) {}
  void run(int steps);

  // ---- Actions ----
  void insertFresh();
  void insertAgain();
  void takeOut() { removeRecords(victims(), false); }
  void freeRecords() { removeRecords(victims(), true); }
  void freeTakenOut();
  void insertColumn();
  void takeOutColumn();
  void setEmphasis();
  void expandOrCollapse();
  void scroll();
  void openEdit();
  void endEdit();
  void filter();
  void sort();
  void click();
  void doubleClick();
  void pressKey();
  void contextMenu();
  void beginDrag();
  void dragOver();
  void drop();
  void repaint() { WinInvalidateRect(cnr, nullptr, FALSE); }
  void changeView();
  void arrange() { WinSendMsg(cnr, CM_ARRANGE, 0, 0); }

private:
  class Nest;
  class Ending;
  struct DragSeen {
    const DRAGINFO* info = nullptr;
    PMINIRECORDCORE record = nullptr;
    bool goneSince = false; // the record was taken out after the drag-over
  };

  // ---- The owner's window procedure and callbacks ----
  MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  static MRESULT passiveReply(ULONG msg);
  MRESULT notice(ULONG code, MPARAM mp2);
  MRESULT recordNotice(const char* what, PMINIRECORDCORE record, bool nullAllowed);
  MRESULT plainNotice(const char* what);
  MRESULT drawItem(const OWNERITEM& item);
  MRESULT dragNotice(ULONG code, const CNRDRAGINFO& info);
  MRESULT beginEditNotice(const CNREDITDATA& block);
  MRESULT reallocTextNotice(const CNREDITDATA& block);
  MRESULT endEditNotice(const CNREDITDATA& block);
  static BOOL filterCallback(PMINIRECORDCORE record, void* storage);
  static SHORT compareCallback(PMINIRECORDCORE a, PMINIRECORDCORE b, void* storage);
  void react(int percentToAct);

  // ---- Checks of what a notice or callback names ----
  bool expectRecord(const void* record, const std::string& what, bool nullAllowed);
  bool expectColumn(const void* column, const std::string& what, bool nullAllowed);
  bool expectNamed(const void* named, bool held, const char* kind, const std::string& what,
                   bool nullAllowed);
  void checkDrawItem(LONG part, const CNRDRAWITEMINFO& drawn);
  bool checkEditData(const CNREDITDATA& block, const char* what);
  void checkDragNotice(ULONG code, const CNRDRAGINFO& info);
  void checkDrop(const CNRDRAGINFO& info);

  // ---- Checks after every step ----
  void checkAfterStep();
  void checkWalk();
  void checkInfo();
  void checkColumns();
  void checkSpaces();
  void checkEditWindows();
  void checkFreedTexts();

  // ---- Records, columns and texts ----
  PMINIRECORDCORE allocRecord();
  void insertRecord(PMINIRECORDCORE record);
  bool mayFree() const;
  MRESULT sendRemoval(ULONG msg, void* list, size_t count, bool free);
  void removeRecords(std::vector<PMINIRECORDCORE> records, bool free);
  void recordsGone(const std::vector<PMINIRECORDCORE>& gone, bool freed);
  void forgetRecord(PMINIRECORDCORE record);
  PFIELDINFO allocColumn();
  void insertColumnAt(PFIELDINFO column);
  void removeColumns(std::vector<PFIELDINFO> columns, bool free);
  PSZ* editedSlot(const CNREDITDATA& block);
  void replaceText(PSZ* slot, ULONG bytes);
  void takeOutEdited(const CNREDITDATA& block);
  HWND editWindow() const;
  std::vector<HWND> editWindows() const;

  // ---- Choices ----
  bool percent(int p) { return static_cast<int>(random() % 100) < p; }
  size_t below(size_t n) { return n ? random() % n : 0; }
  PMINIRECORDCORE pickRecord();
  PFIELDINFO pickColumn();
  std::vector<PMINIRECORDCORE> victims();
  POINTL somePoint();
  const Action& pickAction(bool inNotice);
  void perform(const Action& action);

  void setUp();
  void tearDown();
  void pump();
  void fail(const std::string& what);
  std::string trailText() const;
  void noteOnce(const std::string& kind, const std::string& what);
  void report(const std::string& what);
  std::string nameOf(const void* p) const;

  const unsigned seed;
  std::mt19937 random;
  HWND owner = 0, cnr = 0;
  Model model;
  std::vector<PMINIRECORDCORE> out; // taken out, not freed
  std::vector<PFIELDINFO> outColumns;
  std::map<const void*, int> keys; // every record's sort key
  std::map<const void*, std::string> names;
  std::map<PSZ*, char*> textAt; // every record's and column's text word
  char* title = nullptr;
  TextBuffers texts;
  int made = 0;

  int step = 0;
  int depth = 0;                    // notices and callbacks in progress
  std::vector<std::string> trail;   // what the owner is doing, for messages
  std::vector<std::string> history; // what it did in the step
  std::vector<void*> hot;           // what notices, edits and removals in progress name
  int actionsLeft = 0, throwsLeft = 0;
  bool quiet = false;  // setting up or tearing down: checks only
  bool failed = false; // a check failed: the owner does nothing more
  std::set<std::string> noted;
  DragSeen drag;
  DragSeen dropExpected;
  int editsBegun = 0, editsEnded = 0;
  int endingEdits = 0; // CN_REALLOCTEXT and CN_ENDEDIT in progress
  ULONG spaces = 0;
  ULONG recordsBefore = 0, columnsBefore = 0;
};

const Action kActions[] = {
    {"insert fresh records", 8, 5, &RandomOwner::insertFresh},
    {"insert a record again", 3, 3, &RandomOwner::insertAgain},
    {"take records out", 3, 3, &RandomOwner::takeOut},
    {"free records", 5, 5, &RandomOwner::freeRecords},
    {"free records taken out", 1, 0, &RandomOwner::freeTakenOut},
    {"insert a column", 2, 1, &RandomOwner::insertColumn},
    {"take a column out", 1, 2, &RandomOwner::takeOutColumn},
    {"set emphasis", 4, 3, &RandomOwner::setEmphasis},
    {"expand or collapse", 3, 3, &RandomOwner::expandOrCollapse},
    {"scroll", 2, 2, &RandomOwner::scroll},
    {"open an edit", 6, 6, &RandomOwner::openEdit},
    {"end the edit", 2, 2, &RandomOwner::endEdit},
    {"filter", 2, 0, &RandomOwner::filter},
    {"sort", 4, 0, &RandomOwner::sort},
    {"click", 5, 0, &RandomOwner::click},
    {"double-click", 2, 0, &RandomOwner::doubleClick},
    {"press a key", 5, 0, &RandomOwner::pressKey},
    {"ask for the context menu", 1, 0, &RandomOwner::contextMenu},
    {"begin a drag", 1, 0, &RandomOwner::beginDrag},
    {"drag over", 2, 0, &RandomOwner::dragOver},
    {"drop or leave", 2, 0, &RandomOwner::drop},
    {"repaint", 4, 0, &RandomOwner::repaint},
    {"change the view", 3, 0, &RandomOwner::changeView},
    {"arrange", 1, 0, &RandomOwner::arrange},
};

// While alive: a name on the trail of what the owner does (for the failure
// messages), the records and columns named on the hot list that the
// owner's picks favour, and for a notice or callback one level deeper.
class RandomOwner::Nest {
public:
  Nest(RandomOwner& o, std::string what, const std::vector<void*>& named, bool notice)
      : o(o), hotBefore(o.hot.size()), notice(notice)
  {
    o.trail.push_back(std::move(what));
    for (void* p : named)
      if (p)
        o.hot.push_back(p);
    o.depth += notice ? 1 : 0;
  }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
  ~Nest()
  {
    o.trail.pop_back();
    o.hot.resize(hotBefore);
    o.depth -= notice ? 1 : 0;
  }

private:
  RandomOwner& o;
  size_t hotBefore;
  bool notice;
};

// While the owner hears of an edit's end. An exception out of CN_REALLOCTEXT
// ends the edit with no CN_ENDEDIT.
class RandomOwner::Ending {
public:
  Ending(RandomOwner& o, bool endNoticeFollows) : o(o), endNoticeFollows(endNoticeFollows)
  {
    ++o.endingEdits;
  }
  Ending(const Ending&) = delete;
  Ending& operator=(const Ending&) = delete;
  ~Ending()
  {
    --o.endingEdits;
    if (endNoticeFollows && std::uncaught_exceptions() > exceptions)
      ++o.editsEnded;
  }

private:
  RandomOwner& o;
  const bool endNoticeFollows;
  const int exceptions = std::uncaught_exceptions();
};

// ---- Steps ------------------------------------------------------------------

void RandomOwner::run(int steps)
{
  setUp();
  for (step = 1; step <= steps && !failed; ++step) {
    actionsLeft = kActionsPerStep;
    throwsLeft = kThrowsPerStep;
    history.clear();
    const Action& action = model.size() < 4 ? kActions[0] : pickAction(false);
    try {
      perform(action);
    } catch (const OwnerThrew&) {
    }
    {
      Nest nest(*this, std::string("messages after ") + action.name, {}, false);
      pump();
    }
    checkAfterStep();
  }
  tearDown();
}

const Action& RandomOwner::pickAction(bool inNotice)
{
  int total = 0;
  for (const Action& a : kActions)
    total += inNotice ? a.weightInNotice : a.weight;
  int at = static_cast<int>(below(static_cast<size_t>(total)));
  for (const Action& a : kActions) {
    at -= inNotice ? a.weightInNotice : a.weight;
    if (at < 0)
      return a;
  }
  return kActions[0];
}

void RandomOwner::perform(const Action& action)
{
  Nest nest(*this, action.name, {}, false);
  history.push_back(trailText());
  (this->*action.run)();
}

std::string RandomOwner::trailText() const
{
  std::string text;
  for (const std::string& t : trail)
    text += (text.empty() ? "" : " > ") + t;
  return text;
}

// Dispatches what the step posted and the paints it caused; what the owner
// throws there leaves the rest for the next round.
void RandomOwner::pump()
{
  for (int round = 0; round < 50; ++round) {
    try {
      nexa::sim::pumpMessages();
      return;
    } catch (const OwnerThrew&) {
    }
  }
}

void RandomOwner::setUp()
{
  recordsBefore = nexa::sim::liveContainerRecordCount();
  columnsBefore = nexa::sim::liveContainerFieldCount();
  owner = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 0,
                          nullptr, nullptr);
  Probe::on(owner, [this](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return proc(hwnd, msg, mp1, mp2);
  });
  const ULONG selection[] = {CCS_SINGLESEL, CCS_EXTENDSEL, CCS_MULTIPLESEL};
  cnr = WinCreateWindow(owner, WC_CONTAINER, "",
                        WS_VISIBLE | CCS_MINIRECORDCORE | selection[below(3)], 10, 10, kWidth,
                        kHeight, owner, HWND_TOP, kId, nullptr, nullptr);
  if (!cnr)
    return fail("no container");
  quiet = true;
  title = texts.make("title");
  CNRINFO info{};
  info.pszCnrTitle = title;
  info.cDelta = 4;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_PSZCNRTITLE | CMA_DELTA);
  changeView();
  for (int i = 0; i < 3; ++i)
    insertColumn();
  for (int i = 0; i < 4; ++i)
    insertFresh();
  pump();
  quiet = false;
  spaces = nexa::sim::livePresSpaceCount();
}

void RandomOwner::tearDown()
{
  quiet = true;
  step = 0;
  Nest nest(*this, "tearing down", {}, false);
  try {
    WinSendMsg(cnr, CM_CLOSEEDIT, 0, 0);
    removeRecords({}, true);
    removeColumns({}, true);
    if (!out.empty())
      WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(out.data()), out.size());
    for (PMINIRECORDCORE r : out)
      forgetRecord(r);
    if (!outColumns.empty())
      WinSendMsg(cnr, CM_FREEDETAILFIELDINFO, reinterpret_cast<MPARAM>(outColumns.data()),
                 outColumns.size());
  } catch (const OwnerThrew&) {
    fail("the owner threw while tearing down");
  }
  for (const auto& [slot, buffer] : textAt)
    texts.release(buffer);
  Probe::on(owner, nullptr);
  WinDestroyWindow(cnr);
  WinDestroyWindow(owner);
  texts.release(title);
  nexa::sim::pumpMessages();
  if (!failed) {
    checkFreedTexts();
    EXPECT_EQ(nexa::sim::liveContainerRecordCount(), recordsBefore)
        << "seed " << seed << ": records left";
    EXPECT_EQ(nexa::sim::liveContainerFieldCount(), columnsBefore)
        << "seed " << seed << ": columns left";
  }
}

// ---- Messages -----------------------------------------------------------------

void RandomOwner::fail(const std::string& what)
{
  if (failed)
    return; // what follows the first failure may only follow from it
  report(what);
  failed = true;
}

// A failure that leaves the container safe to go on with: told once for
// each seed.
void RandomOwner::noteOnce(const std::string& kind, const std::string& what)
{
  if (!failed && noted.insert(kind).second)
    report(what);
}

void RandomOwner::report(const std::string& what)
{
  std::string done;
  for (const std::string& h : history)
    done += "\n  " + h;
  ADD_FAILURE() << "seed " << seed << ", step " << step << " (" << trailText() << "): " << what
                << "\nwhat the owner did in the step:" << done;
}

std::string RandomOwner::nameOf(const void* p) const
{
  const auto found = names.find(p);
  if (found == names.end())
    return "an unknown address";
  if (std::find(out.begin(), out.end(), p) != out.end() ||
      std::find(outColumns.begin(), outColumns.end(), p) != outColumns.end())
    return found->second + " (taken out)";
  return found->second + (model.holds(p) || model.holdsColumn(p) ? "" : " (freed)");
}

// ---- The owner's procedure ------------------------------------------------------

MRESULT RandomOwner::proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  const bool fromContainer =
      (msg == WM_CONTROL && (mp1 & 0xFFFFu) == kId) || (msg == WM_DRAWITEM && mp1 == kId);
  if (!fromContainer)
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (failed)
    return passiveReply(msg);
  if (msg == WM_DRAWITEM)
    return drawItem(*reinterpret_cast<const OWNERITEM*>(mp2));
  return notice(static_cast<ULONG>(mp1 >> 16), mp2);
}

// After a failed check the owner answers as one that does nothing: it drew
// (so that the container reads no more of what it offered) and made no room.
MRESULT RandomOwner::passiveReply(ULONG msg)
{
  return msg == WM_DRAWITEM ? TRUE : FALSE;
}

MRESULT RandomOwner::notice(ULONG code, MPARAM mp2)
{
  switch (code) {
  case CN_EMPHASIS:
    return recordNotice("CN_EMPHASIS", reinterpret_cast<const NOTIFYRECORDEMPHASIS*>(mp2)->pRecord,
                        false);
  case CN_EXPANDTREE:
    return recordNotice("CN_EXPANDTREE", reinterpret_cast<PMINIRECORDCORE>(mp2), false);
  case CN_COLLAPSETREE:
    return recordNotice("CN_COLLAPSETREE", reinterpret_cast<PMINIRECORDCORE>(mp2), false);
  case CN_ENTER:
    return recordNotice("CN_ENTER", reinterpret_cast<const NOTIFYRECORDENTER*>(mp2)->pRecord, true);
  case CN_HELP:
    return recordNotice("CN_HELP", reinterpret_cast<PMINIRECORDCORE>(mp2), true);
  case CN_CONTEXTMENU:
    return recordNotice("CN_CONTEXTMENU", reinterpret_cast<PMINIRECORDCORE>(mp2), true);
  case CN_INITDRAG:
    return recordNotice("CN_INITDRAG", reinterpret_cast<const CNRDRAGINIT*>(mp2)->pRecord, true);
  case CN_DRAGOVER:
  case CN_DRAGAFTER:
  case CN_DRAGLEAVE:
  case CN_DROP:
  case CN_DROPHELP:
    return dragNotice(code, *reinterpret_cast<const CNRDRAGINFO*>(mp2));
  case CN_BEGINEDIT:
    return beginEditNotice(*reinterpret_cast<const CNREDITDATA*>(mp2));
  case CN_REALLOCTEXT:
    return reallocTextNotice(*reinterpret_cast<const CNREDITDATA*>(mp2));
  case CN_ENDEDIT:
    return endEditNotice(*reinterpret_cast<const CNREDITDATA*>(mp2));
  case CN_SCROLL:
    return plainNotice("CN_SCROLL");
  case CN_QUERYDELTA:
    return plainNotice("CN_QUERYDELTA");
  default:
    return plainNotice("another notice");
  }
}

// Whatever the notice or callback, the owner may change the container in
// it (within the step's allowance) and may throw.
void RandomOwner::react(int percentToAct)
{
  if (quiet || failed)
    return;
  if (depth <= kMaxDepth && actionsLeft > 0 && percent(percentToAct)) {
    --actionsLeft;
    perform(pickAction(true));
  }
  if (!failed && throwsLeft > 0 && percent(kThrow)) {
    --throwsLeft;
    history.push_back(trailText() + " > throw");
    throw OwnerThrew{};
  }
}

MRESULT RandomOwner::recordNotice(const char* what, PMINIRECORDCORE record, bool nullAllowed)
{
  Nest nest(*this, what, {record}, true);
  expectRecord(record, what, nullAllowed);
  react(kActInNotice);
  return 0;
}

MRESULT RandomOwner::plainNotice(const char* what)
{
  Nest nest(*this, what, {}, true);
  react(kActInNotice);
  return 0;
}

MRESULT RandomOwner::drawItem(const OWNERITEM& item)
{
  const auto& drawn = *reinterpret_cast<const CNRDRAWITEMINFO*>(item.hItem);
  const bool drew = percent(50);
  Nest nest(*this, drew ? "WM_DRAWITEM (drawn)" : "WM_DRAWITEM", {drawn.pRecord, drawn.pFieldInfo},
            true);
  checkDrawItem(item.idItem, drawn);
  react(kActInPaint);
  return drew;
}

MRESULT RandomOwner::dragNotice(ULONG code, const CNRDRAGINFO& info)
{
  const PMINIRECORDCORE named = info.pRecord == CNRDRAG_FIRSTPOSITION ? nullptr : info.pRecord;
  Nest nest(*this, dragNoticeName(code), {named}, true);
  checkDragNotice(code, info);
  const bool over = code == CN_DRAGOVER || code == CN_DRAGAFTER;
  if (over)
    drag = {info.pDragInfo, info.pRecord, false};
  react(kActInNotice);
  return over ? MRFROMDRAGOVER(DOR_DROP, DO_MOVE) : 0;
}

MRESULT RandomOwner::beginEditNotice(const CNREDITDATA& block)
{
  Nest nest(*this, "CN_BEGINEDIT", {block.pRecord, block.pFieldInfo}, true);
  ++editsBegun;
  checkEditData(block, "CN_BEGINEDIT");
  // The user types a new text, so that the edit's end hands it over.
  if (HWND edit = failed ? 0 : editWindow())
    WinSetWindowText(edit, ("e" + std::to_string(++made)).c_str());
  react(kActInNotice);
  return 0;
}

// As a real owner: room for exactly cbText bytes at *ppszText, the old
// text freed, TRUE (at times FALSE); then it may take the edited record or
// column out.
MRESULT RandomOwner::reallocTextNotice(const CNREDITDATA& block)
{
  Nest nest(*this, "CN_REALLOCTEXT", {block.pRecord, block.pFieldInfo}, true);
  Ending ending(*this, true);
  if (!checkEditData(block, "CN_REALLOCTEXT"))
    return FALSE;
  PSZ* slot = editedSlot(block);
  if (!slot || block.ppszText != slot) {
    fail("CN_REALLOCTEXT points at another text word than the one of what it edits");
    return FALSE;
  }
  const bool room = quiet || percent(80);
  if (room)
    replaceText(slot, block.cbText);
  if (!quiet && percent(40))
    takeOutEdited(block);
  react(kActInNotice);
  return room;
}

MRESULT RandomOwner::endEditNotice(const CNREDITDATA& block)
{
  Nest nest(*this, "CN_ENDEDIT", {block.pRecord, block.pFieldInfo}, true);
  Ending ending(*this, false);
  ++editsEnded;
  checkEditData(block, "CN_ENDEDIT");
  react(kActInNotice);
  return 0;
}

BOOL RandomOwner::filterCallback(PMINIRECORDCORE record, void* storage)
{
  auto& o = *static_cast<RandomOwner*>(storage);
  if (o.failed)
    return TRUE;
  Nest nest(o, "filter callback", {record}, true);
  o.expectRecord(record, "the filter callback", false);
  const bool shown = o.percent(85);
  o.react(kActInCallback);
  return shown;
}

SHORT RandomOwner::compareCallback(PMINIRECORDCORE a, PMINIRECORDCORE b, void* storage)
{
  auto& o = *static_cast<RandomOwner*>(storage);
  if (o.failed)
    return 0;
  Nest nest(o, "sort callback", {a, b}, true);
  if (!o.expectRecord(a, "the sort callback", false) ||
      !o.expectRecord(b, "the sort callback", false))
    return 0;
  const int ka = o.keys.at(a), kb = o.keys.at(b);
  o.react(kActInCallback);
  return static_cast<SHORT>(ka < kb ? -1 : ka > kb ? 1 : 0);
}

// ---- Checks of what a notice or callback names -----------------------------------

bool RandomOwner::expectRecord(const void* record, const std::string& what, bool nullAllowed)
{
  return expectNamed(record, model.holds(record), "record", what, nullAllowed);
}

bool RandomOwner::expectColumn(const void* column, const std::string& what, bool nullAllowed)
{
  return expectNamed(column, model.holdsColumn(column), "column", what, nullAllowed);
}

// Whether what a notice names is held, or null where it may be.
bool RandomOwner::expectNamed(const void* named, bool held, const char* kind,
                              const std::string& what, bool nullAllowed)
{
  if (!named) {
    if (!nullAllowed)
      fail(what + " names no " + kind);
    return nullAllowed;
  }
  if (!held)
    fail(what + " names " + kind + " " + nameOf(named) + ", which the container does not hold");
  return held;
}

// A record for every part but the title; a column for a details field.
void RandomOwner::checkDrawItem(LONG part, const CNRDRAWITEMINFO& drawn)
{
  const std::string what = "WM_DRAWITEM of part " + std::to_string(part);
  const bool title = part == static_cast<LONG>(CMA_CNRTITLE);
  const bool field = part == static_cast<LONG>(CMA_DETAILSFIELD);
  if (expectRecord(drawn.pRecord, what, title))
    expectColumn(drawn.pFieldInfo, what, !field);
}

bool RandomOwner::checkEditData(const CNREDITDATA& block, const char* what)
{
  return expectRecord(block.pRecord, what, true) && expectColumn(block.pFieldInfo, what, true);
}

void RandomOwner::checkDragNotice(ULONG code, const CNRDRAGINFO& info)
{
  const PMINIRECORDCORE first = CNRDRAG_FIRSTPOSITION;
  switch (code) {
  case CN_DRAGLEAVE:
    if (info.pRecord)
      fail("CN_DRAGLEAVE names a record");
    break;
  case CN_DROP:
    checkDrop(info);
    break;
  case CN_DRAGOVER:
    expectRecord(info.pRecord, "CN_DRAGOVER", true);
    break;
  default: // after a record or first; the drop help, where the drag-over was
    if (info.pRecord != first)
      expectRecord(info.pRecord, dragNoticeName(code), true);
  }
}

// A drop names the record of its drag's last drag-over, and none once that
// record was taken out since, even when it is back (or its address is
// another's now).
void RandomOwner::checkDrop(const CNRDRAGINFO& info)
{
  if (!info.pRecord)
    return;
  if (info.pDragInfo != dropExpected.info || info.pRecord != dropExpected.record)
    fail("CN_DROP names " + nameOf(info.pRecord) + ", where its drag's last drag-over was not");
  else if (info.pRecord != CNRDRAG_FIRSTPOSITION && dropExpected.goneSince)
    fail("CN_DROP names " + nameOf(info.pRecord) + ", taken out after the drag-over");
}

// ---- Checks after every step -------------------------------------------------------

void RandomOwner::checkAfterStep()
{
  if (failed)
    return;
  Nest nest(*this, "checks after the step", {}, false);
  checkWalk();
  checkInfo();
  checkColumns();
  checkSpaces();
  checkEditWindows();
  checkFreedTexts();
}

// CM_QUERYRECORD's depth-first walk finds what the model holds, each record
// under its parent.
void RandomOwner::checkWalk()
{
  auto query = [this](PMINIRECORDCORE r, ULONG command) {
    return reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(
        cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), command | (MPARAM{CMA_ITEMORDER} << 16)));
  };
  const auto refused = reinterpret_cast<PMINIRECORDCORE>(static_cast<MRESULT>(-1));
  std::vector<Model::Placed> walked;
  std::vector<PMINIRECORDCORE> parents{nullptr};
  for (PMINIRECORDCORE r = query(nullptr, CMA_FIRST); r && walked.size() <= model.size() + 8;) {
    if (r == refused)
      return fail("CM_QUERYRECORD refuses a record it answered");
    if (query(r, CMA_PARENT) != parents.back())
      return fail("CM_QUERYRECORD answers a parent other than the walk's for " + nameOf(r));
    walked.emplace_back(r, parents.back());
    PMINIRECORDCORE next = query(r, CMA_FIRSTCHILD);
    if (next) {
      parents.push_back(r);
    } else {
      for (next = query(r, CMA_NEXT); !next && parents.size() > 1; parents.pop_back())
        next = query(parents.back(), CMA_NEXT);
    }
    r = next;
  }
  const auto expected = model.walk();
  if (walked == expected)
    return;
  std::string seen, held;
  for (const auto& [r, parent] : walked)
    seen += " " + nameOf(r) + (parent ? "<" + nameOf(parent) : "");
  for (const auto& [r, parent] : expected)
    held += " " + nameOf(r) + (parent ? "<" + nameOf(parent) : "");
  fail("the container's walk finds" + seen + "; the owner knows it holds" + held);
}

void RandomOwner::checkInfo()
{
  CNRINFO info{};
  WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
  if (info.cRecords != model.size())
    fail("cRecords is " + std::to_string(info.cRecords) + ", the owner knows of " +
         std::to_string(model.size()));
  else if (info.cFields != model.columns.size())
    fail("cFields is " + std::to_string(info.cFields) + ", the owner knows of " +
         std::to_string(model.columns.size()));
}

void RandomOwner::checkColumns()
{
  std::vector<PFIELDINFO> walked;
  for (auto f =
           reinterpret_cast<PFIELDINFO>(WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, 0, CMA_FIRST));
       f && walked.size() <= model.columns.size() + 4;
       f = reinterpret_cast<PFIELDINFO>(
           WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), CMA_NEXT)))
    walked.push_back(f);
  if (walked != model.columns)
    fail("the container's columns are not the ones the owner inserted");
}

// A paint the owner threw out of leaves its presentation space open.
void RandomOwner::checkSpaces()
{
  const ULONG now = nexa::sim::livePresSpaceCount();
  if (now != spaces)
    noteOnce("spaces", std::to_string(static_cast<long>(now) - static_cast<long>(spaces)) +
                           " presentation space(s) left open");
  spaces = now;
}

// Every edit begun ends with CN_ENDEDIT and its window goes; one at a time.
void RandomOwner::checkEditWindows()
{
  const size_t open = editWindows().size();
  if (open > 1)
    noteOnce("edits", std::to_string(open) + " edit windows open at once");
  else if (static_cast<int>(open) != editsBegun - editsEnded)
    noteOnce("edit ends", std::to_string(editsBegun) + " edits began, " +
                              std::to_string(editsEnded) + " ended, and " + std::to_string(open) +
                              " edit window(s) are open");
}

void RandomOwner::checkFreedTexts()
{
  if (texts.freedOneWritten())
    fail("a text the owner had freed was written to");
}

// ---- Records, columns and texts ------------------------------------------------------

PMINIRECORDCORE RandomOwner::allocRecord()
{
  auto* r = reinterpret_cast<PMINIRECORDCORE>(
      WinSendMsg(cnr, CM_ALLOCRECORD, kDataTexts * sizeof(PSZ), 1));
  if (!r) {
    fail("CM_ALLOCRECORD failed");
    return nullptr;
  }
  const std::string name = "r" + std::to_string(++made);
  for (ULONG i = 0; i <= kDataTexts; ++i) {
    PSZ* slot = textSlot(r, textOffset(i));
    *slot = texts.make(i ? name + "." + std::to_string(i) : name);
    textAt[slot] = *slot;
  }
  keys[r] = static_cast<int>(below(8));
  names[r] = name;
  return r;
}

// Inserts a record not held: first, last or after a sibling, at the top
// level or under a record held.
void RandomOwner::insertRecord(PMINIRECORDCORE record)
{
  PMINIRECORDCORE parent = percent(40) ? pickRecord() : nullptr;
  const auto& siblings = model.childrenOf(parent);
  std::uintptr_t order = percent(50) ? CMA_END : CMA_FIRST;
  if (!siblings.empty() && percent(40))
    order = reinterpret_cast<std::uintptr_t>(siblings[below(siblings.size())]);
  const RECORDINSERT where{sizeof where, reinterpret_cast<PMINIRECORDCORE>(order), parent,
                           percent(50),  percent(50) ? CMA_TOP : CMA_BOTTOM,       1};
  const MRESULT held = WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(record),
                                  reinterpret_cast<MPARAM>(&where));
  if (!held) {
    out.push_back(record);
    return fail("CM_INSERTRECORD refused " + nameOf(record));
  }
  model.insert(record, parent, order);
  if (held != model.size())
    fail("CM_INSERTRECORD answers " + std::to_string(held) + " records held, the owner knows of " +
         std::to_string(model.size()));
}

void RandomOwner::insertFresh()
{
  for (size_t n = 1 + below(3); n > 0 && !failed; --n)
    if (PMINIRECORDCORE r = allocRecord())
      insertRecord(r);
}

void RandomOwner::insertAgain()
{
  if (out.empty())
    return insertFresh();
  const size_t at = below(out.size());
  PMINIRECORDCORE r = out[at];
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
  insertRecord(r);
}

// CM_REMOVERECORD or CM_REMOVEDETAILFIELDINFO of `count` at `list` (none:
// all), with CMA_FREE when asked and at times CMA_INVALIDATE.
MRESULT RandomOwner::sendRemoval(ULONG msg, void* list, size_t count, bool free)
{
  const ULONG flags = (free ? CMA_FREE : 0) | (percent(30) ? CMA_INVALIDATE : 0);
  return WinSendMsg(cnr, msg, count ? reinterpret_cast<MPARAM>(list) : 0,
                    count | (MPARAM{flags} << 16));
}

// Whether the owner may free what it takes out now. Without
// AddressSanitizer, a container that goes on with a record or column freed
// while an edit ends (writing the edited text, opening the next edit) may
// bring the run down before any check can tell: the owner takes it out
// instead, and the checks of the notices that follow report it.
bool RandomOwner::mayFree() const
{
  return kAddressSanitizer || endingEdits == 0;
}

// Takes the records out (none: all), with their children; frees them too.
void RandomOwner::removeRecords(std::vector<PMINIRECORDCORE> records, bool free)
{
  free = free && mayFree();
  // The owner that hears of an edit's end first may open one on them.
  Nest nest(*this, "CM_REMOVERECORD", {records.begin(), records.end()}, false);
  const MRESULT left = sendRemoval(CM_REMOVERECORD, records.data(), records.size(), free);
  if (left == static_cast<MRESULT>(-1))
    return fail("CM_REMOVERECORD refused records the owner knows it holds");
  if (records.empty())
    records = model.childrenOf(nullptr);
  for (PMINIRECORDCORE r : records)
    if (model.holds(r))
      recordsGone(model.remove(r), free);
  if (left != model.size())
    fail("CM_REMOVERECORD answers " + std::to_string(left) + " records left, the owner knows of " +
         std::to_string(model.size()));
}

void RandomOwner::recordsGone(const std::vector<PMINIRECORDCORE>& gone, bool freed)
{
  for (PMINIRECORDCORE r : gone) {
    if (r == drag.record)
      drag.goneSince = true;
    if (freed)
      forgetRecord(r);
    else
      out.push_back(r);
  }
}

// The record was freed: its texts go with it.
void RandomOwner::forgetRecord(PMINIRECORDCORE record)
{
  for (ULONG i = 0; i <= kDataTexts; ++i) {
    const auto found = textAt.find(textSlot(record, textOffset(i)));
    if (found != textAt.end()) {
      texts.release(found->second);
      textAt.erase(found);
    }
  }
  keys.erase(record);
}

void RandomOwner::freeTakenOut()
{
  if (out.empty())
    return;
  const size_t n = 1 + below(std::min<size_t>(out.size(), 2));
  std::vector<PMINIRECORDCORE> freed(out.end() - static_cast<std::ptrdiff_t>(n), out.end());
  if (WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(freed.data()), n) != TRUE)
    return fail("CM_FREERECORD refused records taken out");
  out.resize(out.size() - n);
  for (PMINIRECORDCORE r : freed)
    forgetRecord(r);
}

PFIELDINFO RandomOwner::allocColumn()
{
  auto* f = reinterpret_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 1, 0));
  if (!f) {
    fail("CM_ALLOCDETAILFIELDINFO failed");
    return nullptr;
  }
  f->flData =
      CFA_STRING | (percent(30) ? CFA_SEPARATOR : 0) | (percent(30) ? CFA_HORZSEPARATOR : 0);
  f->flTitle = CFA_STRING;
  f->offStruct = textOffset(static_cast<ULONG>(below(kDataTexts + 1)));
  const std::string name = "h" + std::to_string(++made);
  char* heading = texts.make(name);
  f->pTitleData = heading;
  textAt[headingSlot(f)] = heading;
  names[f] = name;
  return f;
}

void RandomOwner::insertColumnAt(PFIELDINFO column)
{
  std::uintptr_t order = percent(50) ? CMA_END : CMA_FIRST;
  auto& columns = model.columns;
  size_t at = order == CMA_END ? columns.size() : 0;
  if (!columns.empty() && percent(40)) {
    const size_t after = below(columns.size());
    order = reinterpret_cast<std::uintptr_t>(columns[after]);
    at = after + 1;
  }
  const FIELDINFOINSERT where{sizeof where, reinterpret_cast<PFIELDINFO>(order), percent(50), 1};
  const MRESULT held = WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(column),
                                  reinterpret_cast<MPARAM>(&where));
  if (!held) {
    outColumns.push_back(column);
    return fail("CM_INSERTDETAILFIELDINFO refused " + nameOf(column));
  }
  columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(at), column);
  if (held != columns.size())
    fail("CM_INSERTDETAILFIELDINFO answers " + std::to_string(held) + " columns");
}

void RandomOwner::insertColumn()
{
  if (!outColumns.empty() && percent(50)) {
    PFIELDINFO f = outColumns.back();
    outColumns.pop_back();
    return insertColumnAt(f);
  }
  if (PFIELDINFO f = allocColumn())
    insertColumnAt(f);
}

void RandomOwner::takeOutColumn()
{
  if (PFIELDINFO f = pickColumn())
    removeColumns({f}, percent(70));
}

// Takes the columns out (none: all); frees them too.
void RandomOwner::removeColumns(std::vector<PFIELDINFO> columns, bool free)
{
  free = free && mayFree();
  Nest nest(*this, "CM_REMOVEDETAILFIELDINFO", {columns.begin(), columns.end()}, false);
  const MRESULT left = sendRemoval(CM_REMOVEDETAILFIELDINFO, columns.data(), columns.size(), free);
  if (left == static_cast<MRESULT>(-1))
    return fail("CM_REMOVEDETAILFIELDINFO refused columns the owner knows it holds");
  if (columns.empty())
    columns = model.columns;
  for (PFIELDINFO f : columns) {
    const auto at = std::find(model.columns.begin(), model.columns.end(), f);
    if (at == model.columns.end())
      continue;
    model.columns.erase(at);
    if (!free) {
      outColumns.push_back(f);
    } else if (const auto text = textAt.find(headingSlot(f)); text != textAt.end()) {
      texts.release(text->second);
      textAt.erase(text);
    }
  }
  if (left != model.columns.size())
    fail("CM_REMOVEDETAILFIELDINFO answers " + std::to_string(left) + " columns left");
}

// Where the edited text's word lies by the owner's own reckoning: in its
// record or column, or (the title) the container's copy of the title
// pointer, which must hold the owner's title. Null when it cannot be.
PSZ* RandomOwner::editedSlot(const CNREDITDATA& block)
{
  switch (block.id) {
  case CNRID_TITLE:
    return block.ppszText && *block.ppszText == title ? block.ppszText : nullptr;
  case CNRID_LEFTHEADING:
  case CNRID_RIGHTHEADING:
    return block.pFieldInfo ? headingSlot(block.pFieldInfo) : nullptr;
  case CNRID_LEFTDETAILS:
  case CNRID_RIGHTDETAILS:
    return block.pRecord && block.pFieldInfo ? textSlot(block.pRecord, block.pFieldInfo->offStruct)
                                             : nullptr;
  default:
    return block.pRecord ? textSlot(block.pRecord, textOffset(0)) : nullptr;
  }
}

// Room for `bytes` bytes where the word points; the old text is freed.
void RandomOwner::replaceText(PSZ* slot, ULONG bytes)
{
  char*& known = *slot == title ? title : textAt[slot];
  if (*slot != known)
    return fail("a text word holds a text the owner did not put there");
  char* old = known;
  known = *slot = texts.make("", bytes);
  texts.release(old);
}

// Takes out (mostly frees) the record or column edited, or one that an
// edit is being opened on.
void RandomOwner::takeOutEdited(const CNREDITDATA& block)
{
  Nest nest(*this, "take what is edited out", {}, false);
  history.push_back(trailText());
  const bool free = percent(70);
  PMINIRECORDCORE record = percent(50) ? block.pRecord : pickRecord();
  PFIELDINFO column = percent(50) ? block.pFieldInfo : pickColumn();
  if (column && model.holdsColumn(column) && (!record || percent(50)))
    removeColumns({column}, free);
  else if (record && model.holds(record))
    removeRecords({record}, free);
}

std::vector<HWND> RandomOwner::editWindows() const
{
  std::vector<HWND> found;
  const HENUM children = WinBeginEnumWindows(cnr);
  while (HWND child = WinGetNextWindow(children))
    if (WinQueryWindowUShort(child, QWS_ID) == CNRID_EDIT)
      found.push_back(child);
  WinEndEnumWindows(children);
  return found;
}

// The edit window just opened: it has the focus.
HWND RandomOwner::editWindow() const
{
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus && WinQueryWindow(focus, QW_PARENT) == cnr &&
      WinQueryWindowUShort(focus, QWS_ID) == CNRID_EDIT)
    return focus;
  const auto all = editWindows();
  return all.empty() ? 0 : all.front();
}

// ---- Choices ----------------------------------------------------------------------------

// A record held, more often one that a notice in progress names or an
// edit is asked for: what the container may still hold on to.
PMINIRECORDCORE RandomOwner::pickRecord()
{
  std::vector<PMINIRECORDCORE> named;
  for (void* p : hot)
    if (model.holds(p))
      named.push_back(static_cast<PMINIRECORDCORE>(p));
  if (!named.empty() && percent(50))
    return named[below(named.size())];
  const auto all = model.records();
  return all.empty() ? nullptr : all[below(all.size())];
}

PFIELDINFO RandomOwner::pickColumn()
{
  for (void* p : hot)
    if (model.holdsColumn(p) && percent(50))
      return static_cast<PFIELDINFO>(p);
  return model.columns.empty() ? nullptr : model.columns[below(model.columns.size())];
}

// One record, two, or (none named) all.
std::vector<PMINIRECORDCORE> RandomOwner::victims()
{
  std::vector<PMINIRECORDCORE> chosen;
  if (model.size() == 0 || percent(5))
    return chosen;
  for (size_t n = percent(20) ? 2 : 1; n > 0; --n)
    if (PMINIRECORDCORE r = pickRecord();
        std::find(chosen.begin(), chosen.end(), r) == chosen.end())
      chosen.push_back(r);
  return chosen;
}

// On a record's icon or text (anywhere in its row, for the drag's places
// between rows), else anywhere in the container.
POINTL RandomOwner::somePoint()
{
  RECTL r{};
  if (PMINIRECORDCORE record = percent(75) ? pickRecord() : nullptr) {
    QUERYRECORDRECT query{sizeof query, record, percent(20), percent(50) ? CMA_TEXT : CMA_ICON};
    WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&r),
               reinterpret_cast<MPARAM>(&query));
  }
  if (r.xRight <= r.xLeft || r.yTop <= r.yBottom)
    return {static_cast<LONG>(below(kWidth)), static_cast<LONG>(below(kHeight))};
  return {r.xLeft + static_cast<LONG>(below(static_cast<size_t>(r.xRight - r.xLeft))),
          r.yBottom + static_cast<LONG>(below(static_cast<size_t>(r.yTop - r.yBottom)))};
}

// ---- Actions ---------------------------------------------------------------------------

void RandomOwner::setEmphasis()
{
  const ULONG choices[] = {CRA_SELECTED, CRA_CURSORED, CRA_SELECTED | CRA_CURSORED, CRA_INUSE,
                           CRA_TARGET};
  PMINIRECORDCORE r = pickRecord();
  const ULONG bits = r ? choices[below(std::size(choices))] : CRA_SOURCE;
  const MRESULT done = WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r),
                                  (percent(70) ? 1 : 0) | (MPARAM{bits} << 16));
  if (done != TRUE)
    fail("CM_SETRECORDEMPHASIS refused " + nameOf(r));
}

void RandomOwner::expandOrCollapse()
{
  PMINIRECORDCORE r = percent(40) ? nullptr : pickRecord();
  WinSendMsg(cnr, percent(60) ? CM_EXPANDTREE : CM_COLLAPSETREE, reinterpret_cast<MPARAM>(r), 0);
}

void RandomOwner::scroll()
{
  const LONG amounts[] = {-100000, -60, -15, 15, 60, 100000};
  const LONG amount = amounts[below(std::size(amounts))];
  if (percent(20))
    WinSendMsg(cnr, CM_SCROLLSPLITWINDOW, percent(50) ? CMA_LEFT : CMA_RIGHT,
               static_cast<MPARAM>(amount));
  else
    WinSendMsg(cnr, CM_SCROLLWINDOW, percent(70) ? CMA_VERTICAL : CMA_HORIZONTAL,
               static_cast<MPARAM>(amount));
}

// An edit of a record's text, a details datum, a heading or the title; the
// container refuses what its view does not show.
void RandomOwner::openEdit()
{
  CNREDITDATA block{sizeof block, cnr, nullptr, nullptr, nullptr, 0, kId};
  const size_t kind = below(20);
  if (kind < 8) {
    block.pRecord = pickRecord();
  } else if (kind < 13) {
    block.pRecord = pickRecord();
    block.pFieldInfo = pickColumn();
    block.id = percent(50) ? CNRID_LEFTDETAILS : CNRID_RIGHTDETAILS;
  } else if (kind < 17) {
    block.pFieldInfo = pickColumn();
    block.id = percent(50) ? CNRID_LEFTHEADING : CNRID_RIGHTHEADING;
  } else {
    block.id = CNRID_TITLE;
  }
  Nest nest(*this, "CM_OPENEDIT", {block.pRecord, block.pFieldInfo}, false);
  WinSendMsg(cnr, CM_OPENEDIT, reinterpret_cast<MPARAM>(&block), 0);
}

// Ends the open edit: none is left open but one the owner began meanwhile
// (or one whose end the owner hears of now).
void RandomOwner::endEdit()
{
  const int begun = editsBegun;
  WinSendMsg(cnr, CM_CLOSEEDIT, 0, 0);
  if (editsBegun == begun && endingEdits == 0 && !editWindows().empty())
    noteOnce("edit left", "CM_CLOSEEDIT left an edit window open");
}

void RandomOwner::filter()
{
  const auto callback = percent(85) ? reinterpret_cast<MPARAM>(&filterCallback) : 0;
  WinSendMsg(cnr, CM_FILTER, callback, reinterpret_cast<MPARAM>(this));
  checkWalk();
}

// A sort that succeeds sorts every sibling list by key; one that fails
// (its callback took records out or inserted some) changes no order.
void RandomOwner::sort()
{
  if (WinSendMsg(cnr, CM_SORTRECORD, reinterpret_cast<MPARAM>(&compareCallback),
                 reinterpret_cast<MPARAM>(this)) == TRUE)
    model.sort([this](PMINIRECORDCORE a, PMINIRECORDCORE b) { return keys.at(a) < keys.at(b); });
  checkWalk();
}

void RandomOwner::click()
{
  nexa::sim::click(nexa::sim::screenPoint(cnr, somePoint()));
}

void RandomOwner::doubleClick()
{
  nexa::sim::doubleClick(nexa::sim::screenPoint(cnr, somePoint()));
}

// A key for the container, or at times for the edit window that has the
// focus.
void RandomOwner::pressKey()
{
  const ULONG keys[] = {VK_UP,     VK_DOWN,     VK_LEFT,  VK_RIGHT,   VK_HOME, VK_END,
                        VK_PAGEUP, VK_PAGEDOWN, VK_ENTER, VK_NEWLINE, VK_F1,   VK_SPACE};
  const ULONG shifts[] = {0, 0, 0, KC_SHIFT, KC_CTRL};
  if (percent(80))
    WinSetFocus(HWND_DESKTOP, cnr);
  nexa::sim::pressKey(keys[below(std::size(keys))], 0, 0, shifts[below(std::size(shifts))]);
}

void RandomOwner::contextMenu()
{
  WinSendMsg(cnr, WM_CONTEXTMENU, packed(somePoint()), 0);
}

void RandomOwner::beginDrag()
{
  WinSendMsg(cnr, WM_BEGINDRAG, packed(somePoint()), 0);
}

void RandomOwner::dragOver()
{
  POINTL at = somePoint();
  WinMapWindowPoints(cnr, HWND_DESKTOP, &at, 1);
  WinSendMsg(cnr, DM_DRAGOVER, reinterpret_cast<MPARAM>(percent(80) ? kDrag : kOtherDrag),
             packed(at));
}

// A drop, a drop help or a drag-leave, of the drag last over the container
// or another. The drop and the leave end the drag there.
void RandomOwner::drop()
{
  const ULONG messages[] = {DM_DROP, DM_DROP, DM_DROP, DM_DROPHELP, DM_DRAGLEAVE};
  const ULONG msg = messages[below(std::size(messages))];
  DRAGINFO* info = percent(80) ? kDrag : kOtherDrag;
  dropExpected = drag.info == info ? drag : DragSeen{};
  if (msg != DM_DROPHELP)
    drag = DragSeen{};
  WinSendMsg(cnr, msg, reinterpret_cast<MPARAM>(info), 0);
}

// One of the views, mostly drawn by the owner, with or without headings
// and title; at times split.
void RandomOwner::changeView()
{
  const ULONG views[] = {CV_DETAIL,         CV_DETAIL,         CV_DETAIL,        CV_TREE,
                         CV_TREE | CV_ICON, CV_TREE | CV_NAME, CV_ICON,          CV_NAME,
                         CV_NAME | CV_FLOW, CV_TEXT,           CV_TEXT | CV_FLOW};
  CNRINFO info{};
  info.flWindowAttr = views[below(std::size(views))] | (percent(85) ? CA_OWNERDRAW : 0) |
                      (percent(75) ? CA_DETAILSVIEWTITLES : 0) |
                      (percent(60) ? CA_CONTAINERTITLE : 0) |
                      (percent(30) ? CA_TITLESEPARATOR : 0) | (percent(50) ? CA_TREELINE : 0);
  ULONG mask = CMA_FLWINDOWATTR;
  if (percent(25)) {
    info.pFieldInfoLast = pickColumn();
    info.xVertSplitbar = 60 + static_cast<LONG>(below(120));
    mask |= CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR;
  }
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), mask);
  if (info.flWindowAttr & CV_ICON)
    WinSendMsg(cnr, CM_ARRANGE, 0, 0);
}

// ThreadSanitizer has no threads to watch here and would only make the run
// slow: about a quarter of the steps there.
#if defined(__SANITIZE_THREAD__)
constexpr int kSteps = 60;
#else
constexpr int kSteps = 250;
#endif

class ContainerRandomOwner : public WinTest {};

TEST_F(ContainerRandomOwner, NoticesNameOnlyWhatTheContainerHoldsWhateverTheOwnerDoesInThem)
{
  const int scale = runScale();
  for (unsigned seed = 1; seed <= 18u * static_cast<unsigned>(scale); ++seed)
    RandomOwner(seed).run(kSteps * scale);
}

} // namespace
