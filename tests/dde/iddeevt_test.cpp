// Exchange records, atoms and the atom list, the checks of a partner's
// record, and the DDE events read from records.
#include <iddeevt.hpp>
#include <iddeinfo.hpp>
#include <iexcept.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Stands for a partner process: it lives exactly as long as the object, so a test can act under
// its pid until the scope ends.
struct Peer {
  PID pid = nexa::sim::startProcess();
  ~Peer() { nexa::sim::endProcess(pid); }
};

// Searches the simulated shared blocks for one that starts exactly at the address. An address
// inside a block, or of a freed one, gives 0, so a size of 0 means no such block.
ULONG blockSize(const void* block)
{
  for (const auto& record : nexa::sim::sharedBlocks())
    if (record.address == reinterpret_cast<std::uintptr_t>(block))
      return record.size;
  return 0;
}

// Follows the item offset in bytes from the record's start, hence the cast to char. Nothing is
// checked here, so the record must be one whose item name is known to end in a zero byte.
std::string itemOf(const _DDESTRUCT* record)
{
  return reinterpret_cast<const char*>(record) + record->offszItemName;
}

// Pins the byte layout of a built record, and shows that a record's format atom is a use the
// caller has to give back separately from the memory.
TEST(ExchangeRecords, LayoutSizesAndFormats)
{
  const ULONG atoms = nexa::sim::atomCount();
  IBase::Boolean added = false;
  // A null item is stored as an empty name, which still takes its zero byte: the name starts at 12
  // behind the header and the data offset is 12 + 1 = 13, even with no data to follow.
  _DDESTRUCT* none = IDDEInfo__buildDDEStruct(nullptr, nullptr, 0x0010, nullptr, 0, &added);
  EXPECT_FALSE(added);
  EXPECT_EQ(itemOf(none), "");
  EXPECT_EQ(none->offszItemName, 12u);
  EXPECT_EQ(none->offabData, 13u);
  EXPECT_EQ(none->usFormat, 0u);
  EXPECT_EQ(none->fsStatus, 0x0010u);
  EXPECT_EQ(blockSize(none), 13u) << "12 + the item's zero byte, no data";
  EXPECT_EQ(nexa::sim::atomCount(), atoms) << "no format: no atom";

  const char data[] = {'a', 0, 'b', 0};
  // Here the name takes 4 + 1 bytes, so the data starts at 12 + 5 = 17 and the block ends at 17 +
  // 4 = 21. The data length is passed explicitly because the data itself contains zero bytes.
  _DDESTRUCT* full = IDDEInfo__buildDDEStruct("Cell", "Sheet/Text", 7, data, 4, &added);
  EXPECT_TRUE(added);
  EXPECT_EQ(itemOf(full), "Cell");
  EXPECT_EQ(full->offabData, 17u);
  EXPECT_EQ(full->cbData, 4u);
  EXPECT_EQ(blockSize(full), 21u);
  EXPECT_EQ(std::memcmp(reinterpret_cast<char*>(full) + full->offabData, data, 4), 0);
  EXPECT_EQ(IDDEInfo__stringFromAtom(full->usFormat), IString("Sheet/Text"));

  // Reset so that the true expected below comes from this call and is not left over from the one
  // before.
  added = false;
  _DDESTRUCT* again = IDDEInfo__buildDDEStruct("", "Sheet/Text", 0, nullptr, 0, &added);
  EXPECT_TRUE(added) << "a present format gains a use for the caller";
  EXPECT_EQ(again->usFormat, full->usFormat);
  _DDESTRUCT* empty = IDDEInfo__buildDDEStruct("x", "", 0, nullptr, 0, &added);
  EXPECT_EQ(empty->usFormat, 0u);

  // The atom must be read before the loop frees the record that holds it. Freeing a record leaves
  // its atom's uses alone: full and again took one each, so two deletions are needed before the
  // atom count is back where it began.
  const ATOM format = full->usFormat;
  for (_DDESTRUCT* record : {none, full, again, empty})
    IDDEInfo__freeMemory(record);
  WinDeleteAtom(WinQuerySystemAtomTable(), format);
  EXPECT_NE(WinFindAtom(WinQuerySystemAtomTable(), "Sheet/Text"), 0u) << "one use left";
  WinDeleteAtom(WinQuerySystemAtomTable(), format);
  EXPECT_EQ(nexa::sim::atomCount(), atoms);
}

