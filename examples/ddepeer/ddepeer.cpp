// ddepeer: how a test plays the other side of a DDE conversation as a
// second process. The market of the dde example serves prices here, with
// the library's IDDETopicServer; its client, a watcher, is another program:
// a second simulated process, played by a thread of this program that acts
// as that process (nexa::sim::ActingAs) and has a message queue, an object
// window and a message loop of its own. The watcher is made of platform
// calls only (nexa/win.h, nexa/kernel.h), as another program would be: the
// library runs in this process alone, and a record that crosses over
// changes process as it would between two programs.
//
// The test's thread drives the watcher by posting to its window, and the
// watcher's thread does the DDE work and notes what arrives. The watcher
// connects, asks for the price once, begins a hot link (which brings no
// data: the price comes when it next changes) and hears each new price the
// market publishes; then it ends the conversation, and no record is left.
// The program ends with 1 when something did not happen as it should.
#include <voskui.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include "snapshot.hpp"

#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kApplication = "Market";
constexpr const char* kTopic = "Prices";
constexpr const char* kItem = "Apples";
constexpr const char* kFormat = "Text";

// The market: the library's server, on the test's thread.
class PriceServer : public IDDETopicServer {
public:
  PriceServer() : IDDETopicServer(kApplication, kTopic) {}
  IString price = "1.20";

protected:
  Boolean requestData(unsigned long, IDDERequestDataEvent& event) override
  {
    if (event.item() != kItem)
      return false;
    event.setData(price);
    return true;
  }
  Boolean beginHotLink(unsigned long, IDDEServerHotLinkEvent& event) override
  {
    return event.item() == kItem;
  }
  IDDETopicServer& supplyHotLinkData(IDDERequestDataEvent& event) override
  {
    event.setData(price);
    return *this;
  }
};

// The watcher: another process, on a thread of its own.
class Watcher {
public:
  // What the test asks of it, posted to its window.
  enum Request : ULONG { connect = WM_USER, askPrice, link, hangUp };

  // What it received, as its thread noted it.
  struct Seen {
    HWND server = 0;                 // the conversation's partner, once connected
    std::vector<std::string> prices;  // each WM_DDE_DATA's text, in order
    std::vector<bool> answers;        // for each: an answer to a request (else a hot-link update)
    std::vector<USHORT> acknowledged; // the status of each WM_DDE_ACK
    bool ended = false;               // the server's WM_DDE_TERMINATE came
  };

