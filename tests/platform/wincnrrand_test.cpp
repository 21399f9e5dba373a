// A container whose owner changes it inside every notice and callback it
// sends, at random, as an application may: it frees records (parents with
// their children), takes them out and inserts them again, moves them (out
// and in again at once, as a list kept in order does) and columns too,
// inserts fresh ones and columns, frees every record and inserts a fresh
// batch, frees every column and inserts as many anew, makes records,
// columns and the title read only, sets emphasis, expands and collapses,
// scrolls, opens and ends in-place edits (the next one also as one ends or
// begins), and throws.
//
// The owner knows each record and column by a number of its own, given as
// it allocates it: a record is that record until it is freed, wherever it
// was moved, and the allocator hands a freed record's or column's address
// to the next one, so an address only tells which one lives there now.
// Each insertion has a number too, for a drop: it names the record of its
// drag-over only while that insertion holds it. A model of what the
// container holds checks every record and column a notice or callback
// names, and after every step the container's own walk, counts and
// columns, its edit windows, and that no presentation space is left open.
//
// Every CM_OPENEDIT the owner sends opens on the very record and column it
// asked for (the CN_BEGINEDIT that follows, at once or once the ending
// edit's CN_ENDEDIT or the CN_BEGINEDIT the owner hears has returned, names
// them), or is refused for a reason the model agrees with: what it names is
// not held, not shown or read only, or the owner opened an edit of its own
// as the open one ended.
// CN_BEGINEDIT and CN_ENDEDIT alternate, and an end names what the edit was
// of while that is still held. Every text the owner makes has guard bytes
// after it and a known content: the container may write only the room the
// owner made in CN_REALLOCTEXT for the edit ending, and only while what that
// edit was of is held; every text is checked at each CN_ENDEDIT and after
// every step, a freed one too. The owner's picks favour what the notices,
// edits and removals in progress name: what the container may still hold
// on to.
//
// The seeds are fixed. For a long run before a release, CNR_RANDOM_SCALE=N
// (read by this test only) runs N times the seeds, each N times as long.
#include "winfixture.hpp"

#include <nexa/drag.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <optional>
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
// How often the owner throws as it hears of an edit's end, in percent: an
// edit it opened meanwhile then goes unheard.
constexpr int kThrowAsEditEnds = 10;
// How often what the owner allocates is read only, in percent.
constexpr int kReadOnly = 10;
// A reload inserts more records than the allocator keeps freed blocks at
// hand for, and a rebuild at least as many columns, so that the addresses
// of those freed come back; a rebuild inserts no more than the most.
constexpr size_t kReloadBatch = 25;
constexpr size_t kRebuildColumns = 12;
constexpr size_t kMostColumns = 16;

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

std::string hex(ULONG value)
{
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
  return text;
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

// What an edit data block's id names, and what the text edited lives in.
bool isHeading(ULONG area)
{
  return area == CNRID_LEFTHEADING || area == CNRID_RIGHTHEADING;
}
bool isDatum(ULONG area)
{
  return area == CNRID_LEFTDETAILS || area == CNRID_RIGHTDETAILS;
}
bool needsRecord(ULONG area)
{
  return area != CNRID_TITLE && !isHeading(area);
}
bool needsColumn(ULONG area)
{
  return isHeading(area) || isDatum(area);
}

// The view the window attributes choose, the tree before the others.
ULONG viewOf(ULONG attrs)
{
  if (attrs & CV_TREE)
    return CV_TREE;
  for (ULONG view : {CV_DETAIL, CV_ICON, CV_NAME, CV_TEXT})
    if (attrs & view)
      return view;
  return CV_ICON;
}

// The owner's text buffers, each with guard bytes after it and the content
// the owner knows it holds. A buffer freed is really freed under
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
    for (const auto& [buffer, known] : live)
      std::free(buffer);
    for (const auto& [buffer, known] : kept)
      std::free(buffer);
  }

  // The text in a zero-filled buffer of `bytes` bytes, at least its own;
  // `label` names it in messages.
  char* make(const std::string& text, size_t bytes, std::string label)
  {
    std::string content(std::max(bytes, text.size() + 1), '\0');
    content.replace(0, text.size(), text);
    auto* buffer = static_cast<char*>(std::malloc(content.size() + kGuard));
    std::memcpy(buffer, content.data(), content.size());
    std::memset(buffer + content.size(), kGuardByte, kGuard);
    live.emplace(buffer, Known{std::move(content), std::move(label)});
    return buffer;
  }

  // From now on the buffer holds the text, zeros after it.
  void expect(char* buffer, const std::string& text)
  {
    const auto found = live.find(buffer);
    if (found == live.end())
      return;
    std::string& content = found->second.content;
    std::fill(content.begin(), content.end(), '\0');
    std::copy_n(text.begin(), std::min(text.size(), content.size()), content.begin());
  }

  void release(char* buffer)
  {
    auto freed = live.extract(buffer);
    if (freed.empty())
      return;
    if (kAddressSanitizer) {
      std::free(buffer);
      return;
    }
    // Marked, and still a string for a container that reads it.
    Known& known = freed.mapped();
    std::fill(known.content.begin(), known.content.end() - 1, kMark);
    std::memcpy(buffer, known.content.data(), known.content.size());
    known.label += " (freed)";
    kept.emplace_back(buffer, std::move(known));
  }

  // The first buffer that does not hold what the owner put there, or whose
  // guard bytes changed, told; empty when every one is whole. Freed ones
  // (marked) too when asked.
  std::string changedOne(bool freedToo) const
  {
    for (const auto& [buffer, known] : live)
      if (std::string changed = changeIn(buffer, known); !changed.empty())
        return changed;
    for (size_t i = 0; freedToo && i < kept.size(); ++i)
      if (std::string changed = changeIn(kept[i].first, kept[i].second); !changed.empty())
        return changed;
    return {};
  }

private:
  struct Known {
    std::string content;
    std::string label;
  };
  static constexpr size_t kGuard = 16;
  static constexpr char kGuardByte = '\xA5';
  static constexpr char kMark = '\xDD';

  static std::string changeIn(const char* buffer, const Known& known)
  {
    const size_t bytes = known.content.size();
    const bool inside = std::memcmp(buffer, known.content.data(), bytes) != 0;
    const bool after = std::any_of(buffer + bytes, buffer + bytes + kGuard,
                                   [](char c) { return c != kGuardByte; });
    if (inside)
      return known.label + " holds " + shown(buffer, bytes) + " where it should hold " +
             shown(known.content.data(), bytes) +
             (after ? ", and bytes after it were written" : "");
    if (after)
      return "bytes after " + known.label + " were written (its guard bytes changed)";
    return {};
  }

  // The bytes quoted, the zeros at the end left out.
  static std::string shown(const char* bytes, size_t size)
  {
    while (size > 0 && bytes[size - 1] == '\0')
      --size;
    std::string text = "\"";
    for (size_t i = 0; i < size; ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
        text += static_cast<char>(c);
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        text += escaped;
      }
    }
    return text + "\"";
  }

  std::map<char*, Known> live;
  std::vector<std::pair<char*, Known>> kept;
};

// The owner's own number of a record or column, given as it allocates it
// and never again; records and columns count together, so that their
// names (r12, h7) tell them apart too.
using Id = int;

// A record or column as one insertion held it: its number and that of the
// insertion (0: it was not held). Two are the same record or column
// whichever insertions held them.
struct Insertion {
  Id id = 0;
  int number = 0;
  bool operator==(const Insertion& other) const { return id == other.id; }
};

// A record the owner allocated: where it lives, the insertion that holds
// it (0: none), its texts (its own, then its data texts), whether it is
// read only (the record's word and the container's copy of it agree), and
// its sort key.
struct Record {
  PMINIRECORDCORE at = nullptr;
  int insertion = 0;
  bool freed = false;
  bool readOnly = false;
  int key = 0;
  char* texts[kDataTexts + 1] = {};
};

// A column the owner allocated; `textIndex` is the record text it shows.
struct Column {
  PFIELDINFO at = nullptr;
  int insertion = 0;
  bool freed = false;
  ULONG textIndex = 0;
  char* heading = nullptr;
};

// An edit as the owner knows it: what a CM_OPENEDIT asked for (the area,
// and the record and column there as inserted then; the block names no
// other) and, once it began, its window; as it ends, the text handed
// back, and the room made for it and whether the owner answered TRUE.
struct Edit {
  int number = 0; // of the CM_OPENEDIT, counted by the owner
  ULONG area = 0;
  Insertion record, column;
  HWND window = 0;
  std::string text;
  char* room = nullptr;
  bool roomGiven = false;
};

// A CM_OPENEDIT on its way: the edit begun when it was sent ends first,
// and the owner may hear of that end and open an edit of its own then,
// which is open as the container looks at the request again once the end
// is over (after the last CN_BEGINEDIT in it has returned); then the
// request's own CN_BEGINEDIT may come.
struct Request {
  Edit asked;
  int openAtSend = 0;
  bool endSeen = false;
  bool ownOpen = false;
  bool began = false;
};