// The second free must surface as an exception that names the failing system call, so a double
// free is noticed where it happens.
TEST(ExchangeRecords, FreeingTwiceRaisesTheSystemError)
{
  IBase::Boolean added = false;
  _DDESTRUCT* record = IDDEInfo__buildDDEStruct("a", nullptr, 0, nullptr, 0, &added);
  IDDEInfo__freeMemory(record);
  try {
    IDDEInfo__freeMemory(record);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_NE(std::strstr(e.text(), "DosFreeMem"), nullptr) << e.text();
  }
}

// Counts uses of "Existing" through the list's life. The test adds one and the three rounds add
// three more; once the list is gone a single use must remain, the one the test added again, so the
// last deletion makes the name disappear.
TEST(AtomList, DeletesTheUsesItWasGivenAndNoOthers)
{
  const HATOMTBL table = WinQuerySystemAtomTable();
  const ATOM existing = WinAddAtom(table, "Existing");
  {
    IDDEAtomList list;
    IBase::Boolean added = false;
    // Every record that names a format takes a use; the list keeps one.
    for (int record = 0; record < 3; ++record) {
      // Cleared in each round, since a true from the round before would hide a call that took no
      // use.
      added = false;
      EXPECT_EQ(IDDEInfo__atomFromString("Existing", &added), existing);
      EXPECT_TRUE(added);
      list.hold(existing);
    }
    const unsigned long mine = IDDEInfo__atomFromString("Mine", &added);
    list.hold(mine);
    // The name is looked up a second time, so "Mine" has two uses by now. It must still be gone
    // after the list's end, which fails if the list gives back just one of them.
    list.hold(IDDEInfo__atomFromString("Mine", &added));
    EXPECT_TRUE(list.contains(mine));
    const unsigned long other = IDDEInfo__atomFromString("Other", &added);
    list.add(other);
    // Removes the test's own use while the list is alive; a result of 0 means success. The name is
    // then added again, so that the list's end can be seen to leave a foreign use in place.
    EXPECT_EQ(WinDeleteAtom(table, existing), 0u);
    EXPECT_EQ(WinFindAtom(table, "Existing"), existing) << "the list's use keeps it";
    WinAddAtom(table, "Existing");
  }
  EXPECT_EQ(WinFindAtom(table, "Mine"), 0u);
  EXPECT_EQ(WinFindAtom(table, "Other"), 0u);
  EXPECT_EQ(WinFindAtom(table, "Existing"), existing);
  WinDeleteAtom(table, existing);
  EXPECT_EQ(WinFindAtom(table, "Existing"), 0u) << "and the list gave back every use it took";
}

TEST(AtomNames, LongNamesComeBackCutTo255)
{
  IBase::Boolean added = false;
  const std::string name(300, 'n');
  const unsigned long atom = IDDEInfo__atomFromString(name.c_str(), &added);
  EXPECT_EQ(IDDEInfo__stringFromAtom(atom).length(), 255u);
  // With its one use deleted the atom is unknown, and asking for its name has to throw instead of
  // returning an empty string.
  WinDeleteAtom(WinQuerySystemAtomTable(), static_cast<ATOM>(atom));
  EXPECT_THROW(IDDEInfo__stringFromAtom(atom), IInvalidParameter);
}

// ---- The record's layout: the item name's limit ----

