// ddepeer.hpp: a scripted DDE server (and client) in another process, a
// client and a topic server that record their callbacks, and a recorder of
// logged exceptions, for the tests of conversations.
//
// The server is a top-level window of a foreign process on a thread of its
// own, driven by platform calls only. It also plays a client of the
// library's topic servers: initiate() broadcasts from its window and keeps
// the servers' responds. It answers initiates for its names,
// answers a terminate with a terminate, reads and frees every record it
// receives and keeps what it read; every other reply the test scripts
// through post(), which runs on the peer's thread.
#ifndef TESTS_DDE_DDEPEER_HPP
#define TESTS_DDE_DDEPEER_HPP

#include <iddeclnt.hpp>
#include <iddetsvr.hpp>
#include <iexcept.hpp>
#include <ithread.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ddepeer {

// Waits until the condition holds (checked often; gives up after a minute,
// far beyond any healthy run, so that a fault fails instead of hanging).
inline bool eventually(const std::function<bool()>& condition)
{
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// One message the server received, read from its record.
struct Received {
  ULONG msg = 0;
  HWND from = 0;
  std::string item, format, data;
  USHORT status = 0;
  bool operator==(const Received&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Received& r)
{
  return out << "{0x" << std::hex << r.msg << std::dec << " '" << r.item << "' '" << r.format
             << "' status 0x" << std::hex << r.status << std::dec << " '" << r.data << "'}";
}

class ServerPeer {
public:
  // A server for the application and topic (empty names answer nothing);
  // `pid` 0 starts a process of its own, ended with the peer.
  ServerPeer(const char* application, const char* topic, PID pid = 0)
    : app(application), topic(topic), ownProcess(pid == 0),
      process(pid ? pid : nexa::sim::startProcess())
  {
    std::promise<HWND> made;
    auto ready = made.get_future();
    thread = std::thread([this, &made] {
      nexa::sim::ActingAs as(process);
      const HAB hab = WinInitialize(0);
      const HMQ hmq = WinCreateMsgQueue(hab, 0);
      queue = hmq;
      WinRegisterClass(hab, "DdePeer", &ServerPeer::procedure, 0, sizeof(void*));
      HWND h = WinCreateWindow(HWND_DESKTOP, "DdePeer", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0,
                               nullptr, nullptr);
      WinSetWindowPtr(h, 0, this);
      made.set_value(h);
      QMSG qmsg;
      while (WinGetMsg(hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(hab, &qmsg);
      WinDestroyWindow(h);
      for (ATOM atom : atoms)
        WinDeleteAtom(WinQuerySystemAtomTable(), atom);
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    });
    window = ready.get();
  }
  // Its window may have gone with its process: the end is posted to the queue.
  ~ServerPeer()
  {
    WinPostQueueMsg(queue, WM_QUIT, 0, 0);
    thread.join();
    if (ownProcess)
      nexa::sim::endProcess(process);
  }
  ServerPeer(const ServerPeer&) = delete;
  ServerPeer& operator=(const ServerPeer&) = delete;

  // Runs f on the peer's thread, as the peer, and waits for it.
  void run(const std::function<void()>& f)
  {
    WinSendMsg(window, runMessage, reinterpret_cast<MPARAM>(&f), 0);
  }

  // Posts a DDE message with a record of the peer's own (none for a
  // terminate) from its window to `to`; answers what the post answered.
  bool post(HWND to, ULONG msg, const char* item = "", const char* format = "",
            USHORT status = 0, const std::string& data = "")
  {
    bool posted = false;
    run([&] {
      DDESTRUCT* record = msg == WM_DDE_TERMINATE ? nullptr : makeRecord(item, format, status, data);
      posted = WinDdePostMsg(to, window, msg, record, DDEPM_RETRY);
      if (!posted && record)
        DosFreeMem(record);
    });
    return posted;
  }

  // A record made by the peer; the test may spoil it before postRecord.
  // A gettable record may be taken again by any process, after the post too.
  DDESTRUCT* makeRecord(const char* item, const char* format, USHORT status,
                        const std::string& data, bool gettable = false)
  {
    const size_t itemBytes = std::strlen(item) + 1;
    void* block = nullptr;
    nexa::sim::ActingAs as(process);
    DosAllocSharedMem(&block, nullptr, static_cast<ULONG>(sizeof(DDESTRUCT) + itemBytes + data.size()),
                      OBJ_GIVEABLE | (gettable ? OBJ_GETTABLE : 0u) | PAG_COMMIT | PAG_READ |
                          PAG_WRITE);
    auto* record = static_cast<DDESTRUCT*>(block);
    record->cbData = static_cast<ULONG>(data.size());
    record->fsStatus = status;
    record->usFormat = *format ? atomOf(format) : 0;
    record->offszItemName = sizeof(DDESTRUCT);
    record->offabData = static_cast<USHORT>(sizeof(DDESTRUCT) + itemBytes);
    std::memcpy(static_cast<char*>(block) + sizeof(DDESTRUCT), item, itemBytes);
    std::memcpy(static_cast<char*>(block) + record->offabData, data.data(), data.size());
    return record;
  }
  bool postRecord(HWND to, ULONG msg, DDESTRUCT* record)
  {
    bool posted = false;
    run([&] { posted = WinDdePostMsg(to, window, msg, record, DDEPM_RETRY); });
    return posted;
  }

  // A server's respond to the peer's initiate.
  struct Respond {
    HWND server = 0;
    std::string app, topic;
    bool caseSensitive = false;
    bool operator==(const Respond&) const = default;
  };
  // Initiates from the peer's window; answers the responds that arrived
  // meanwhile. The first responding server becomes the partner.
  std::vector<Respond> initiate(const char* application, const char* topicName,
                                bool caseSensitiveNames = false)
  {
    std::vector<Respond> answers;
    run([&] {
      responds = &answers;
      const CONVCONTEXT context{sizeof(CONVCONTEXT),
                                caseSensitiveNames ? DDECTXT_CASESENSITIVE : 0u, 0, 0, 0, 0};
      WinDdeInitiate(window, application, topicName, &context);
      responds = nullptr;
    });
    return answers;
  }

  // What the server received so far, oldest first.
  std::vector<Received> received()
  {
    std::lock_guard lock(mutex);
    return log;
  }
  // Waits until `count` messages arrived in all, then answers them all.
  std::vector<Received> waitFor(size_t count)
  {
    EXPECT_TRUE(eventually([&] { return received().size() >= count; }))
        << "the server received " << received().size() << " of " << count << " messages";
    return received();
  }
  void forget()
  {
    std::lock_guard lock(mutex);
    log.clear();
  }

  HWND window = 0;
  PID pid() const { return process; }
  // The names it answers initiates with, and whether it asks for
  // case-sensitive names.
  std::string app, topic;
  std::atomic<bool> caseSensitive{false};
  std::atomic<bool> answerTerminates{true};
  // Answers every initiate with its own names, whatever was asked.
  std::atomic<bool> answerEveryone{false};
  // Answers a server's respond with 0, refusing it.
  std::atomic<bool> refuseResponds{false};

private:
  static constexpr ULONG runMessage = WM_USER + 77;

  ATOM atomOf(const char* name)
  {
    const HATOMTBL table = WinQuerySystemAtomTable();
    if (ATOM found = WinFindAtom(table, name))
      return found;
    const ATOM added = WinAddAtom(table, name);
    atoms.insert(added);
    return added;
  }

  static bool matches(const char* asked, const std::string& own)
  {
    return !*asked || IString::upperCase(IString(asked)) == IString::upperCase(IString(own.c_str()));
  }

  static MRESULT procedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    auto* self = static_cast<ServerPeer*>(WinQueryWindowPtr(hwnd, 0));
    if (!self)
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (msg == runMessage) {
      (*reinterpret_cast<const std::function<void()>*>(mp1))();
      return 0;
    }
    if (msg == WM_DDE_INITIATE) {
      auto* init = reinterpret_cast<const DDEINIT*>(mp2);
      const bool named = self->answerEveryone ||
                         (matches(init->pszAppName, self->app) && matches(init->pszTopic, self->topic));
      if (!self->app.empty() && named && static_cast<HWND>(mp1) != self->partner) {
        const CONVCONTEXT context{sizeof(CONVCONTEXT), self->caseSensitive ? DDECTXT_CASESENSITIVE : 0u,
                                  0, 0, 0, 0};
        if (WinDdeRespond(static_cast<HWND>(mp1), hwnd, self->app.c_str(), self->topic.c_str(),
                          &context))
          self->partner = static_cast<HWND>(mp1);
      }
      return TRUE;
    }
    if (msg == WM_DDE_INITIATEACK) {
      if (self->refuseResponds || !self->responds)
        return 0;
      auto* init = reinterpret_cast<const DDEINIT*>(mp2);
      CONVCONTEXT context;
      std::memcpy(&context, reinterpret_cast<const char*>(init) + init->offConvContext,
                  sizeof context);
      self->responds->push_back({static_cast<HWND>(mp1), init->pszAppName, init->pszTopic,
                                 context.fsContext == DDECTXT_CASESENSITIVE});
      if (!self->partner)
        self->partner = static_cast<HWND>(mp1);
      return TRUE;
    }
    if (msg < WM_DDE_REQUEST || msg > WM_DDE_TERMINATE)
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    Received r;
    r.msg = msg;
    r.from = static_cast<HWND>(mp1);
    if (auto* record = reinterpret_cast<DDESTRUCT*>(mp2)) {
      const char* bytes = reinterpret_cast<const char*>(record);
      r.item = bytes + record->offszItemName;
      r.data.assign(bytes + record->offabData, record->cbData);
      r.status = record->fsStatus;
      char name[256] = "";
      if (record->usFormat)
        WinQueryAtomName(WinQuerySystemAtomTable(), record->usFormat, name, sizeof name);
      r.format = name;
      DosFreeMem(record);
    }
    if (msg == WM_DDE_TERMINATE) {
      if (self->answerTerminates && r.from == self->partner)
        WinDdePostMsg(r.from, hwnd, WM_DDE_TERMINATE, nullptr, DDEPM_RETRY);
      if (r.from == self->partner)
        self->partner = 0;
    }
    std::lock_guard lock(self->mutex);
    self->log.push_back(r);
    return 0;
  }

  bool ownProcess;
  PID process;
  HMQ queue = 0;  // written before the constructor returns
  std::thread thread;
  HWND partner = 0;  // the window it converses with (its thread only)
  std::vector<Respond>* responds = nullptr;  // while it initiates
  std::set<ATOM> atoms;
  std::mutex mutex;
  std::vector<Received> log;
};

// Callbacks recorded as lines of text, from any thread.
class CallLog {
public:
  std::vector<std::string> calls()
  {
    std::lock_guard lock(mutex);
    return log;
  }
  void forget()
  {
    std::lock_guard lock(mutex);
    log.clear();
  }
  // Waits until `count` callbacks were made in all.
  std::vector<std::string> waitFor(size_t count)
  {
    EXPECT_TRUE(eventually([&] { return calls().size() >= count; }))
        << "only " << calls().size() << " of " << count << " callbacks";
    return calls();
  }

protected:
  void record(const std::string& line)
  {
    std::lock_guard lock(mutex);
    log.push_back(line);
  }

private:
  std::mutex mutex;
  std::vector<std::string> log;
};

// A client that records every callback as a line of text.
class RecordingClient : public IDDEClientConversation, public CallLog {
public:
  explicit RecordingClient(Boolean useThread = false) : IDDEClientConversation(useThread) {}
  RecordingClient(const char* application, const char* topic, Boolean useThread = false)
    : IDDEClientConversation(application, topic, useThread)
  {
  }
  // The callbacks write the log: they end before it goes.
  ~RecordingClient() override { stopCallbacks(); }

  // What data() and hotLinkInform() answer, and what they may change in the
  // event first.
  std::atomic<bool> accept{true};
  std::function<void(IDDEDataEvent&)> onData;
  std::function<void(IDDEClientAcknowledgeEvent&)> onAcknowledged;

  Boolean data(IDDEClientDataEvent& event) override
  {
    record("data " + text(event) + " '" + std::string(event.data(), event.data().length()) + "'" +
           (event.isHotLinkUpdate() ? " update" : ""));
    if (onData)
      onData(event);
    return accept;
  }
  Boolean hotLinkInform(IDDEClientHotLinkEvent& event) override
  {
    record("inform " + text(event));
    if (onData)
      onData(event);
    return accept;
  }
  IDDEClientConversation& acknowledged(IDDEClientAcknowledgeEvent& event) override
  {
    const char* kind = event.isRequestData() ? "request" : event.isBeginHotLink() ? "begin" : "end";
    record(std::string("ack ") + kind + " " + text(event));
    if (onAcknowledged)
      onAcknowledged(event);
    return *this;
  }
  IDDEClientConversation& pokeAcknowledged(IDDEPokeAcknowledgeEvent& event) override
  {
    record("poke " + text(event));
    return *this;
  }
  IDDEClientConversation& executeAcknowledged(IDDEExecuteAcknowledgeEvent& event) override
  {
    record("execute " + text(event) + " '" + std::string(event.data()) + "'");
    return *this;
  }
  IDDEClientConversation& conversationEnded(IDDEClientEndEvent& event) override
  {
    record("ended " + std::to_string(event.endSource()) + " " +
           std::string(event.applicationName()) + "/" + std::string(event.topicName()));
    return *this;
  }

  using IDDEClientConversation::dispatchHandlerEvent;

private:
  static std::string text(const IDDEEvent& event)
  {
    char status[8];
    std::snprintf(status, sizeof status, "%04X", event.status());
    return std::string(event.item()) + "/" + std::string(event.format()) + " " + status;
  }
};

// A server that records every callback as a line of text.
class RecordingServer : public IDDETopicServer, public CallLog {
public:
  RecordingServer(const char* application = "App", const char* topic = "Topic",
                  IFrameWindow* owner = 0, Boolean useThread = false)
    : IDDETopicServer(application, topic, owner, useThread)
  {
  }
  // The callbacks write the log: they end before it goes.
  ~RecordingServer() override { stopCallbacks(); }

  std::atomic<bool> accept{true};
  std::atomic<bool> requestAcks{false};
  // The data requests and hot links answer with, set from any thread.
  void setValue(const std::string& text)
  {
    std::lock_guard lock(valueMutex);
    value = text;
  }

  Boolean requestData(unsigned long, IDDERequestDataEvent& event) override
  {
    record("request " + text(event));
    event.setData(currentValue().c_str());
    if (requestAcks)
      event.setAckRequested();
    return accept;
  }
  Boolean pokeData(unsigned long, IDDEPokeEvent& event) override
  {
    record("poke " + text(event) + " '" + std::string(event.data()) + "'");
    return accept;
  }
  Boolean beginHotLink(unsigned long, IDDEServerHotLinkEvent& event) override
  {
    record("link " + text(event));
    return accept;
  }
  Boolean executeCommands(unsigned long, IDDEExecuteEvent& event) override
  {
    record("execute '" + std::string(event.data()) + "'");
    return accept;
  }
  Boolean acceptConversation(unsigned long, IDDEBeginEvent& event) override
  {
    record("begin " + std::string(event.applicationName()) + "/" +
           std::string(event.topicName()));
    return accept;
  }
  IDDETopicServer& supplyHotLinkData(IDDERequestDataEvent& event) override
  {
    record("supply " + std::string(event.item()) + "/" + std::string(event.format()));
    event.setData(currentValue().c_str());
    return *this;
  }
  IDDETopicServer& hotLinkEnded(unsigned long, IDDEEvent& event) override
  {
    record("unlinked " + text(event));
    return *this;
  }
  IDDETopicServer& acknowledged(unsigned long, IDDEServerAcknowledgeEvent& event) override
  {
    record("ack " + text(event) + (event.isHotLinkUpdate() ? " update" : ""));
    return *this;
  }
  IDDETopicServer& conversationEnded(unsigned long, IDDEEndEvent& event) override
  {
    record("ended " + std::to_string(event.endSource()));
    return *this;
  }

  using IDDETopicServer::removeHotLinks;

private:
  static std::string text(const IDDEEvent& event)
  {
    char status[8];
    std::snprintf(status, sizeof status, "%04X", event.status());
    return std::string(event.item()) + "/" + std::string(event.format()) + " " + status;
  }
  std::string currentValue()
  {
    std::lock_guard lock(valueMutex);
    return value;
  }

  std::mutex valueMutex;
  std::string value = "42";
};

// Records the exceptions the library logs, while it lives.
class LogRecorder : public IExceptionLogWriter {
public:
  LogRecorder() : previous(IException::logWriter()) { IException::setLogWriter(this); }
  ~LogRecorder() override { IException::setLogWriter(previous); }
  void write(const char* line) override
  {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  }
  bool logged(const std::string& part)
  {
    std::lock_guard lock(mutex);
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos)
        return true;
    return false;
  }

private:
  IExceptionLogWriter* previous;
  std::mutex mutex;
  std::vector<std::string> lines;
};

// Counts of what must not leak, taken at construction and compared later.
struct Ledger {
  ULONG blocks = nexa::sim::liveSharedBlockCount();
  ULONG atoms = nexa::sim::atomCount();
  ULONG windows = nexa::sim::liveWindowCount();
  ULONG queues = nexa::sim::liveQueueCount();
  void expectBalanced() const
  {
    EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << "records freed exactly once";
    EXPECT_EQ(nexa::sim::atomCount(), atoms) << "no atom left";
    EXPECT_EQ(nexa::sim::liveWindowCount(), windows);
    EXPECT_EQ(nexa::sim::liveQueueCount(), queues);
  }
};

}  // namespace ddepeer

#endif