// What the owner knows the container holds: every record under its parent
// (0: the top level) in item order, and the columns in order. The owner
// changes it only once the message that made a change has returned.
class Model {
public:
  using Placed = std::pair<Id, Id>; // record, parent

  bool holds(Id record) const { return parentOf.count(record) != 0; }
  bool holdsColumn(Id column) const
  {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
  }
  size_t size() const { return parentOf.size(); }
  Id parent(Id record) const
  {
    const auto found = parentOf.find(record);
    return found == parentOf.end() ? 0 : found->second;
  }

  // As CM_INSERTRECORD places it: first or last under the parent, or
  // after a record (under that one's parent).
  void insert(Id record, Id parent, Id after, bool last)
  {
    if (after)
      parent = parentOf.at(after);
    auto& list = children[parent];
    const auto at =
        after ? std::find(list.begin(), list.end(), after) + 1 : (last ? list.end() : list.begin());
    list.insert(at, record);
    parentOf[record] = parent;
  }

  // Takes a record out with its subtree; answers them, the record first.
  std::vector<Id> remove(Id record)
  {
    auto& siblings = children[parentOf.at(record)];
    siblings.erase(std::find(siblings.begin(), siblings.end(), record));
    std::vector<Id> gone;
    collect(record, gone);
    return gone;
  }

  // Every sibling list sorted as CM_SORTRECORD sorts it, stable.
  void sort(const std::function<bool(Id, Id)>& less)
  {
    for (auto& [parent, list] : children)
      std::stable_sort(list.begin(), list.end(), less);
  }

  // Depth first in item order, as the container's walk goes.
  std::vector<Placed> walk() const
  {
    std::vector<Placed> out;
    walkUnder(0, out);
    return out;
  }
  std::vector<Id> records() const
  {
    std::vector<Id> out;
    for (const auto& [record, parent] : walk())
      out.push_back(record);
    return out;
  }
  const std::vector<Id>& childrenOf(Id parent) { return children[parent]; }

  std::vector<Id> columns;

private:
  void collect(Id record, std::vector<Id>& gone)
  {
    gone.push_back(record);
    const auto list = children[record];
    for (Id child : list)
      collect(child, gone);
    children.erase(record);
    parentOf.erase(record);
  }
  void walkUnder(Id parent, std::vector<Placed>& out) const
  {
    const auto found = children.find(parent);
    if (found == children.end())
      return;
    for (Id child : found->second) {
      out.emplace_back(child, parent);
      walkUnder(child, out);
    }
  }

  std::map<Id, std::vector<Id>> children;
  std::map<Id, Id> parentOf; // every record held
};

// How the owner names a record's text (index 0) or data text in messages.
std::string recordTextLabel(Id record, ULONG index)
{
  return "r" + std::to_string(record) + (index ? "'s datum " + std::to_string(index) : "'s text");
}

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
  void moveRecord()
  {
    if (Id r = pickRecord())
      moveRecord(r);
  }
  void moveColumn()
  {
    if (Id c = pickColumn())
      moveColumn(c);
  }
  void freeTakenOut();
  void reload();
  void insertColumn();
  void takeOutColumn();
  void rebuildColumns();
  void toggleReadOnly();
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
  class Beginning;
  class Asking;
  struct DragSeen {
    const DRAGINFO* info = nullptr;
    bool first = false; // CNRDRAG_FIRSTPOSITION
    Insertion record;   // none: the background
  };

  // ---- The owner's window procedure and callbacks ----
  MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  static MRESULT passiveReply(ULONG msg);
  MRESULT notice(ULONG code, MPARAM mp2);
  MRESULT recordNotice(const char* what, PMINIRECORDCORE record, bool nullAllowed);
  MRESULT helpNotice(PMINIRECORDCORE record);
  MRESULT plainNotice(const char* what);
  MRESULT drawItem(const OWNERITEM& item);
  MRESULT dragNotice(ULONG code, const CNRDRAGINFO& info);
  MRESULT beginEditNotice(const CNREDITDATA& block);
  MRESULT reallocTextNotice(const CNREDITDATA& block);
  MRESULT endEditNotice(const CNREDITDATA& block);
  static BOOL filterCallback(PMINIRECORDCORE record, void* storage);
  static SHORT compareCallback(PMINIRECORDCORE a, PMINIRECORDCORE b, void* storage);
  void react(int percentToAct, int percentToThrow = kThrow);

  // ---- Checks of what a notice or callback names ----
  bool expectRecord(const void* record, const std::string& what, bool nullAllowed);
  bool expectColumn(const void* column, const std::string& what, bool nullAllowed);
  bool expectNamed(const void* named, Id id, bool held, const std::string& name,
                   const std::string& what, bool nullAllowed);
  void checkDrawItem(LONG part, const CNRDRAWITEMINFO& drawn);
  void checkDragNotice(ULONG code, const CNRDRAGINFO& info);
  void checkDrop(const CNRDRAGINFO& info);

  // ---- Edits ----
  Edit asked(ULONG area, Id record, Id column);
  void opened(const Request& request);
  void refused(const Request& request);
  std::string whyRefused(const Request& request, ULONG& error);
  std::string notShown(const Edit& edit);
  std::string readOnlyPart(const Edit& edit) const;
  bool laidOut(Id record);
  bool beginEdit(const CNREDITDATA& block);
  bool sameAsAsked(const CNREDITDATA& block, Edit& edit);
  bool startEnding(const char* what, bool endNotice);
  bool checkEndBlock(const CNREDITDATA& block, const Edit& edit, bool endNotice);
  bool holdsEdited(const Edit& edit) const;
  PSZ* slotOf(const Edit& edit) const;
  char*& ownerText(const Edit& edit);
  std::string textLabel(const Edit& edit) const;
  void makeRoom(Edit& edit, PSZ* slot, ULONG bytes);
  void actOnEnd(const Edit& edit, int percentToChange);
  void changeWhatIsEdited(const Edit& edit);
  void helpInEndingEdit(const Edit& edit);
  void checkTexts(const std::string& when, bool freedToo);

  // ---- Checks after every step ----
  void checkAfterStep();
  void checkWalk();
  void checkHiddenUnselected();
  void checkInfo();
  void checkColumns();
  void checkSpaces();
  void checkEditWindows();

  // ---- Records, columns and texts ----
  Id allocRecord();
  void insertRecord(Id record);
  MRESULT sendRemoval(ULONG msg, void* list, size_t count, bool free);
  void removeRecords(const std::vector<Id>& ids, bool free);
  void moveRecord(Id record);
  bool inSubtreeOf(const Insertion& record, const std::vector<Insertion>& named) const;
  void recordsGone(const std::vector<Id>& gone, bool freed);
  void forgetRecord(Id record);
  Id allocColumn();
  void insertColumnAt(Id column);
  void removeColumns(const std::vector<Id>& ids, bool free);
  void moveColumn(Id column);
  void forgetColumn(Id column);
  std::vector<HWND> editWindows() const;

  // ---- Identities and names ----
  Id recordIdAt(const void* p) const;
  Id columnIdAt(const void* p) const;
  Insertion recordNamed(const void* p) const;
  Insertion columnNamed(const void* p) const;
  bool held(const Insertion& record) const;
  bool heldColumn(const Insertion& column) const;
  bool stillInserted(const Insertion& record) const;
  std::string recordName(Id id) const;
  std::string columnName(Id id) const;
  std::string insertionName(const Insertion& what, bool column) const;
  std::string describe(const Edit& edit) const;

  // ---- Choices ----
  bool percent(int p) { return static_cast<int>(random() % 100) < p; }
  size_t below(size_t n) { return n ? random() % n : 0; }
  Id pickRecord();
  Id pickColumn();
  std::vector<Id> hotIds() const;
  Id recordToAsk();
  Id columnToAsk();
  std::vector<Id> victims();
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

  const unsigned seed;
  std::mt19937 random;
  HWND owner = 0, cnr = 0;
  Model model;
  std::map<Id, Record> records;
  std::map<Id, Column> columns;
  std::map<const void*, Id> recordAt, columnAt; // who lives at an address now
  std::vector<Id> out;                          // taken out, not freed
  std::vector<Id> outColumns;
  char* title = nullptr;
  ULONG attrs = 0; // the window attributes set last
  TextBuffers texts;
  int made = 0;
  int insertions = 0;

  // The edits: the one begun and not ended, the one opened as another
  // ends and not begun yet, the one whose end the owner hears of now, and
  // the CM_OPENEDITs on their way, innermost last.
  std::optional<Edit> begun, pending, ending;
  std::vector<Request*> requests;
  int editsAsked = 0;
  bool helpAsked = false; // F1 sent to an ending edit's window

  int step = 0;
  int depth = 0;                    // notices and callbacks in progress
  int beginsHeard = 0;              // CN_BEGINEDITs in progress
  std::vector<std::string> trail;   // what the owner is doing, for messages
  std::vector<std::string> history; // what it did in the step
  std::vector<Id> hot;              // what notices, edits and removals in progress name
  int actionsLeft = 0, throwsLeft = 0;
  bool quiet = false;  // setting up or tearing down: checks only
  bool failed = false; // a check failed: the owner does nothing more
  int emphasisSets = 0;  // CM_SETRECORDEMPHASIS sent by the owner
  int setsAtCallback = 0; // the count as the last filter callback returned
  std::set<std::string> noted;
  DragSeen drag;
  DragSeen dropExpected;
  ULONG spaces = 0;
  ULONG recordsBefore = 0, columnsBefore = 0;
};