// The data follows the item name at a 16-bit offset: the longest item name
// builds and reads back whole with its data; one byte more is refused with
// library error 137 before anything is allocated.
TEST(ExchangeRecords, AnItemNameMustLeaveTheDataOffsetIn16Bits)
{
  // The limit follows from the layout: 65535, the largest 16-bit offset, less 12 for the header
  // and 1 for the name's zero byte.
  EXPECT_EQ(IDDEInfo__maximumItemLength, 65522ul);
  const ULONG blocks = nexa::sim::liveSharedBlockCount();
  IBase::Boolean added = false;
  // The lengths are chosen for what a 16-bit offset would wrap to. One past the limit gives 65523
  // + 13 = 65536, which becomes 0; limit + 13 becomes 12 and 131072 becomes 13, offsets that would
  // look plausible for a record.
  for (unsigned long length : {IDDEInfo__maximumItemLength + 1, IDDEInfo__maximumItemLength + 2,
                               IDDEInfo__maximumItemLength + 13, 70000ul, 131072ul}) {
    const std::string item(length, 'i');
    try {
      IDDEInfo__buildDDEStruct(item.c_str(), nullptr, 0, "data", 4, &added);
      ADD_FAILURE() << length << ": no exception";
    } catch (const IInvalidParameter& e) {
      EXPECT_EQ(e.errorId(), 137u);
      EXPECT_NE(std::string(e.text()).find("65522"), std::string::npos) << e.text();
    }
  }
  // A data length whose record would pass 32 bits is refused before its
  // size could wrap to a small block.
  EXPECT_THROW(IDDEInfo__buildDDEStruct("i", nullptr, 0, "x", 0xFFFFFFF8ul, &added),
               IInvalidParameter);
  // Neither the refused names nor the refused data length may leave a block behind.
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks);

  const std::string longest(IDDEInfo__maximumItemLength, 'i');
  const std::string data(100000, 'd');
  // The longest name puts the data at 12 + 65522 + 1 = 65535. Only the start of the data is bound
  // to 16 bits; its length is a 32-bit field, so 100000 bytes may follow.
  _DDESTRUCT* record =
      IDDEInfo__buildDDEStruct(longest.c_str(), nullptr, 0x0010, data.data(), data.size(), &added);
  EXPECT_EQ(record->offabData, 0xFFFFu);
  EXPECT_EQ(blockSize(record), 0xFFFFu + data.size());
  IDDERecordContents read;
  EXPECT_EQ(IDDEInfo__readRecord(record, read), nullptr);
  EXPECT_EQ(read.item.length(), longest.size());
  EXPECT_EQ(std::string(read.data, read.data.length()), data);
  EXPECT_EQ(read.status, 0x0010u);
  IDDEInfo__freeMemory(record);
}

// ---- A partner's records are checked before they are read ----