  Watcher() : process(nexa::sim::startProcess())
  {
    std::promise<HWND> made;
    std::future<HWND> ready = made.get_future();
    thread = std::thread([this, &made] { run(made); });
    window = ready.get();
  }
  ~Watcher()
  {
    WinPostMsg(window, WM_QUIT, 0, 0);
    thread.join();
    nexa::sim::endProcess(process);
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  // From the test's thread: a post waits in the watcher's queue.
  void ask(Request request) { WinPostMsg(window, request, 0, 0); }
  Seen seen()
  {
    std::lock_guard lock(mutex);
    return noted;
  }

private:
  // The watcher's thread: as the other process, a message queue, an object
  // window and a message loop, until WM_QUIT.
  void run(std::promise<HWND>& made)
  {
    nexa::sim::ActingAs as(process);
    const HAB hab = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(hab, 0);
    format = WinAddAtom(WinQuerySystemAtomTable(), kFormat);
    WinRegisterClass(hab, "Watcher", &Watcher::procedure, 0, sizeof(void*));
    const HWND own = WinCreateWindow(HWND_OBJECT, "Watcher", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                     nullptr, nullptr);
    WinSetWindowPtr(own, 0, this);
    made.set_value(own);
    QMSG message;
    while (WinGetMsg(hab, &message, 0, 0, 0))
      WinDispatchMsg(hab, &message);
    WinDestroyWindow(own);
    WinDeleteAtom(WinQuerySystemAtomTable(), format);
    WinDestroyMsgQueue(queue);
    WinTerminate(hab);
  }

  static MRESULT procedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    auto* self = static_cast<Watcher*>(WinQueryWindowPtr(hwnd, 0));
    return self ? self->handle(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  }

  MRESULT handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    switch (msg) {
      case connect: {
        // Every top-level window hears the initiate; the market's answers
        // with WM_DDE_INITIATEACK while this call runs.
        const CONVCONTEXT context{sizeof(CONVCONTEXT), 0, 0, 0, 0, 0};
        WinDdeInitiate(hwnd, kApplication, kTopic, &context);
        return 0;
      }
      case WM_DDE_INITIATEACK: {
        std::lock_guard lock(mutex);
        if (!noted.server)
          noted.server = static_cast<HWND>(mp1);
        return TRUE;
      }
      case askPrice: send(hwnd, WM_DDE_REQUEST); return 0;
      case link: send(hwnd, WM_DDE_ADVISE); return 0;
      case hangUp: WinDdePostMsg(server(), hwnd, WM_DDE_TERMINATE, nullptr, DDEPM_RETRY); return 0;
      case WM_DDE_ACK:
      case WM_DDE_DATA: {
        // The record is ours now: read it, then free it.
        auto* record = reinterpret_cast<DDESTRUCT*>(mp2);
        if (!record)
          return 0;
        const char* bytes = reinterpret_cast<const char*>(record);
        std::lock_guard lock(mutex);
        if (msg == WM_DDE_ACK) {
          noted.acknowledged.push_back(record->fsStatus);
        } else {
          noted.prices.push_back(std::string(bytes + record->offabData, record->cbData).c_str());
          noted.answers.push_back((record->fsStatus & DDE_FRESPONSE) != 0);
        }
        DosFreeMem(record);
        return 0;
      }
      case WM_DDE_TERMINATE: {
        std::lock_guard lock(mutex);
        noted.ended = true;
        return 0;
      }
      default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
  }

  HWND server()
  {
    std::lock_guard lock(mutex);
    return noted.server;
  }

  // Posts a request or an advise for the item, in a record of giveable
  // shared memory that the market frees: the header, the item's name and
  // no data.
  void send(HWND hwnd, ULONG msg)
  {
    const ULONG nameBytes = static_cast<ULONG>(std::strlen(kItem) + 1);
    void* block = nullptr;
    if (DosAllocSharedMem(&block, nullptr, sizeof(DDESTRUCT) + nameBytes,
                          OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE) != 0)
      return;
    auto* record = static_cast<DDESTRUCT*>(block);
    record->cbData = 0;
    record->fsStatus = 0;
    record->usFormat = format;
    record->offszItemName = sizeof(DDESTRUCT);
    record->offabData = static_cast<USHORT>(sizeof(DDESTRUCT) + nameBytes);
    std::memcpy(static_cast<char*>(block) + sizeof(DDESTRUCT), kItem, nameBytes);
    if (!WinDdePostMsg(server(), hwnd, msg, record, DDEPM_RETRY))
      DosFreeMem(record);
  }

  PID process;
  std::thread thread;
  HWND window = 0;
  ATOM format = 0;  // the watcher's thread's only
  std::mutex mutex;
  Seen noted;
};

}  // namespace

int main()
{
  example::Checks check;
  const ULONG blocks = nexa::sim::liveSharedBlockCount();
  PriceServer market;
  Watcher watcher;

  watcher.ask(Watcher::connect);
  check.expect(example::waitUntil([&] { return watcher.seen().server != 0; }), "the market answers the watcher");
  check.expect(example::waitUntil([&] { return market.conversationCount() == 1; }), "the market holds the conversation");

  // The price, asked for once.
  watcher.ask(Watcher::askPrice);
  check.expect(example::waitUntil([&] { return watcher.seen().prices.size() == 1; }), "the request is answered");

  // The hot link: acknowledged, and no price comes with it. A second
  // request after it shows that: its answer comes next, after anything the
  // market would have sent with the link.
  watcher.ask(Watcher::link);
  check.expect(example::waitUntil([&] { return !watcher.seen().acknowledged.empty(); }), "the hot link is acknowledged");
  check.expect((watcher.seen().acknowledged.at(0) & DDE_FACK) != 0, "the market accepts the hot link");
  watcher.ask(Watcher::askPrice);
  check.expect(example::waitUntil([&] { return watcher.seen().prices.size() >= 2; }), "the second request is answered");
  Watcher::Seen seen = watcher.seen();
  check.expect(seen.prices == std::vector<std::string>{"1.20", "1.20"} &&
                   seen.answers == std::vector<bool>{true, true},
               "beginning the hot link brought no price");

  // Each price the market publishes reaches the other process.
  for (const char* newPrice : {"1.35", "1.10"}) {
    market.price = newPrice;
    check.expect(market.hotLinkUpdate(kItem) == 1, "the market sends the update");
    check.expect(example::waitUntil([&] { return watcher.seen().prices.back() == newPrice; }),
                 "each new price reaches the watcher");
  }
  seen = watcher.seen();
  check.expect(seen.answers == std::vector<bool>{true, true, false, false}, "the updates are no answers");

  // The watcher ends the conversation; the market answers and forgets it.
  watcher.ask(Watcher::hangUp);
  check.expect(example::waitUntil([&] { return watcher.seen().ended; }), "the market answers the end");
  check.expect(example::waitUntil([&] { return market.conversationCount() == 0; }), "the market forgets the watcher");
  // Each side freed every record it received.
  check.expect(nexa::sim::liveSharedBlockCount() == blocks, "no record is left");
  return check.exitCode();
}