const Action kActions[] = {
    {"insert fresh records", 8, 5, &RandomOwner::insertFresh},
    {"insert a record again", 3, 3, &RandomOwner::insertAgain},
    {"take records out", 3, 3, &RandomOwner::takeOut},
    {"move a record", 2, 4, &RandomOwner::moveRecord},
    {"move a column", 1, 2, &RandomOwner::moveColumn},
    {"free records", 5, 5, &RandomOwner::freeRecords},
    {"free records taken out", 1, 0, &RandomOwner::freeTakenOut},
    {"reload", 1, 3, &RandomOwner::reload},
    {"insert a column", 2, 1, &RandomOwner::insertColumn},
    {"take a column out", 1, 2, &RandomOwner::takeOutColumn},
    {"rebuild the columns", 1, 2, &RandomOwner::rebuildColumns},
    {"make read only or writable", 2, 2, &RandomOwner::toggleReadOnly},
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
  Nest(RandomOwner& o, std::string what, const std::vector<Id>& named, bool notice)
      : o(o), hotBefore(o.hot.size()), notice(notice)
  {
    o.trail.push_back(std::move(what));
    for (Id id : named)
      if (id)
        o.hot.push_back(id);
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

// While the owner hears of an edit's end. The end is over once CN_ENDEDIT
// returns; an exception out of CN_REALLOCTEXT or CN_ENDEDIT ends it there
// (no CN_ENDEDIT follows) and drops, unheard, the edit the owner opened
// meanwhile.
class RandomOwner::Ending {
public:
  Ending(RandomOwner& o, bool endNotice) : o(o), endNotice(endNotice) {}
  Ending(const Ending&) = delete;
  Ending& operator=(const Ending&) = delete;
  ~Ending()
  {
    const bool threw = std::uncaught_exceptions() > exceptions;
    if (threw)
      o.pending.reset();
    if (threw || endNotice)
      o.ending.reset();
  }

private:
  RandomOwner& o;
  const bool endNotice;
  const int exceptions = std::uncaught_exceptions();
};

// While a CM_OPENEDIT is on its way.
class RandomOwner::Asking {
public:
  Asking(RandomOwner& o, Request& request) : o(o) { o.requests.push_back(&request); }
  Asking(const Asking&) = delete;
  Asking& operator=(const Asking&) = delete;
  ~Asking() { o.requests.pop_back(); }

private:
  RandomOwner& o;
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
  title = texts.make("title", 0, "the title");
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
    std::vector<PMINIRECORDCORE> outRecords;
    for (Id r : out)
      outRecords.push_back(records.at(r).at);
    if (!outRecords.empty())
      WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(outRecords.data()),
                 outRecords.size());
    for (Id r : out)
      forgetRecord(r);
    std::vector<PFIELDINFO> outFields;
    for (Id c : outColumns)
      outFields.push_back(columns.at(c).at);
    if (!outFields.empty())
      WinSendMsg(cnr, CM_FREEDETAILFIELDINFO, reinterpret_cast<MPARAM>(outFields.data()),
                 outFields.size());
    for (Id c : outColumns)
      forgetColumn(c);
  } catch (const OwnerThrew&) {
    fail("the owner threw while tearing down");
  }
  Probe::on(owner, nullptr);
  WinDestroyWindow(cnr);
  WinDestroyWindow(owner);
  nexa::sim::pumpMessages();
  if (!failed) {
    checkTexts("after tearing down", true);
    EXPECT_EQ(nexa::sim::liveContainerRecordCount(), recordsBefore)
        << "seed " << seed << ": records left";
    EXPECT_EQ(nexa::sim::liveContainerFieldCount(), columnsBefore)
        << "seed " << seed << ": columns left";
  }
  // Texts of records and columns a failure left behind go with the buffers.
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

// ---- Identities and names -------------------------------------------------------

Id RandomOwner::recordIdAt(const void* p) const
{
  const auto found = recordAt.find(p);
  return found == recordAt.end() ? 0 : found->second;
}

Id RandomOwner::columnIdAt(const void* p) const
{
  const auto found = columnAt.find(p);
  return found == columnAt.end() ? 0 : found->second;
}

// The record living at an address, as inserted now.
Insertion RandomOwner::recordNamed(const void* p) const
{
  const Id id = recordIdAt(p);
  return {id, id ? records.at(id).insertion : 0};
}

Insertion RandomOwner::columnNamed(const void* p) const
{
  const Id id = columnIdAt(p);
  return {id, id ? columns.at(id).insertion : 0};
}

// Whether the container holds that record (column) still, by whichever
// insertion.
bool RandomOwner::held(const Insertion& record) const
{
  return record.id && records.at(record.id).insertion;
}

bool RandomOwner::heldColumn(const Insertion& column) const
{
  return column.id && columns.at(column.id).insertion;
}

// Whether that very insertion of the record holds it still.
bool RandomOwner::stillInserted(const Insertion& record) const
{
  return record.id && record.number && records.at(record.id).insertion == record.number;
}

std::string RandomOwner::recordName(Id id) const
{
  if (!id)
    return "an unknown address";
  const Record& r = records.at(id);
  return "r" + std::to_string(id) + (r.freed ? " (freed)" : r.insertion ? "" : " (taken out)");
}

std::string RandomOwner::columnName(Id id) const
{
  if (!id)
    return "an unknown address";
  const Column& c = columns.at(id);
  return "h" + std::to_string(id) + (c.freed ? " (freed)" : c.insertion ? "" : " (taken out)");
}

// r12#5: r12 as its fifth insertion counted by the owner held it; with a
// note when it is held no more (by any insertion).
std::string RandomOwner::insertionName(const Insertion& what, bool column) const
{
  if (!what.id)
    return "an unknown address";
  std::string name = (column ? "h" : "r") + std::to_string(what.id);
  if (!what.number)
    return name + " (not held)";
  name += "#" + std::to_string(what.number);
  const bool now = column ? heldColumn(what) : held(what);
  return now ? name : name + " (taken out since)";
}

std::string RandomOwner::describe(const Edit& edit) const
{
  if (edit.area == CNRID_TITLE)
    return "the title";
  if (isHeading(edit.area))
    return insertionName(edit.column, true) + "'s heading";
  if (isDatum(edit.area))
    return insertionName(edit.record, false) + "'s datum under " + insertionName(edit.column, true);
  return insertionName(edit.record, false) + "'s text";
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
    return helpNotice(reinterpret_cast<PMINIRECORDCORE>(mp2));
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
void RandomOwner::react(int percentToAct, int percentToThrow)
{
  if (quiet || failed)
    return;
  if (depth <= kMaxDepth && actionsLeft > 0 && percent(percentToAct)) {
    --actionsLeft;
    perform(pickAction(true));
  }
  if (!failed && throwsLeft > 0 && percent(percentToThrow)) {
    --throwsLeft;
    history.push_back(trailText() + " > throw");
    throw OwnerThrew{};
  }
}

MRESULT RandomOwner::recordNotice(const char* what, PMINIRECORDCORE record, bool nullAllowed)
{
  Nest nest(*this, what, {recordIdAt(record)}, true);
  expectRecord(record, what, nullAllowed);
  react(kActInNotice);
  return 0;
}

// F1 in an edit whose end the owner hears of names no record: the record
// may be gone.
MRESULT RandomOwner::helpNotice(PMINIRECORDCORE record)
{
  if (!helpAsked)
    return recordNotice("CN_HELP", record, true);
  helpAsked = false;
  if (record)
    noteOnce("help", "F1 in an ending edit's window names " + recordName(recordIdAt(record)) +
                         " in CN_HELP");
  return recordNotice("CN_HELP", nullptr, true);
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
  Nest nest(*this, drew ? "WM_DRAWITEM (drawn)" : "WM_DRAWITEM",
            {recordIdAt(drawn.pRecord), columnIdAt(drawn.pFieldInfo)}, true);
  checkDrawItem(item.idItem, drawn);
  react(kActInPaint);
  return drew;
}

MRESULT RandomOwner::dragNotice(ULONG code, const CNRDRAGINFO& info)
{
  const bool first = info.pRecord == CNRDRAG_FIRSTPOSITION;
  Nest nest(*this, dragNoticeName(code), {first ? 0 : recordIdAt(info.pRecord)}, true);
  checkDragNotice(code, info);
  const bool over = code == CN_DRAGOVER || code == CN_DRAGAFTER;
  if (over)
    drag = {info.pDragInfo, first, first ? Insertion{} : recordNamed(info.pRecord)};
  react(kActInNotice);
  return over ? MRFROMDRAGOVER(DOR_DROP, DO_MOVE) : 0;
}

// While the owner hears of an edit's begin. An edit it opens meanwhile
// begins once this notice is over; an exception out of it drops that edit,
// unheard.
class RandomOwner::Beginning {
public:
  explicit Beginning(RandomOwner& o) : o(o) { ++o.beginsHeard; }
  Beginning(const Beginning&) = delete;
  Beginning& operator=(const Beginning&) = delete;
  ~Beginning()
  {
    --o.beginsHeard;
    if (std::uncaught_exceptions() > exceptions)
      o.pending.reset();
  }

private:
  RandomOwner& o;
  const int exceptions = std::uncaught_exceptions();
};

MRESULT RandomOwner::beginEditNotice(const CNREDITDATA& block)
{
  Nest nest(*this, "CN_BEGINEDIT", {recordIdAt(block.pRecord), columnIdAt(block.pFieldInfo)}, true);
  const Beginning beginning(*this);
  if (!beginEdit(block))
    return 0;
  // The user types a new text, so that the edit's end hands it over.
  WinSetWindowText(begun->window, ("e" + std::to_string(++made)).c_str());
  react(kActInNotice);
  // A CM_OPENEDIT whose open edit ended looks at its request again once
  // this returns: an edit begun then is the owner's own.
  for (Request* request : requests)
    if (request->endSeen && !request->began)
      request->ownOpen = begun.has_value();
  return 0;
}

// As a real owner: room for exactly cbText bytes at *ppszText, the old
// text freed, TRUE (at times FALSE); then, as in CN_ENDEDIT, it may open
// its next edit and change what was edited.
MRESULT RandomOwner::reallocTextNotice(const CNREDITDATA& block)
{
  Nest nest(*this, "CN_REALLOCTEXT", {recordIdAt(block.pRecord), columnIdAt(block.pFieldInfo)},
            true);
  if (!startEnding("CN_REALLOCTEXT", false))
    return FALSE;
  Ending end(*this, false);
  Edit& edit = *ending;
  if (!checkEndBlock(block, edit, false))
    return FALSE;
  const LONG length = WinQueryWindowTextLength(edit.window);
  edit.text.assign(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
  edit.text.resize(static_cast<size_t>(
      WinQueryWindowText(edit.window, static_cast<LONG>(edit.text.size()), edit.text.data())));
  if (block.cbText != edit.text.size() + 1) {
    fail("CN_REALLOCTEXT asks for " + std::to_string(block.cbText) +
         " bytes; the edit window holds " + std::to_string(edit.text.size()) + " characters");
    return FALSE;
  }
  const bool room = quiet || percent(80);
  if (room)
    makeRoom(edit, block.ppszText, block.cbText);
  actOnEnd(edit, 40);
  react(kActInNotice, kThrowAsEditEnds);
  if (ending)
    ending->roomGiven = room;
  return room;
}

MRESULT RandomOwner::endEditNotice(const CNREDITDATA& block)
{
  Nest nest(*this, "CN_ENDEDIT", {recordIdAt(block.pRecord), columnIdAt(block.pFieldInfo)}, true);
  if (!startEnding("CN_ENDEDIT", true))
    return 0;
  Ending end(*this, true);
  const Edit& edit = *ending;
  // The text went into the room made for it, while what the edit was of is
  // held; no other text changed.
  if (edit.roomGiven && holdsEdited(edit) && ownerText(edit) == edit.room)
    texts.expect(edit.room, edit.text);
  checkTexts("at the CN_ENDEDIT of " + describe(edit), false);
  if (failed || !checkEndBlock(block, edit, true))
    return 0;
  actOnEnd(edit, 20);
  react(kActInNotice, kThrowAsEditEnds);
  return 0;
}

BOOL RandomOwner::filterCallback(PMINIRECORDCORE record, void* storage)
{
  auto& o = *static_cast<RandomOwner*>(storage);
  if (o.failed)
    return TRUE;
  Nest nest(o, "filter callback", {o.recordIdAt(record)}, true);
  o.expectRecord(record, "the filter callback", false);
  const bool shown = o.percent(85);
  o.react(kActInCallback);
  o.setsAtCallback = o.emphasisSets;
  return shown;
}

SHORT RandomOwner::compareCallback(PMINIRECORDCORE a, PMINIRECORDCORE b, void* storage)
{
  auto& o = *static_cast<RandomOwner*>(storage);
  if (o.failed)
    return 0;
  Nest nest(o, "sort callback", {o.recordIdAt(a), o.recordIdAt(b)}, true);
  if (!o.expectRecord(a, "the sort callback", false) ||
      !o.expectRecord(b, "the sort callback", false))
    return 0;
  const int ka = o.records.at(o.recordIdAt(a)).key, kb = o.records.at(o.recordIdAt(b)).key;
  o.react(kActInCallback);
  return static_cast<SHORT>(ka < kb ? -1 : ka > kb ? 1 : 0);
}

// ---- Checks of what a notice or callback names -----------------------------------

bool RandomOwner::expectRecord(const void* record, const std::string& what, bool nullAllowed)
{
  const Id id = recordIdAt(record);
  return expectNamed(record, id, id && model.holds(id), "record " + recordName(id), what,
                     nullAllowed);
}

bool RandomOwner::expectColumn(const void* column, const std::string& what, bool nullAllowed)
{
  const Id id = columnIdAt(column);
  return expectNamed(column, id, id && model.holdsColumn(id), "column " + columnName(id), what,
                     nullAllowed);
}

// Whether what a notice names is held, or null where it may be.
bool RandomOwner::expectNamed(const void* named, Id id, bool held, const std::string& name,
                              const std::string& what, bool nullAllowed)
{
  if (!named) {
    if (!nullAllowed)
      fail(what + " names none where it must name one");
    return nullAllowed;
  }
  if (!held)
    fail(what + " names " + name + (id ? ", which the container does not hold" : ""));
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
// record was taken out since, even when it is back elsewhere (or its
// address is another's now): the drop is where the drag-over was.
void RandomOwner::checkDrop(const CNRDRAGINFO& info)
{
  if (!info.pRecord)
    return;
  const bool first = info.pRecord == CNRDRAG_FIRSTPOSITION;
  const Id named = first ? 0 : recordIdAt(info.pRecord);
  const std::string name = first ? "the first position" : recordName(named);
  if (info.pDragInfo != dropExpected.info || first != dropExpected.first ||
      (!first && (!named || named != dropExpected.record.id)))
    fail("CN_DROP names " + name + ", where its drag's last drag-over was not");
  else if (!first && !stillInserted(dropExpected.record))
    fail("CN_DROP names " + insertionName(dropExpected.record, false) +
         ", taken out after the drag-over");
}

// ---- Edits: what is asked, opened or refused ------------------------------------------

// An edit of the area, the record and the column (0: none) as inserted
// now: what the request's block names.
Edit RandomOwner::asked(ULONG area, Id record, Id column)
{
  Edit edit;
  edit.number = ++editsAsked;
  edit.area = area;
  edit.record = {record, record ? records.at(record).insertion : 0};
  edit.column = {column, column ? columns.at(column).insertion : 0};
  return edit;
}

// CM_OPENEDIT answered TRUE: its CN_BEGINEDIT came and was checked, and an
// edit is open (the owner may have ended it as it began and opened
// another), or it was asked for as another edit ends, or as the owner
// hears one begin, and begins once that end or that begin is over.
void RandomOwner::opened(const Request& request)
{
  const std::string what = "CM_OPENEDIT of " + describe(request.asked);
  if (request.began) {
    if (!begun && !pending)
      fail(what + " answered TRUE, though it ended as it began and no edit is open");
    return;
  }
  if (!ending && beginsHeard == 0)
    return fail(what + " answered TRUE, and no CN_BEGINEDIT came");
  ULONG error = 0;
  if (const std::string why = whyRefused(request, error); !why.empty())
    return fail(what + " opened as an edit ended, though " + why);
  pending = request.asked; // one opened before it ended unheard
}

// CM_OPENEDIT answered 0: the model must find why, and the same error.
void RandomOwner::refused(const Request& request)
{
  const ULONG error = lastError();
  ULONG expected = PMERR_INVALID_PARAMETER;
  // One that began was opened (its begin was checked): it can only have
  // ended as the owner heard it begin, or as its window took the focus,
  // whatever the owner changed since.
  const std::string why = !request.began          ? whyRefused(request, expected)
                          : begun || pending       ? std::string()
                                                   : "it ended as it began, and no edit is open";
  const std::string what =
      "CM_OPENEDIT of " + describe(request.asked) + " was refused (error " + hex(error) + ")";
  if (why.empty())
    noteOnce("refused", what + ", where the model expects it to open");
  else if (error != expected)
    noteOnce("refusal error", what + "; the model expects " + hex(expected) + " since " + why);
}

// Why the container refuses what the request asks for, by what the owner
// knows now (a refusal sends no notice after the container last looked at
// the block): empty when it opens it. `error` gets the error that tells why.
std::string RandomOwner::whyRefused(const Request& request, ULONG& error)
{
  const Edit& edit = request.asked;
  error = PMERR_INVALID_PARAMETER;
  if (needsRecord(edit.area) && !held(edit.record))
    return edit.record.id ? insertionName(edit.record, false) + " is not held"
                          : "no record is named";
  if (needsColumn(edit.area) && !heldColumn(edit.column))
    return edit.column.id ? insertionName(edit.column, true) + " is not held"
                          : "no column is named";
  if (std::string hidden = notShown(edit); !hidden.empty())
    return hidden;
  error = PMERR_TEXT_READONLY;
  if (std::string locked = readOnlyPart(edit); !locked.empty())
    return locked;
  error = PMERR_INVALID_PARAMETER;
  // Its own begins once the CN_BEGINEDIT the owner hears is over.
  if (request.ownOpen || (request.endSeen && pending))
    return "the owner opened an edit of its own as the edit before ended";
  return {};
}

// Why the area is not shown, or empty. Whether a record is laid out as an
// item the owner asks the container.
std::string RandomOwner::notShown(const Edit& edit)
{
  const ULONG view = viewOf(attrs);
  if (edit.area == CNRID_TITLE)
    return attrs & CA_CONTAINERTITLE ? "" : "the title is not shown";
  if (isHeading(edit.area))
    return view == CV_DETAIL && (attrs & CA_DETAILSVIEWTITLES) ? "" : "no headings are shown";
  if (isDatum(edit.area) && view != CV_DETAIL)
    return "data show in the details view only";
  if (!isDatum(edit.area) && view == CV_DETAIL)
    return "the details view shows no record's own text";
  return laidOut(edit.record.id) ? "" : recordName(edit.record.id) + " is not laid out";
}

std::string RandomOwner::readOnlyPart(const Edit& edit) const
{
  if (edit.area == CNRID_TITLE)
    return attrs & CA_TITLEREADONLY ? "the title is read only" : "";
  const PFIELDINFO field = needsColumn(edit.area) ? columns.at(edit.column.id).at : nullptr;
  if (isHeading(edit.area))
    return field->flTitle & CFA_FITITLEREADONLY
               ? columnName(edit.column.id) + "'s heading is read only"
               : "";
  if (isDatum(edit.area) && (field->flData & CFA_FIREADONLY))
    return columnName(edit.column.id) + "'s data are read only";
  return records.at(edit.record.id).readOnly ? recordName(edit.record.id) + " is read only" : "";
}

// CM_QUERYRECORDRECT answers no rectangle for a record not laid out; the
// text of an item has a line's height even when it is empty.
bool RandomOwner::laidOut(Id record)
{
  RECTL r{};
  QUERYRECORDRECT query{sizeof query, records.at(record).at, FALSE, CMA_TEXT};
  WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&r),
             reinterpret_cast<MPARAM>(&query));
  return r.yTop > r.yBottom;
}

// ---- Edits: begin and end -----------------------------------------------------------

// Which edit begins: the one opened as another ended, else the one the
// innermost CM_OPENEDIT on its way opens now. It begins alone, with the
// only edit window, on what was asked for.
bool RandomOwner::beginEdit(const CNREDITDATA& block)
{
  if (begun || ending) {
    fail("CN_BEGINEDIT while " + describe(begun ? *begun : *ending) +
         (begun ? " has begun and not ended" : " ends"));
    return false;
  }
  const auto windows = editWindows();
  if (windows.size() != 1) {
    fail("CN_BEGINEDIT with " + std::to_string(windows.size()) + " edit windows open");
    return false;
  }
  Edit edit;
  if (pending) {
    edit = *pending;
    pending.reset();
    if (!holdsEdited(edit)) {
      fail("CN_BEGINEDIT of " + describe(edit) + ", opened as an edit ended and taken out since");
      return false;
    }
    if (!sameAsAsked(block, edit))
      return false;
  } else if (!requests.empty() && !requests.back()->began) {
    Request& request = *requests.back();
    request.began = true;
    edit = request.asked;
    ULONG error = 0;
    const std::string why = whyRefused(request, error);
    if (!sameAsAsked(block, edit))
      return false;
    const bool asAsked = edit.record == request.asked.record && edit.column == request.asked.column;
    if (asAsked && !why.empty()) {
      fail("CM_OPENEDIT of " + describe(edit) + " opened, though " + why);
      return false;
    }
  } else {
    fail("CN_BEGINEDIT of no edit the owner opened");
    return false;
  }
  if (edit.area == CNRID_TITLE ? !block.ppszText || *block.ppszText != title
                               : block.ppszText != slotOf(edit)) {
    fail("CN_BEGINEDIT of " + describe(edit) + " points at another text word than its own");
    return false;
  }
  edit.window = windows.front();
  begun = edit;
  return true;
}

// The block names what the edit was asked for, those very insertions. An
// edit opened on another insertion held is told once; the owner goes on
// with what the container opened.
bool RandomOwner::sameAsAsked(const CNREDITDATA& block, Edit& edit)
{
  const Insertion record = needsRecord(edit.area) ? recordNamed(block.pRecord) : Insertion{};
  const Insertion column = needsColumn(edit.area) ? columnNamed(block.pFieldInfo) : Insertion{};
  const bool others =
      (!needsRecord(edit.area) && block.pRecord) || (!needsColumn(edit.area) && block.pFieldInfo);
  if (block.id == edit.area && !others && (!needsRecord(edit.area) || record == edit.record) &&
      (!needsColumn(edit.area) || column == edit.column))
    return true;
  Edit opened = edit;
  opened.area = block.id;
  opened.record = record;
  opened.column = column;
  const std::string what = "CM_OPENEDIT of " + describe(edit) + " opened on " + describe(opened) +
                           ", not what it asked for";
  if (others || block.id != edit.area || (needsRecord(edit.area) && !held(record)) ||
      (needsColumn(edit.area) && !heldColumn(column))) {
    fail(what);
    return false;
  }
  noteOnce("opened on another", what);
  edit = opened;
  return true;
}

// The begun edit ends from its first end notice on; a CM_OPENEDIT that
// ended it hears that it did.
bool RandomOwner::startEnding(const char* what, bool endNotice)
{
  if (ending) {
    if (endNotice)
      return true; // after CN_REALLOCTEXT
    fail(std::string(what) + " while " + describe(*ending) + " ends");
    return false;
  }
  if (!begun) {
    fail(std::string(what) + " of no edit begun");
    return false;
  }
  ending = std::move(begun);
  begun.reset();
  for (Request* request : requests)
    if (request->openAtSend == ending->number)
      request->endSeen = true;
  return true;
}

// What CN_REALLOCTEXT and CN_ENDEDIT name: the edit's area, its record and
// column while those insertions are held, else none, and the word of the
// text edited, none once either went. CN_REALLOCTEXT comes before the owner
// could take them out.
bool RandomOwner::checkEndBlock(const CNREDITDATA& block, const Edit& edit, bool endNotice)
{
  const bool recordHeld = needsRecord(edit.area) && held(edit.record);
  const bool columnHeld = needsColumn(edit.area) && heldColumn(edit.column);
  const bool whole = holdsEdited(edit);
  const std::string of = (endNotice ? "CN_ENDEDIT of " : "CN_REALLOCTEXT of ") + describe(edit);
  auto named = [](const void* p, const std::string& name) { return p ? name : "none"; };
  if (!whole && !endNotice)
    fail(of + " comes after what it edits was taken out");
  else if (block.id != edit.area)
    fail(of + " names area " + hex(block.id));
  else if (recordHeld ? recordNamed(block.pRecord) != edit.record : block.pRecord != nullptr)
    fail(of + " names record " + named(block.pRecord, recordName(recordIdAt(block.pRecord))));
  else if (columnHeld ? columnNamed(block.pFieldInfo) != edit.column : block.pFieldInfo != nullptr)
    fail(of + " names column " + named(block.pFieldInfo, columnName(columnIdAt(block.pFieldInfo))));
  else if (!whole && block.ppszText)
    fail(of + " names a text word, though what it edited was taken out");
  else if (whole && (edit.area == CNRID_TITLE ? !block.ppszText || *block.ppszText != title
                                              : block.ppszText != slotOf(edit)))
    fail(of + " points at another text word than the one of what it edits");
  return !failed;
}

// Whether the container still holds the insertions of record and column
// the edit's text lives in.
bool RandomOwner::holdsEdited(const Edit& edit) const
{
  return (!needsRecord(edit.area) || held(edit.record)) &&
         (!needsColumn(edit.area) || heldColumn(edit.column));
}

// The word of the text edited, by the owner's own reckoning (not the
// title's: the container keeps its own copy of that pointer).
PSZ* RandomOwner::slotOf(const Edit& edit) const
{
  if (isHeading(edit.area))
    return headingSlot(columns.at(edit.column.id).at);
  const ULONG index = isDatum(edit.area) ? columns.at(edit.column.id).textIndex : 0;
  return textSlot(records.at(edit.record.id).at, textOffset(index));
}

// The owner's own note of the text edited.
char*& RandomOwner::ownerText(const Edit& edit)
{
  if (edit.area == CNRID_TITLE)
    return title;
  if (isHeading(edit.area))
    return columns.at(edit.column.id).heading;
  const ULONG index = isDatum(edit.area) ? columns.at(edit.column.id).textIndex : 0;
  return records.at(edit.record.id).texts[index];
}

std::string RandomOwner::textLabel(const Edit& edit) const
{
  if (edit.area == CNRID_TITLE)
    return "the title";
  if (isHeading(edit.area))
    return "h" + std::to_string(edit.column.id) + "'s heading";
  return recordTextLabel(edit.record.id,
                         isDatum(edit.area) ? columns.at(edit.column.id).textIndex : 0);
}

// Room for `bytes` bytes where the word points; the old text is freed.
void RandomOwner::makeRoom(Edit& edit, PSZ* slot, ULONG bytes)
{
  char*& known = ownerText(edit);
  if (*slot != known)
    return fail("a text word holds a text the owner did not put there");
  char* old = known;
  known = *slot = texts.make("", bytes, textLabel(edit));
  texts.release(old);
  edit.room = known;
}

// What the owner may do as it hears of an edit's end, besides what it does
// in any notice: open its next edit, change what the edit was of, press F1
// in the edit's window.
void RandomOwner::actOnEnd(const Edit& edit, int percentToChange)
{
  if (quiet || failed)
    return;
  if (percent(25)) {
    Nest nest(*this, "open the next edit", {}, false);
    history.push_back(trailText());
    openEdit();
  }
  if (percent(percentToChange))
    changeWhatIsEdited(edit);
  if (percent(5))
    helpInEndingEdit(edit);
}

// As the owner hears of an edit's end: takes out (mostly frees) or moves
// what it was of or another record or column, frees every record and
// inserts a fresh batch, or frees every column and inserts as many anew.
void RandomOwner::changeWhatIsEdited(const Edit& edit)
{
  Nest nest(*this, "change what is edited", {}, false);
  history.push_back(trailText());
  const size_t what = below(10);
  if (what < 3)
    return reload();
  if (what < (needsColumn(edit.area) ? 7u : 5u))
    return rebuildColumns();
  // Mostly freed; at times moved, as a list kept in order moves the record
  // renamed.
  const bool move = percent(30), free = !move && percent(70);
  const Id record = held(edit.record) && percent(50) ? edit.record.id : pickRecord();
  const Id column = heldColumn(edit.column) && percent(50) ? edit.column.id : pickColumn();
  if (column && (!record || percent(50)))
    move ? moveColumn(column) : removeColumns({column}, free);
  else if (record)
    move ? moveRecord(record) : removeRecords({record}, free);
}

// F1 in the window of an edit whose end the owner hears of.
void RandomOwner::helpInEndingEdit(const Edit& edit)
{
  if (!WinIsWindow(0, edit.window))
    return fail("the window of " + describe(edit) + " went before its end notices");
  helpAsked = true;
  WinSendMsg(edit.window, WM_CHAR, KC_VIRTUALKEY, MPARAM{VK_F1} << 16);
  helpAsked = false;
}

// Every text holds what the owner knows it holds: the container wrote none
// but the room made for the edit ending (a freed one keeps its mark).
void RandomOwner::checkTexts(const std::string& when, bool freedToo)
{
  if (std::string changed = texts.changedOne(freedToo); !changed.empty())
    fail("texts checked " + when + ": " + changed);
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
  checkTexts("after the step", true);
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
      return fail("CM_QUERYRECORD answers a parent other than the walk's for " +
                  recordName(recordIdAt(r)));
    walked.emplace_back(recordIdAt(r), recordIdAt(parents.back()));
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
  auto text = [this](const std::vector<Model::Placed>& placed) {
    std::string list;
    for (const auto& [r, parent] : placed)
      list += " " + recordName(r) + (parent ? "<" + recordName(parent) : "");
    return list;
  };
  fail("the container's walk finds" + text(walked) + "; the owner knows it holds" + text(expected));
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
  std::vector<Id> walked;
  for (auto f =
           reinterpret_cast<PFIELDINFO>(WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, 0, CMA_FIRST));
       f && walked.size() <= model.columns.size() + 4;
       f = reinterpret_cast<PFIELDINFO>(
           WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), CMA_NEXT)))
    walked.push_back(columnIdAt(f));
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