TEST(PartnerRecords, EveryFaultyRecordIsNamedBeforeAnythingReadsIt)
{
  // Owns the block of the last case, so it has to outlive the loop that checks it.
  Peer peer;
  IBase::Boolean added = false;
  // Each case builds its record only when the loop calls make, then damages one property of an
  // otherwise sound record. The expected text thus names the one check that must catch it.
  struct Case {
    const char* what;
    std::function<_DDESTRUCT*()> make;
    const char* failed;  // null: sound
  } cases[] = {
      {"sound", [&] { return IDDEInfo__buildDDEStruct("Item", "Fmt", 0, "data", 4, &added); }, nullptr},
      {"data length past the block",
       [&] {
         _DDESTRUCT* r = IDDEInfo__buildDDEStruct("Item", nullptr, 0, "data", 4, &added);
         // The data starts at 17, and 17 + 0xFFFFFFF0 wraps to 1 in 32 bits. A check that simply
         // added the two and compared the sum with the block size would let this through.
         r->cbData = 0xFFFFFFF0u;
         return r;
       },
       "the data lies inside the record"},
      {"item offset past the block",
       [&] {
         _DDESTRUCT* r = IDDEInfo__buildDDEStruct("Item", nullptr, 0, nullptr, 0, &added);
         // The block has 12 + 5 = 17 bytes, so the name would begin far behind its end.
         r->offszItemName = 400;
         return r;
       },
       "the item name lies terminated inside the record"},
      {"unterminated item name",
       [&] {
         _DDESTRUCT* r = IDDEInfo__buildDDEStruct("Item", nullptr, 0, nullptr, 0, &added);
         reinterpret_cast<char*>(r)[16] = 'x';  // the item's zero byte, the block's last
         return r;
       },
       "the item name lies terminated inside the record"},
      {"data offset inside the header",
       [&] {
         _DDESTRUCT* r = IDDEInfo__buildDDEStruct("Item", nullptr, 0, "d", 1, &added);
         // Byte 4 is inside the block, so a check against the block's end alone would accept it.
         // The data must also not start within the 12 header bytes.
         r->offabData = 4;
         return r;
       },
       "the data lies inside the record"},
      {"item name longer than any record carries",
       [&] {
         // Joins name and data into one string that is still terminated inside the block. Bytes 12
         // to 65535 become the name, 65524 characters, two more than the limit, and the zero byte
         // sits at 65536. Setting cbData to 0 keeps the data check satisfied, so the length limit
         // is what refuses the record.
         const std::string item(IDDEInfo__maximumItemLength, 'i');
         _DDESTRUCT* r = IDDEInfo__buildDDEStruct(item.c_str(), nullptr, 0, "dd", 2, &added);
         char* bytes = reinterpret_cast<char*>(r);
         bytes[12 + IDDEInfo__maximumItemLength] = 'i';  // its zero byte
         bytes[12 + IDDEInfo__maximumItemLength + 2] = '\0';  // the data's last byte
         r->cbData = 0;
         return r;
       },
       "the item name fits an exchange record"},
      {"unknown format atom",
       [&] {
         _DDESTRUCT* r = IDDEInfo__buildDDEStruct("Item", nullptr, 0, nullptr, 0, &added);
         r->usFormat = 0xFFFE;
         return r;
       },
       "the format atom is known"},
      {"a record of another process",
       [&] {
         // The block is allocated as the peer and never given to this process. The switch ends
         // with the lambda, so the check itself runs as this process again.
         nexa::sim::ActingAs as(peer.pid);
         return IDDEInfo__buildDDEStruct("Item", nullptr, 0, nullptr, 0, &added);
       },
       "the record is a block this process holds"},
  };
  for (const Case& c : cases) {
    _DDESTRUCT* record = c.make();
    // Null means sound; otherwise the result is the text of the failed check.
    const char* failed = IDDEInfo__checkRecord(record);
    if (c.failed)
      EXPECT_STREQ(failed, c.failed) << c.what;
    else
      EXPECT_EQ(failed, nullptr) << c.what;
    // An event reads its record only through the same checks.
    IEvent message(IWindowHandle(0), WM_DDE_DATA, 0, reinterpret_cast<std::uintptr_t>(record));
    if (c.failed)
      EXPECT_THROW(IDDEEvent event(message), IInvalidParameter) << c.what;
    else
      EXPECT_NO_THROW(IDDEEvent event(message)) << c.what;
  }
  // A stack variable has a readable address but is no shared block, so the check must go by the
  // system's knowledge of the address and not by whether it can be read.
  int notShared = 0;
  EXPECT_STREQ(IDDEInfo__checkRecord(reinterpret_cast<_DDESTRUCT*>(&notShared)),
               "the record is a block this process holds");
  _DDESTRUCT* freed = IDDEInfo__buildDDEStruct("Item", nullptr, 0, nullptr, 0, &added);
  IDDEInfo__freeMemory(freed);
  EXPECT_STREQ(IDDEInfo__checkRecord(freed), "the record is a block this process holds");
}

