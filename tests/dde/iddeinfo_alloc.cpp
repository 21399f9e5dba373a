// Reading a partner's exchange record costs what the record holds, not
// what its block holds: the partner chooses the block, and a small record
// at the start of a 64 MB block is read without copying the block. Its own
// executable: it counts every allocation of the program.
#include <allocount.hpp>

#include "ddepeer.hpp"

#include <iddeinfo.hpp>

#include <cstdint>
#include <cstring>
#include <string>

using namespace ddepeer;

namespace {

constexpr ULONG largeBlock = 64u << 20;
// Far above anything a record of a few bytes needs, far below the block.
constexpr std::size_t noCopyOfTheBlock = 64u * 1024u;

// A block of `size` bytes, made as `pid`, with a record {item, format
// atom, status, data} at its start.
_DDESTRUCT* recordIn(ULONG size, PID pid, const char* item, ATOM format, USHORT status,
                     const std::string& data)
{
  nexa::sim::ActingAs as(pid);
  void* block = nullptr;
  EXPECT_EQ(DosAllocSharedMem(&block, nullptr, size,
                              OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE),
            NO_ERROR);
  auto* record = static_cast<_DDESTRUCT*>(block);
  const std::size_t itemBytes = std::strlen(item) + 1;
  record->cbData = static_cast<ULONG>(data.size());
  record->fsStatus = status;
  record->usFormat = format;
  record->offszItemName = sizeof(_DDESTRUCT);
  record->offabData = static_cast<USHORT>(sizeof(_DDESTRUCT) + itemBytes);
  std::memcpy(static_cast<char*>(block) + sizeof(_DDESTRUCT), item, itemBytes);
  std::memcpy(static_cast<char*>(block) + record->offabData, data.data(), data.size());
  return record;
}

class RecordCost : public ::testing::Test {
protected:
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    text = WinAddAtom(WinQuerySystemAtomTable(), "Text");
  }
  void TearDown() override { WinDeleteAtom(WinQuerySystemAtomTable(), text); }
  ATOM text = 0;
};

TEST_F(RecordCost, ACheckAndAnEventReadOnlyTheRecordOfALargeBlock)
{
  PTIB thread = nullptr;
  PPIB process = nullptr;
  DosGetInfoBlocks(&thread, &process);
  _DDESTRUCT* record = recordIn(largeBlock, process->pib_pid, "Item", text, 0, "data");
  IEvent message(IWindowHandle(0), WM_DDE_POKE, 0, reinterpret_cast<std::uintptr_t>(record));
  allocount::largest = 0;
  EXPECT_EQ(IDDEInfo__checkRecord(record), nullptr);
  IDDEPokeEvent poke(message);
  EXPECT_LT(allocount::largest.load(), noCopyOfTheBlock);
  EXPECT_EQ(std::string(poke.item()), "Item");
  EXPECT_EQ(std::string(poke.format()), "Text");
  EXPECT_EQ(std::string(poke.data()), "data");
  DosFreeMem(record);
}

// The same through a conversation: a partner posts a small record in a
// large block to a topic server (a poke) and to a client (requested data);
// each handler reads it, builds its events and answers.
TEST_F(RecordCost, HandlersReadOnlyTheRecordOfALargeBlock)
{
  const Ledger ledger;
  {
    ServerPeer peer("App", "Topic");
    RecordingServer server("App", "Served");
    RecordingClient client("App", "Topic");
    ASSERT_EQ(peer.initiate("App", "Served").size(), 1u);
    client.requestData("Item", "Text");
    peer.waitFor(1);
    peer.forget();
    server.forget();
    struct Case {
      const char* what;
      IWindowHandle to;
      ULONG message;
      USHORT status;
      CallLog& log;
      std::string call;
    } cases[] = {
        {"poke to the server", server.serverHandle(), WM_DDE_POKE, 0, server,
         "poke Item/Text 0000 'data'"},
        {"data to the client", client.clientHandle(), WM_DDE_DATA, DDE_FRESPONSE, client,
         "data Item/Text 0010 'data'"},
    };
    for (Case& c : cases) {
      SCOPED_TRACE(c.what);
      _DDESTRUCT* record = recordIn(largeBlock, peer.pid(), "Item", text, c.status, "data");
      allocount::largest = 0;
      ASSERT_TRUE(peer.postRecord(c.to, c.message, record));
      nexa::sim::pumpMessages();
      EXPECT_EQ(c.log.waitFor(1), std::vector<std::string>{c.call});
      EXPECT_LT(allocount::largest.load(), noCopyOfTheBlock);
    }
    EXPECT_EQ(peer.waitFor(1)[0].data, "data") << "the server acknowledged the poke with it";
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

}  // namespace