// Between steps no edit ends or waits to begin, and the one begun edits
// what is held; one edit window at most, the begun edit's, and one exactly
// while an edit has begun and not ended.
void RandomOwner::checkEditWindows()
{
  if (ending || pending)
    return fail(describe(ending ? *ending : *pending) +
                (ending ? " is still ending" : " still waits to begin") + " after the step");
  if (begun && !holdsEdited(*begun))
    return fail(describe(*begun) + " has begun and not ended, though what it edits was taken out");
  const auto open = editWindows();
  if (open.size() > 1)
    noteOnce("edits", std::to_string(open.size()) + " edit windows open at once");
  else if (open.size() != (begun ? 1u : 0u))
    noteOnce("edit ends", (begun ? describe(*begun) + " has begun and not ended, and "
                                 : "no edit has begun, and ") +
                              std::to_string(open.size()) + " edit window(s) are open");
  else if (begun && open.front() != begun->window)
    noteOnce("edit window", "the edit window open is not that of " + describe(*begun));
}

// ---- Records, columns and texts ------------------------------------------------------

Id RandomOwner::allocRecord()
{
  auto* r = reinterpret_cast<PMINIRECORDCORE>(
      WinSendMsg(cnr, CM_ALLOCRECORD, kDataTexts * sizeof(PSZ), 1));
  if (!r) {
    fail("CM_ALLOCRECORD failed");
    return 0;
  }
  const Id id = ++made;
  Record& record = records[id];
  record.at = r;
  const std::string name = "r" + std::to_string(id);
  for (ULONG i = 0; i <= kDataTexts; ++i) {
    record.texts[i] =
        texts.make(i ? name + "." + std::to_string(i) : name, 0, recordTextLabel(id, i));
    *textSlot(r, textOffset(i)) = record.texts[i];
  }
  record.key = static_cast<int>(below(8));
  if (percent(kReadOnly)) {
    record.readOnly = true;
    r->flRecordAttr |= CRA_RECORDREADONLY;
  }
  recordAt[r] = id;
  return id;
}