// A handler takes a partner's record once: its events see the record as it
// was taken, however the partner changes the block meanwhile, and the
// record goes with the taking.
TEST(PartnerRecords, EventsOfATakenRecordSeeItAsItWasTaken)
{
  // Baseline for the two balances below: one after the sound records, one after the faulty one.
  const ULONG blocks = nexa::sim::liveSharedBlockCount();
  IBase::Boolean added = false;
  _DDESTRUCT* record = IDDEInfo__buildDDEStruct("Item", nullptr, 0x0010, "data", 4, &added);
  IEvent message(IWindowHandle(0), WM_DDE_POKE, 0, reinterpret_cast<std::uintptr_t>(record));
  {
    IDDETakenRecord taken(record);
    ASSERT_EQ(taken.failed(), nullptr);
    EXPECT_EQ(taken.status(), 0x0010u);
    // Turns the name in the block into "Xtem" after the taking. The event built below must still
    // say "Item", and the check must still pass although the block's data length is now
    // impossible.
    reinterpret_cast<char*>(record)[sizeof(_DDESTRUCT)] = 'X';
    record->cbData = 0xFFFFFFF0u;  // past the block now
    EXPECT_EQ(IDDEInfo__checkRecord(record), nullptr);
    const IDDEPokeEvent poke(message);
    EXPECT_EQ(std::string(poke.item()), "Item");
    EXPECT_EQ(std::string(poke.data()), "data");
    {
      // A record taken meanwhile, by a nested handler, is its own.
      _DDESTRUCT* inner = IDDEInfo__buildDDEStruct("Inner", nullptr, 0, nullptr, 0, &added);
      // Both taken records are alive at once, so an event has to find its contents by the record
      // address in its message. Going by the latest taking would give the outer message the inner
      // name.
      const IDDETakenRecord innerTaken(inner);
      IEvent innerMessage(IWindowHandle(0), WM_DDE_ACK, 0, reinterpret_cast<std::uintptr_t>(inner));
      EXPECT_EQ(std::string(IDDEEvent(innerMessage).item()), "Inner");
      EXPECT_EQ(std::string(IDDEEvent(message).item()), "Item");
    }
    // Frees the block before the object's scope ends. The destructor that follows must not free it
    // again, and the address must stop being answered from the copy.
    taken.free();
    EXPECT_STREQ(IDDEInfo__checkRecord(record), "the record is a block this process holds")
        << "a freed record is not answered for";
  }
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << "each taken record was freed once";

  // A faulty record is taken as refused, and freed all the same.
  _DDESTRUCT* faulty = IDDEInfo__buildDDEStruct("Item", nullptr, DDE_FACKREQ, "d", 1, &added);
  faulty->offabData = 4;
  {
    const IDDETakenRecord taken(faulty);
    EXPECT_STREQ(taken.failed(), "the data lies inside the record");
    // The status stays readable after a refusal, so a handler can still tell that the partner
    // asked for an acknowledgement.
    EXPECT_EQ(taken.status(), DDE_FACKREQ) << "the header was read";
    IEvent refused(IWindowHandle(0), WM_DDE_DATA, 0, reinterpret_cast<std::uintptr_t>(faulty));
    EXPECT_THROW(IDDEEvent event(refused), IInvalidParameter);
  }
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks);
}

// ---- Events --------------------------------------------------------------------

IEvent eventFor(ULONG msg, const void* record)
{
  // The record's address travels as the message's second parameter, which is where the events look
  // for it.
  return IEvent(IWindowHandle(0), msg, 0x1234, reinterpret_cast<std::uintptr_t>(record));
}

