// The simulation's view of the window system: the message spy, the message
// pump and the counts of windows and queues.
#include "win/winstate.hpp"

#include <nexa/sim.h>

#include <algorithm>
#include <map>

namespace nexa::win {
namespace {

// Records messages as window procedures receive them and lets a simulation read them back, pump
// the calling thread's queue and count live windows and queues. deliverSpied logs an entry before
// it calls the procedure, and finish fills in the reply afterwards. Entries, watched windows and
// registered records share one state under one mutex, while the flags that route a delivery here
// are atomics set by startSpy and cleared by stopSpy. A window handle of 0 means every window.
struct SpyState {
  std::mutex mutex;
  std::vector<HWND> watched;  // windows recorded one by one
  struct Entry {
    sim::SpiedMessage message;
    unsigned long long serial;
  };
  std::vector<Entry> log;
  unsigned long long nextSerial = 1;
  std::map<const void*, size_t> records;  // SpyRecord: address -> size
};

SpyState& spy()
{
  static SpyState* state = new SpyState;
  return *state;
}

// Finds the entry by serial, not by position: nested sends append behind it and startSpy or
// stopSpy may have erased it, in which case the reply is dropped. If the procedure of serial 5
// sends serial 6, 6 finishes first and 5 is then found one step from the end.
void finish(unsigned long long serial, MRESULT reply, bool threw)
{
  SpyState& state = spy();
  std::lock_guard lock(state.mutex);
  for (auto it = state.log.rbegin(); it != state.log.rend(); ++it) {
    if (it->serial == serial) {
      it->message.reply = reply;
      it->message.threw = threw;
      return;
    }
  }
}

}  // namespace

std::atomic<bool> spyEverything{false};

SpyRecord::SpyRecord(const void* record, size_t size) : record(record)
{
  SpyState& state = spy();
  std::lock_guard lock(state.mutex);
  state.records[record] = size;
}

SpyRecord::~SpyRecord()
{
  SpyState& state = spy();
  std::lock_guard lock(state.mutex);
  state.records.erase(record);
}

MRESULT deliverSpied(Window&, PFNWP proc, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2, bool sent,
                     TID from)
{
  unsigned long long serial;
  {
    // The lock ends with this block, before the procedure runs, because a procedure that sends a
    // spied message comes back here and the mutex is not recursive.
    SpyState& state = spy();
    std::lock_guard lock(state.mutex);
    serial = state.nextSerial++;
    state.log.push_back({{h, msg, mp1, mp2, 0, sent, from, false, {}}, serial});
    auto record = state.records.find(reinterpret_cast<const void*>(mp1));
    if (mp1 && record != state.records.end()) {
      auto* bytes = reinterpret_cast<const BYTE*>(mp1);
      // Copied before the call, so the log keeps the contents as sent even if the procedure
      // changes the record.
      state.log.back().message.record.assign(bytes, bytes + record->second);
    }
  }
  MRESULT reply;
  try {
    reply = proc(h, msg, mp1, mp2);
  } catch (...) {
    finish(serial, 0, true);
    throw;
  }
  finish(serial, reply, false);
  return reply;
}

}  // namespace nexa::win

namespace nexa::sim {

using namespace nexa::win;

void startSpy(HWND window)
{
  SpyState& state = spy();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.log, [&](const auto& e) { return !window || e.message.window == window; });
  if (!window) {
    spyEverything.store(true);
    return;
  }
  state.watched.push_back(window);
  // Taken after the spy's mutex, as in stopSpy; the opposite order elsewhere could deadlock.
  std::lock_guard tree(desktop().lock);
  if (Window* w = findWindow(window))
    w->spied.store(true);
}

std::vector<SpiedMessage> readSpy(HWND window)
{
  SpyState& state = spy();
  std::lock_guard lock(state.mutex);
  std::vector<SpiedMessage> out;
  for (const auto& e : state.log) {
    if (!window || e.message.window == window)
      out.push_back(e.message);
  }
  return out;
}

std::vector<SpiedMessage> stopSpy(HWND window)
{
  // readSpy locks the mutex itself, so it must run before the lock below.
  std::vector<SpiedMessage> out = readSpy(window);
  SpyState& state = spy();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.log, [&](const auto& e) { return !window || e.message.window == window; });
  std::vector<HWND> stopped;
  if (window) {
    // Removes every copy, so one stop undoes repeated starts.
    std::erase(state.watched, window);
    stopped.push_back(window);
  } else {
    spyEverything.store(false);
    stopped.swap(state.watched);
  }
  std::lock_guard tree(desktop().lock);
  for (HWND h : stopped) {
    if (Window* w = findWindow(h))
      w->spied.store(false);
  }
  return out;
}

ULONG pumpMessages()
{
  ULONG dispatched = 0;
  QMSG qmsg;
  // Peeks without removing, so that a WM_QUIT ends the loop but stays queued for the caller's own
  // loop.
  while (WinPeekMsg(0, &qmsg, 0, 0, 0, PM_NOREMOVE) && qmsg.msg != WM_QUIT) {
    WinPeekMsg(0, &qmsg, 0, 0, 0, PM_REMOVE);
    WinDispatchMsg(0, &qmsg);
    ++dispatched;
  }
  return dispatched;
}

ULONG liveWindowCount()
{
  std::lock_guard lock(desktop().lock);
  return desktop().liveWindows;
}

ULONG liveMessageQueueCount()
{
  std::lock_guard lock(desktop().lock);
  return static_cast<ULONG>(desktop().queues.size());
}

}  // namespace nexa::sim