// Inserts a record not held: first, last or after a sibling, at the top
// level or under a record held.
void RandomOwner::insertRecord(Id id)
{
  const Id parent = percent(40) ? pickRecord() : 0;
  const auto& siblings = model.childrenOf(parent);
  const bool last = percent(50);
  const Id after = !siblings.empty() && percent(40) ? siblings[below(siblings.size())] : 0;
  const auto order =
      after ? records.at(after).at : reinterpret_cast<PMINIRECORDCORE>(last ? CMA_END : CMA_FIRST);
  const RECORDINSERT where{sizeof where,
                           order,
                           parent ? records.at(parent).at : nullptr,
                           percent(50),
                           percent(50) ? CMA_TOP : CMA_BOTTOM,
                           1};
  const MRESULT held = WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(records.at(id).at),
                                  reinterpret_cast<MPARAM>(&where));
  if (!held) {
    out.push_back(id);
    return fail("CM_INSERTRECORD refused " + recordName(id));
  }
  model.insert(id, parent, after, last);
  records.at(id).insertion = ++insertions;
  if (held != model.size())
    fail("CM_INSERTRECORD answers " + std::to_string(held) + " records held, the owner knows of " +
         std::to_string(model.size()));
}

void RandomOwner::insertFresh()
{
  for (size_t n = 1 + below(3); n > 0 && !failed; --n)
    if (Id r = allocRecord())
      insertRecord(r);
}