TEST(DDEEvents, ReadTheRecordIntoTheirFields)
{
  IBase::Boolean added = false;
  const char data[] = {'x', 0, 'y'};
  // The low byte 0x1D includes 0x08, the request for an acknowledgement, and 0x10, which marks a
  // response and so rules out a hot link update.
  _DDESTRUCT* record = IDDEInfo__buildDDEStruct("Cell", "Fmt", 0x2A1D, data, 3, &added);
  IEvent event = eventFor(WM_DDE_DATA, record);
  const IDDEClientDataEvent dataEvent(event);
  EXPECT_EQ(dataEvent.item(), IString("Cell"));
  EXPECT_EQ(dataEvent.format(), IString("Fmt"));
  EXPECT_EQ(dataEvent.data().length(), 3u) << "zero bytes arrive whole";
  EXPECT_EQ(std::memcmp(static_cast<char*>(dataEvent.data()), data, 3), 0);
  EXPECT_EQ(dataEvent.status(), 0x2A1Du);
  EXPECT_EQ(dataEvent.messageId(), WM_DDE_DATA);
  EXPECT_TRUE(dataEvent.isAckRequested());
  EXPECT_FALSE(dataEvent.isHotLinkUpdate()) << "0x0010: a response";

  // Data length 0: empty data even though bytes follow.
  record->cbData = 0;
  // Format 0 stands for no format and yields an empty name without failing as an unknown atom
  // would.
  record->usFormat = 0;
  IEvent noData = eventFor(WM_DDE_DATA, record);
  const IDDEEvent bare(noData);
  EXPECT_EQ(bare.data().length(), 0u);
  EXPECT_EQ(bare.format().length(), 0u);
  IDDEInfo__freeMemory(record);
  // The record's format field was overwritten above, so the atom has to be found by name to give
  // its use back.
  WinDeleteAtom(WinQuerySystemAtomTable(), WinFindAtom(WinQuerySystemAtomTable(), "Fmt"));
}

// Fixes which status bit answers which question: 0x01 positive, 0x02 busy, 0x04 no data wanted,
// 0x08 acknowledgement requested, 0x20 not processed. The high byte is the application's own, so
// 0xAB08 gives 0xAB.
TEST(DDEEvents, StatusBitsAsATable)
{
  IBase::Boolean added = false;
  struct Case {
    unsigned short status;
    bool positive, busy, processed, ackRequested, dataWanted;
    unsigned char application;
  } cases[] = {
      {0x0001, true, false, true, false, true, 0},
      {0x0002, false, true, true, false, true, 0},
      {0x0024, false, false, false, false, false, 0},
      {0xAB08, false, false, true, true, true, 0xAB},
  };
  for (const Case& c : cases) {
    _DDESTRUCT* record = IDDEInfo__buildDDEStruct("i", nullptr, c.status, nullptr, 0, &added);
    IEvent event = eventFor(WM_DDE_ACK, record);
    const IDDEAcknowledgeEvent ack(event);
    EXPECT_EQ(ack.isPositive(), c.positive) << c.status;
    EXPECT_EQ(ack.isBusy(), c.busy) << c.status;
    EXPECT_EQ(ack.isProcessed(), c.processed) << c.status;
    EXPECT_EQ(ack.applicationStatus(), c.application) << c.status;
    const IDDEServerHotLinkEvent link(event);
    EXPECT_EQ(link.isAckRequested(), c.ackRequested) << c.status;
    EXPECT_EQ(link.isDataWanted(), c.dataWanted) << c.status;
    IDDEInfo__freeMemory(record);
  }
}

