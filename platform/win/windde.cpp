// Dynamic data exchange: the initiate broadcast and its responds, DDE posts
// that hand an exchange record's access over to the receiver, and the
// conversations whose partners hear when a window goes.
#include "win/winstate.hpp"

#include "kernel/process.hpp"
#include "kernel/sharedmem.hpp"

#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

namespace nexa::win {
namespace {

// Clients inside WinDdeInitiate, and whether a respond reached them.
struct Initiates {
  std::mutex mutex;
  std::map<HWND, bool> responded;
};

Initiates& initiates()
{
  static auto* state = new Initiates;  // never freed: any thread may initiate
  return *state;
}

std::atomic<ULONG> recordsFreedUndelivered{0};

// The DDE conversations between windows as the window system sees them,
// under the desktop lock: for each window, the windows it converses with
// and whether it has ended that conversation (posted its WM_DDE_TERMINATE).
// A conversation begins with a respond that the client takes, or with the
// first other DDE post between two windows that have none; it is forgotten
// once both sides have posted their terminate, or when either window goes
// (endConversationsOfLocked).
using Conversations = std::map<HWND, std::map<HWND, bool>>;

Conversations& conversationsLocked()
{
  static auto* ledger = new Conversations;  // never freed: windows go until the process ends
  return *ledger;
}

void beginConversationLocked(HWND a, HWND b)
{
  Conversations& ledger = conversationsLocked();
  ledger[a][b] = false;
  ledger[b][a] = false;
}

// Forgets the side of window a in its conversation with b.
void forgetSideLocked(HWND a, HWND b)
{
  Conversations& ledger = conversationsLocked();
  auto own = ledger.find(a);
  if (own == ledger.end())
    return;
  own->second.erase(b);
  if (own->second.empty())
    ledger.erase(own);
}

void notePostLocked(HWND from, HWND to, ULONG msg)
{
  Conversations& ledger = conversationsLocked();
  auto own = ledger.find(from);
  const bool known = own != ledger.end() && own->second.count(to);
  if (msg != WM_DDE_TERMINATE) {
    if (!known)
      beginConversationLocked(from, to);
    return;
  }
  if (!known)
    return;
  own->second[to] = true;
  auto partner = ledger.find(to);
  const bool partnerEnded =
      partner == ledger.end() || !partner->second.count(from) || partner->second[from];
  if (partnerEnded) {
    forgetSideLocked(from, to);
    forgetSideLocked(to, from);
  }
}

// A DDE post from `from` to `to`, made under the desktop lock so that the
// ledger changes with it; 0, or the error it set.
ERRORID postLocked(ThreadState& me, HWND to, HWND from, ULONG msg, MPARAM mp2, PID holder)
{
  const QMSG qmsg{to, msg, from, mp2, messageTime(), {0, 0}, 0};
  std::lock_guard lock(desktop().lock);
  Window* w = findWindow(to);
  ThreadState* target = w ? w->thread.load() : nullptr;
  ERRORID error = target && findWindow(from) ? enqueue(*target, qmsg, me.tid, holder)
                                             : PMERR_INVALID_HWND;
  if (error) {
    error = error == PMERR_QUEUE_FULL ? error : PMERR_INVALID_HWND;
    fail(error);
    return error;
  }
  notePostLocked(from, to, msg);
  return 0;
}

// An initiate record made by the platform: DDEINIT, then the two names, then
// the context, in one block that lives for the length of one send.
class InitRecord {
public:
  InitRecord(PCSZ appName, PCSZ topicName, const CONVCONTEXT* context)
  {
    const std::string_view app(appName ? appName : ""), topic(topicName ? topicName : "");
    const size_t namesAt = sizeof(DDEINIT);
    const size_t contextAt =
        (namesAt + app.size() + 1 + topic.size() + 1 + alignof(CONVCONTEXT) - 1) &
        ~(alignof(CONVCONTEXT) - 1);
    block.reset(new (std::align_val_t(alignof(DDEINIT))) char[contextAt + sizeof(CONVCONTEXT)]());
    char* app0 = block.get() + namesAt;
    char* topic0 = app0 + app.size() + 1;
    std::memcpy(app0, app.data(), app.size());
    std::memcpy(topic0, topic.data(), topic.size());
    CONVCONTEXT made{sizeof(CONVCONTEXT), 0, 0, 0, 0, 0};
    if (context)
      made.fsContext = context->fsContext;
    std::memcpy(block.get() + contextAt, &made, sizeof made);
    DDEINIT header{sizeof(DDEINIT), app0, topic0, static_cast<ULONG>(contextAt)};
    std::memcpy(block.get(), &header, sizeof header);
  }
  MPARAM parameter() const { return reinterpret_cast<MPARAM>(block.get()); }

private:
  struct Free {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t(alignof(DDEINIT))); }
  };
  std::unique_ptr<char[], Free> block;
};

// The windows whose parent is the desktop, front first, but `except`.
std::vector<HWND> topLevelWindows(HWND except)
{
  std::vector<HWND> windows;
  std::lock_guard lock(desktop().lock);
  for (Window* w = desktop().desktopWindow->firstChild; w; w = w->next) {
    const HWND h = w->handle.load();
    if (h && h != except)
      windows.push_back(h);
  }
  return windows;
}