void RandomOwner::insertAgain()
{
  if (out.empty())
    return insertFresh();
  const size_t at = below(out.size());
  const Id r = out[at];
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
  insertRecord(r);
}

// Frees every record and inserts a fresh batch, more than the allocator
// keeps at hand, so that the freed records' addresses come back.
void RandomOwner::reload()
{
  removeRecords({}, true);
  for (size_t n = kReloadBatch + below(8); n > 0 && !failed; --n)
    if (Id r = allocRecord())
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

// Takes the records out (none: all), with their children; frees them too.
// The container ends first the edit of a record going, which the owner
// hears of unless it has not begun; the removal takes out only the records
// named, as inserted when it was sent.
void RandomOwner::removeRecords(const std::vector<Id>& ids, bool free)
{
  std::vector<Insertion> named;
  std::vector<PMINIRECORDCORE> list;
  for (Id r : ids) {
    named.push_back({r, records.at(r).insertion});
    list.push_back(records.at(r).at);
  }
  // An edit not begun yet of what goes ends unheard: one opened before,
  // and one the owner opens as it hears of an end the removal causes, as
  // it hears an edit begin.
  auto endUnheard = [&] {
    if (pending && needsRecord(pending->area) && (ids.empty() || inSubtreeOf(pending->record, named)))
      pending.reset();
  };
  endUnheard();
  // The owner that hears of an edit's end first may open one on them.
  Nest nest(*this, "CM_REMOVERECORD", ids, false);
  const MRESULT left = sendRemoval(CM_REMOVERECORD, list.data(), list.size(), free);
  if (left == static_cast<MRESULT>(-1))
    return fail("CM_REMOVERECORD refused records the owner knows it holds");
  endUnheard();
  if (ids.empty()) {
    const auto top = model.childrenOf(0);
    for (Id r : top)
      recordsGone(model.remove(r), free);
  }
  for (const Insertion& r : named)
    if (held(r) && model.holds(r.id))
      recordsGone(model.remove(r.id), free);
  if (left != model.size())
    fail("CM_REMOVERECORD answers " + std::to_string(left) + " records left, the owner knows of " +
         std::to_string(model.size()));
}

// Whether the record, as inserted then, or a parent of it is one of the
// insertions named and still held.
bool RandomOwner::inSubtreeOf(const Insertion& record, const std::vector<Insertion>& named) const
{
  if (!held(record))
    return false;
  for (Id r = record.id; r; r = model.parent(r))
    if (std::any_of(named.begin(), named.end(),
                    [&](const Insertion& n) { return n.id == r && held(n); }))
      return true;
  return false;
}

void RandomOwner::recordsGone(const std::vector<Id>& gone, bool freed)
{
  for (Id r : gone) {
    records.at(r).insertion = 0;
    if (freed)
      forgetRecord(r);
    else
      out.push_back(r);
  }
}

// The record was freed: its texts go with it, and its address may be
// another's next.
void RandomOwner::forgetRecord(Id id)
{
  Record& record = records.at(id);
  for (char*& text : record.texts) {
    texts.release(text);
    text = nullptr;
  }
  record.freed = true;
  record.insertion = 0;
  if (recordIdAt(record.at) == id)
    recordAt.erase(record.at);
}

// Takes a record out and inserts it again at once, as an owner that keeps
// its list in order moves a record to its place (its children stay out):
// it is the same record, wherever it goes. Unless the owner freed it or
// took it out itself as the removal ended an edit.
void RandomOwner::moveRecord(Id r)
{
  removeRecords({r}, false);
  if (!failed && std::erase(out, r))
    insertRecord(r);
}

void RandomOwner::moveColumn(Id c)
{
  removeColumns({c}, false);
  if (!failed && std::erase(outColumns, c))
    insertColumnAt(c);
}

void RandomOwner::freeTakenOut()
{
  if (out.empty())
    return;
  const size_t n = 1 + below(std::min<size_t>(out.size(), 2));
  const std::vector<Id> freed(out.end() - static_cast<std::ptrdiff_t>(n), out.end());
  std::vector<PMINIRECORDCORE> list;
  for (Id r : freed)
    list.push_back(records.at(r).at);
  if (WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(list.data()), n) != TRUE)
    return fail("CM_FREERECORD refused records taken out");
  out.resize(out.size() - n);
  for (Id r : freed)
    forgetRecord(r);
}