TEST(DDEEvents, TransactionKindsAndSetters)
{
  IBase::Boolean added = false;
  _DDESTRUCT* record = IDDEInfo__buildDDEStruct("i", nullptr, 0x0001, nullptr, 0, &added);
  struct Case {
    ULONG msg;
    bool request, begin, end, update;
  } cases[] = {{WM_DDE_REQUEST, true, false, false, false},
               {WM_DDE_ADVISE, false, true, false, true},
               {WM_DDE_UNADVISE, false, false, true, false}};
  // One record serves all three rounds, so the answers can come only from the message id.
  for (const Case& c : cases) {
    IEvent event = eventFor(c.msg, record);
    const IDDEClientAcknowledgeEvent ack(event);
    EXPECT_EQ(ack.isRequestData(), c.request);
    EXPECT_EQ(ack.isBeginHotLink(), c.begin);
    EXPECT_EQ(ack.isEndHotLink(), c.end);
    EXPECT_EQ(IDDEServerAcknowledgeEvent(event).isHotLinkUpdate(), c.update);
  }
  IEvent event = eventFor(WM_DDE_REQUEST, record);
  IDDERequestDataEvent request(event);
  // The bits add to what the record brought: 0x01 | 0x02 busy | 0x20 not processed | 0x08 from the
  // next call make 0x2B, and 0x7F goes into the high byte.
  request.setBusy().setNotProcessed().setApplicationStatus(0x7F);
  request.setAckRequested();
  EXPECT_EQ(request.status(), 0x7F2Bu);
  request.setData(nullptr, 3);
  EXPECT_EQ(request.data(), IString("   ")) << "a null block gives blanks";
  request.setData("text");
  EXPECT_EQ(request.data(), IString("text"));
  request.setFormat("Other");
  EXPECT_EQ(request.format(), IString("Other"));
  IDDEInfo__freeMemory(record);
}

// An event has to own its strings: both the original and its copy are read after the record's
// memory is gone.
TEST(DDEEvents, AHotLinkEventCopiedAfterItsRecordWasFreed)
{
  IBase::Boolean added = false;
  _DDESTRUCT* record = IDDEInfo__buildDDEStruct("Price", "Fmt", 0x000C, nullptr, 0, &added);
  IEvent event = eventFor(WM_DDE_DATA, record);
  const IDDEClientHotLinkEvent original(event);
  // Saved while the record still exists, because the atom's use outlives it and is given back at
  // the end.
  const ATOM atom = record->usFormat;
  IDDEInfo__freeMemory(record);
  const IDDEClientHotLinkEvent copy(original);
  EXPECT_EQ(copy.item(), IString("Price"));
  EXPECT_EQ(copy.format(), IString("Fmt"));
  EXPECT_EQ(copy.status(), 0x000Cu);
  EXPECT_FALSE(copy.isDataWanted());
  EXPECT_TRUE(copy.isAckRequested());
  WinDeleteAtom(WinQuerySystemAtomTable(), atom);
}

TEST(DDEEvents, BeginAndEndEvents)
{
  // Lays out an initiate block the way the message carries it, with both names and the context in
  // one piece of memory. init must stay the first member, since the context's offset counts from
  // the start of DDEINIT.
  struct Block {
    DDEINIT init;
    char app[4] = "App";
    char topic[6] = "Sheet";
    CONVCONTEXT context{sizeof(CONVCONTEXT), 0, 0, 0, 0, 0};
  } block;
  block.init = {sizeof(DDEINIT), block.app, block.topic,
                static_cast<ULONG>(offsetof(Block, context))};
  // Only the value 1 counts as case sensitive: 3 has the same low bit set and must still give
  // false.
  for (ULONG flags : {0u, 1u, 3u}) {
    block.context.fsContext = flags;
    IEvent event = eventFor(WM_DDE_INITIATE, &block);
    IDDEBeginEvent begin(event);
    EXPECT_EQ(begin.applicationName(), IString("App"));
    EXPECT_EQ(begin.topicName(), IString("Sheet"));
    EXPECT_EQ(begin.isCaseSensitive(), flags == 1) << flags;
    begin.setCaseSensitive(true);
    EXPECT_TRUE(begin.isCaseSensitive());
  }
  // A terminate carries no record, so the event gets its source and both names from the
  // constructor's arguments.
  IEvent end(IWindowHandle(0), WM_DDE_TERMINATE, 0, 0);
  const IDDEClientEndEvent ended(end, IDDEEndEvent::server, "App", "Sheet");
  EXPECT_EQ(ended.endSource(), IDDEEndEvent::server);
  EXPECT_EQ(ended.applicationName(), IString("App"));
  EXPECT_EQ(ended.topicName(), IString("Sheet"));
}

}  // namespace