bool isWindow(HWND h, PID* pid = nullptr)
{
  std::lock_guard lock(desktop().lock);
  Window* w = findWindow(h);
  if (w && pid)
    *pid = w->pid;
  return w;
}

}  // namespace

void endConversationsOfLocked(Window& w)
{
  const HWND self = w.handle.load();
  Conversations& ledger = conversationsLocked();
  auto own = ledger.find(self);
  if (own == ledger.end())
    return;
  const std::map<HWND, bool> partners = std::move(own->second);
  ledger.erase(own);
  for (const auto& [partner, ended] : partners) {
    forgetSideLocked(partner, self);
    Window* other = ended ? nullptr : findWindow(partner);
    ThreadState* thread = other ? other->thread.load() : nullptr;
    if (thread)
      enqueue(*thread, QMSG{partner, WM_DDE_TERMINATE, self, 0, messageTime(), {0, 0}, 0}, w.tid);
  }
}

void freeUndeliveredRecord(const PostedMessage& message)
{
  if (detail::releaseSharedAccess(reinterpret_cast<const void*>(message.qmsg.mp2),
                                  message.recordHolder))
    ++recordsFreedUndelivered;
}

}  // namespace nexa::win

using namespace nexa::win;

BOOL WinDdeInitiate(HWND client, PCSZ appName, PCSZ topicName, const CONVCONTEXT* context)
{
  if (injectedFailure("WinDdeInitiate"))
    return FALSE;
  if (!isWindow(client)) {
    fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  Initiates& state = initiates();
  bool outer;
  {
    std::lock_guard lock(state.mutex);
    outer = state.responded.emplace(client, false).second;
  }
  bool responded = false;
  try {
    for (HWND server : topLevelWindows(client)) {
      const InitRecord record(appName, topicName, context);
      WinSendMsg(server, WM_DDE_INITIATE, client, record.parameter());
    }
  } catch (...) {
    if (outer) {
      std::lock_guard lock(state.mutex);
      state.responded.erase(client);
    }
    throw;
  }
  std::lock_guard lock(state.mutex);
  responded = state.responded[client];
  if (outer)
    state.responded.erase(client);
  return responded;
}

MRESULT WinDdeRespond(HWND client, HWND server, PCSZ appName, PCSZ topicName,
                      const CONVCONTEXT* context)
{
  if (injectedFailure("WinDdeRespond"))
    return FALSE;
  if (!isWindow(client)) {
    fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  Initiates& state = initiates();
  {
    std::lock_guard lock(state.mutex);
    if (!state.responded.count(client)) {
      fail(PMERR_DDE_NOT_INITIATING);
      return FALSE;
    }
  }
  const InitRecord record(appName, topicName, context);
  // The conversation counts from before the client hears of it, so that a
  // terminate it posts at once finds it; a respond it does not take (or
  // throws from) leaves none.
  {
    std::lock_guard lock(desktop().lock);
    if (findWindow(server) && findWindow(client))
      beginConversationLocked(client, server);
  }
  const auto forget = [&] {
    std::lock_guard lock(desktop().lock);
    forgetSideLocked(client, server);
    forgetSideLocked(server, client);
  };
  MRESULT taken;
  try {
    taken = WinSendMsg(client, WM_DDE_INITIATEACK, server, record.parameter());
  } catch (...) {
    forget();
    throw;
  }
  if (!taken) {
    forget();
    fail(PMERR_DDE_REFUSED);
    return FALSE;
  }
  std::lock_guard lock(state.mutex);
  if (auto entry = state.responded.find(client); entry != state.responded.end())
    entry->second = true;
  return TRUE;
}

BOOL WinDdePostMsg(HWND to, HWND from, ULONG msg, const DDESTRUCT* record, ULONG options)
{
  if (injectedFailure("WinDdePostMsg"))
    return FALSE;
  const PID caller = nexa::detail::callingProcess();
  PID receiver = 0, sender = 0;
  if (!isWindow(to, &receiver) || !isWindow(from, &sender) || sender != caller) {
    fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (record && !nexa::detail::moveSharedAccess(record, caller, receiver)) {
    fail(PMERR_DDE_RECORD_NOT_HELD);
    return FALSE;
  }
  const auto mp2 = reinterpret_cast<MPARAM>(record);
  const PID holder = record ? receiver : 0;
  ThreadState& me = self();
  for (int attempt = 0;; ++attempt) {
    const ERRORID error = postLocked(me, to, from, msg, mp2, holder);
    if (!error)
      return TRUE;
    // Only a full queue may take the message later: a window that went
    // never will.
    if (!(options & DDEPM_RETRY) || error != PMERR_QUEUE_FULL || attempt == 10)
      break;
    DosSleep(10);
  }
  if (record)
    nexa::detail::moveSharedAccess(record, receiver, caller);  // the record is the caller's again
  return FALSE;
}

namespace nexa::sim {

ULONG ddeRecordsFreedUndelivered()
{
  return recordsFreedUndelivered.load();
}

}  // namespace nexa::sim