Id RandomOwner::allocColumn()
{
  auto* f = reinterpret_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 1, 0));
  if (!f) {
    fail("CM_ALLOCDETAILFIELDINFO failed");
    return 0;
  }
  const Id id = ++made;
  Column& column = columns[id];
  column.at = f;
  column.textIndex = static_cast<ULONG>(below(kDataTexts + 1));
  f->flData = CFA_STRING | (percent(30) ? CFA_SEPARATOR : 0) |
              (percent(30) ? CFA_HORZSEPARATOR : 0) | (percent(kReadOnly) ? CFA_FIREADONLY : 0);
  f->flTitle = CFA_STRING | (percent(kReadOnly) ? CFA_FITITLEREADONLY : 0);
  f->offStruct = textOffset(column.textIndex);
  const std::string name = "h" + std::to_string(id);
  column.heading = texts.make(name, 0, name + "'s heading");
  f->pTitleData = column.heading;
  columnAt[f] = id;
  return id;
}

void RandomOwner::insertColumnAt(Id id)
{
  auto& list = model.columns;
  const bool last = percent(50);
  size_t at = last ? list.size() : 0;
  auto order = reinterpret_cast<PFIELDINFO>(last ? CMA_END : CMA_FIRST);
  if (!list.empty() && percent(40)) {
    const size_t after = below(list.size());
    order = columns.at(list[after]).at;
    at = after + 1;
  }
  const FIELDINFOINSERT where{sizeof where, order, percent(50), 1};
  const MRESULT held =
      WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(columns.at(id).at),
                 reinterpret_cast<MPARAM>(&where));
  if (!held) {
    outColumns.push_back(id);
    return fail("CM_INSERTDETAILFIELDINFO refused " + columnName(id));
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), id);
  columns.at(id).insertion = ++insertions;
  if (held != list.size())
    fail("CM_INSERTDETAILFIELDINFO answers " + std::to_string(held) + " columns");
}

void RandomOwner::insertColumn()
{
  if (!outColumns.empty() && percent(50)) {
    const Id c = outColumns.back();
    outColumns.pop_back();
    return insertColumnAt(c);
  }
  if (Id c = allocColumn())
    insertColumnAt(c);
}

// Takes out (mostly frees) a column, often that of the edit begun, which
// ends as the column goes.
void RandomOwner::takeOutColumn()
{
  const bool edited = begun && heldColumn(begun->column) && percent(50);
  if (Id c = edited ? begun->column.id : pickColumn())
    removeColumns({c}, percent(70));
}

// Frees every column and inserts as many anew (a dozen at least), so that
// the freed columns' addresses come back.
void RandomOwner::rebuildColumns()
{
  const size_t count = std::clamp(model.columns.size(), kRebuildColumns, kMostColumns);
  removeColumns({}, true);
  for (size_t n = count; n > 0 && !failed; --n)
    if (Id c = allocColumn())
      insertColumnAt(c);
}

// Takes the columns out (none: all); frees them too. As with records, the
// edit of a column going ends first, and only the columns named go, as
// inserted when the removal was sent.
void RandomOwner::removeColumns(const std::vector<Id>& ids, bool free)
{
  std::vector<Insertion> named;
  std::vector<PFIELDINFO> list;
  for (Id c : ids) {
    named.push_back({c, columns.at(c).insertion});
    list.push_back(columns.at(c).at);
  }
  auto endUnheard = [&] {
    if (pending && needsColumn(pending->area) && heldColumn(pending->column) &&
        (ids.empty() || std::find(named.begin(), named.end(), pending->column) != named.end()))
      pending.reset();
  };
  endUnheard();
  Nest nest(*this, "CM_REMOVEDETAILFIELDINFO", ids, false);
  const MRESULT left = sendRemoval(CM_REMOVEDETAILFIELDINFO, list.data(), list.size(), free);
  if (left == static_cast<MRESULT>(-1))
    return fail("CM_REMOVEDETAILFIELDINFO refused columns the owner knows it holds");
  endUnheard();
  if (ids.empty())
    for (Id c : model.columns)
      named.push_back({c, columns.at(c).insertion});
  for (const Insertion& c : named) {
    const auto at = std::find(model.columns.begin(), model.columns.end(), c.id);
    if (!heldColumn(c) || at == model.columns.end())
      continue;
    model.columns.erase(at);
    columns.at(c.id).insertion = 0;
    if (free)
      forgetColumn(c.id);
    else
      outColumns.push_back(c.id);
  }
  if (left != model.columns.size())
    fail("CM_REMOVEDETAILFIELDINFO answers " + std::to_string(left) + " columns left");
}

void RandomOwner::forgetColumn(Id id)
{
  Column& column = columns.at(id);
  texts.release(column.heading);
  column.heading = nullptr;
  column.freed = true;
  column.insertion = 0;
  if (columnIdAt(column.at) == id)
    columnAt.erase(column.at);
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

// ---- Choices ----------------------------------------------------------------------------

// A record held, more often one that a notice in progress names, an edit
// is asked for or the open edit is of: what the container may still hold
// on to.
Id RandomOwner::pickRecord()
{
  std::vector<Id> named;
  for (Id id : hotIds())
    if (model.holds(id))
      named.push_back(id);
  if (!named.empty() && percent(50))
    return named[below(named.size())];
  const auto all = model.records();
  return all.empty() ? 0 : all[below(all.size())];
}

Id RandomOwner::pickColumn()
{
  for (Id id : hotIds())
    if (model.holdsColumn(id) && percent(50))
      return id;
  return model.columns.empty() ? 0 : model.columns[below(model.columns.size())];
}

// The hot list, and what the edits begun or waiting to begin are of.
std::vector<Id> RandomOwner::hotIds() const
{
  std::vector<Id> ids = hot;
  for (const auto* edit : {&begun, &pending}) {
    if (*edit) {
      ids.push_back((*edit)->record.id);
      ids.push_back((*edit)->column.id);
    }
  }
  return ids;
}

// A record for an edit: mostly one held, at times one taken out.
Id RandomOwner::recordToAsk()
{
  return !out.empty() && percent(5) ? out[below(out.size())] : pickRecord();
}

Id RandomOwner::columnToAsk()
{
  return !outColumns.empty() && percent(5) ? outColumns[below(outColumns.size())] : pickColumn();
}

// One record, two, or (none named) all.
std::vector<Id> RandomOwner::victims()
{
  std::vector<Id> chosen;
  if (model.size() == 0 || percent(5))
    return chosen;
  for (size_t n = percent(20) ? 2 : 1; n > 0; --n)
    if (Id r = pickRecord(); std::find(chosen.begin(), chosen.end(), r) == chosen.end())
      chosen.push_back(r);
  return chosen;
}

// On a record's icon or text (anywhere in its row, for the drag's places
// between rows), else anywhere in the container.
POINTL RandomOwner::somePoint()
{
  RECTL r{};
  if (Id record = percent(75) ? pickRecord() : 0) {
    QUERYRECORDRECT query{sizeof query, records.at(record).at, percent(20),
                          percent(50) ? CMA_TEXT : CMA_ICON};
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
  const Id r = pickRecord();
  const ULONG bits = r ? choices[below(std::size(choices))] : CRA_SOURCE;
  ++emphasisSets;
  const MRESULT done = WinSendMsg(cnr, CM_SETRECORDEMPHASIS,
                                  reinterpret_cast<MPARAM>(r ? records.at(r).at : nullptr),
                                  (percent(70) ? 1 : 0) | (MPARAM{bits} << 16));
  if (done != TRUE)
    fail("CM_SETRECORDEMPHASIS refused " + recordName(r));
}

// Makes a record, a column's data or heading, or the title read only, or
// writable again.
void RandomOwner::toggleReadOnly()
{
  const size_t what = below(4);
  if (what == 0) {
    const Id r = pickRecord();
    if (!r)
      return;
    // Known before the send: its notices come after the change.
    Record& record = records.at(r);
    record.readOnly = !record.readOnly;
    if (WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(record.at),
                   (record.readOnly ? 1 : 0) | (MPARAM{CRA_RECORDREADONLY} << 16)) != TRUE)
      fail("CM_SETRECORDEMPHASIS refused " + recordName(r));
  } else if (what < 3) {
    const Id c = pickColumn();
    if (!c)
      return;
    PFIELDINFO field = columns.at(c).at;
    if (what == 1)
      field->flData ^= CFA_FIREADONLY;
    else
      field->flTitle ^= CFA_FITITLEREADONLY;
    WinSendMsg(cnr, CM_INVALIDATEDETAILFIELDINFO, 0, 0);
  } else {
    attrs ^= CA_TITLEREADONLY;
    CNRINFO info{};
    info.flWindowAttr = attrs;
    WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
  }
}

void RandomOwner::expandOrCollapse()
{
  const Id r = percent(40) ? 0 : pickRecord();
  WinSendMsg(cnr, percent(60) ? CM_EXPANDTREE : CM_COLLAPSETREE,
             reinterpret_cast<MPARAM>(r ? records.at(r).at : nullptr), 0);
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

// An edit of a record's text, a details datum, a heading or the title,
// mostly of what the view shows. The open edit ends first; the request
// opens on what it asked for, or is refused for a reason the model finds.
void RandomOwner::openEdit()
{
  size_t kind = below(20);
  if (percent(70)) {
    const bool details = viewOf(attrs) == CV_DETAIL;
    kind = percent(15) ? 19 : details ? 8 + below(9) : 0;
  }
  ULONG area = kId;
  Id record = 0, column = 0;
  if (kind < 8) {
    record = recordToAsk();
  } else if (kind < 13) {
    record = recordToAsk();
    column = columnToAsk();
    area = percent(50) ? CNRID_LEFTDETAILS : CNRID_RIGHTDETAILS;
  } else if (kind < 17) {
    column = columnToAsk();
    area = percent(50) ? CNRID_LEFTHEADING : CNRID_RIGHTHEADING;
  } else {
    area = CNRID_TITLE;
  }
  Request request{asked(area, record, column), begun ? begun->number : 0};
  CNREDITDATA block{sizeof block,
                    cnr,
                    record ? records.at(record).at : nullptr,
                    column ? columns.at(column).at : nullptr,
                    nullptr,
                    0,
                    area};
  Asking asking(*this, request);
  Nest nest(*this, "CM_OPENEDIT of " + describe(request.asked), {record, column}, false);
  nexa::detail::currentThread().lastError = 0;
  if (WinSendMsg(cnr, CM_OPENEDIT, reinterpret_cast<MPARAM>(&block), 0) == TRUE)
    opened(request);
  else
    refused(request);
}

// Ends the open edit. One opened as another ends or begins and not begun
// yet ends unheard; one begun tells its end.
void RandomOwner::endEdit()
{
  const int before = begun ? begun->number : 0;
  pending.reset();
  WinSendMsg(cnr, CM_CLOSEEDIT, 0, 0);
  if (before && begun && begun->number == before)
    fail("CM_CLOSEEDIT left " + describe(*begun) + " open");
}

// A filter that succeeds leaves no record it hides selected or cursored,
// unless the owner set emphasis again as it heard of the changes (after
// its callbacks, which all come first).
void RandomOwner::filter()
{
  // Some records selected first, and one cursored, as a person does.
  for (int i = 0; i < 4 && !failed; ++i) {
    const Id r = pickRecord();
    if (r && WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(records.at(r).at),
                        1 | (MPARAM{i == 0 ? CRA_CURSORED : CRA_SELECTED} << 16)) != TRUE)
      fail("CM_SETRECORDEMPHASIS refused " + recordName(r));
  }
  const auto callback = percent(85) ? reinterpret_cast<MPARAM>(&filterCallback) : 0;
  setsAtCallback = emphasisSets;
  const bool done = WinSendMsg(cnr, CM_FILTER, callback, reinterpret_cast<MPARAM>(this)) == TRUE;
  checkWalk();
  if (done && emphasisSets == setsAtCallback && !failed)
    checkHiddenUnselected();
}

// Every record a filter hides (it or a parent filtered) is neither
// selected nor cursored in the container.
void RandomOwner::checkHiddenUnselected()
{
  std::map<Id, bool> hidden;
  for (const auto& [id, parent] : model.walk()) {
    PMINIRECORDCORE r = records.at(id).at;
    if (WinSendMsg(cnr, CM_QUERYRECORDINFO, reinterpret_cast<MPARAM>(&r), 1) != TRUE)
      return fail("CM_QUERYRECORDINFO refused " + recordName(id));
    hidden[id] = (r->flRecordAttr & CRA_FILTERED) || (parent && hidden.at(parent));
    if (hidden[id] && (r->flRecordAttr & (CRA_SELECTED | CRA_CURSORED)))
      return fail("the filter hid " + recordName(id) + " and left it " +
                  ((r->flRecordAttr & CRA_SELECTED) ? "selected" : "cursored"));
  }
}

// A sort that succeeds sorts every sibling list by key; one that fails
// (its callback took records out or inserted some) changes no order.
void RandomOwner::sort()
{
  if (WinSendMsg(cnr, CM_SORTRECORD, reinterpret_cast<MPARAM>(&compareCallback),
                 reinterpret_cast<MPARAM>(this)) == TRUE)
    model.sort([this](Id a, Id b) { return records.at(a).key < records.at(b).key; });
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
// focus (Tab and back-tab end an edit there). The container takes the
// focus at times from the owner, as a person comes back to it from a
// control beside it: an edit left open ends then.
void RandomOwner::pressKey()
{
  const ULONG keys[] = {VK_UP,     VK_DOWN,     VK_LEFT,  VK_RIGHT,   VK_HOME, VK_END, VK_PAGEUP,
                        VK_PAGEDOWN, VK_ENTER, VK_NEWLINE, VK_F1,   VK_SPACE, VK_TAB, VK_BACKTAB};
  const ULONG shifts[] = {0, 0, 0, KC_SHIFT, KC_CTRL};
  if (percent(10))
    WinSetFocus(HWND_DESKTOP, owner);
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
// and title (at times read only); at times split.
void RandomOwner::changeView()
{
  const ULONG views[] = {CV_DETAIL,         CV_DETAIL,         CV_DETAIL,        CV_TREE,
                         CV_TREE | CV_ICON, CV_TREE | CV_NAME, CV_ICON,          CV_NAME,
                         CV_NAME | CV_FLOW, CV_TEXT,           CV_TEXT | CV_FLOW};
  CNRINFO info{};
  info.flWindowAttr = views[below(std::size(views))] | (percent(85) ? CA_OWNERDRAW : 0) |
                      (percent(75) ? CA_DETAILSVIEWTITLES : 0) |
                      (percent(60) ? CA_CONTAINERTITLE : 0) |
                      (percent(30) ? CA_TITLESEPARATOR : 0) | (percent(50) ? CA_TREELINE : 0) |
                      (percent(kReadOnly) ? CA_TITLEREADONLY : 0);
  ULONG mask = CMA_FLWINDOWATTR;
  if (percent(25)) {
    const Id last = pickColumn();
    info.pFieldInfoLast = last ? columns.at(last).at : nullptr;
    info.xVertSplitbar = 60 + static_cast<LONG>(below(120));
    mask |= CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR;
  }
  attrs = info.flWindowAttr;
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
