/*
 * Implements named message queues shared by the simulated processes inside one OS process. A
 * single registry mutex guards the name table, the handle table and the contents of the queues, so
 * each operation is atomic with respect to the others. Creating a queue makes the caller its
 * owner; other processes open it by name and write through handles of their own, while reading is
 * left to the owner. Readers sleep on the queue's condition variable until a write or the queue's
 * end wakes them. Closing by the owner, or the end of its process, ends the queue for everyone.
 */
#include <nexa/queues.h>

#include "kernel/calls.hpp"
#include "kernel/process.hpp"
#include "kernel/queues.hpp"
#include "kernel/threadrec.hpp"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace nexa::detail {
namespace {

// The data pointer passes from writer to reader as it came: the queue neither copies nor frees
// what it points to, even when end() discards unread elements.
struct Element {
  REQUESTDATA request;
  ULONG length;
  PVOID data;
  BYTE priority;
};

struct Queue {
  std::string name;  // upper case
  PID owner = 0;
  ULONG type = QUE_FIFO;
  std::deque<Element> elements;
  bool closed = false;
  // The _any variant is needed because DosReadQueue waits with a stop token, which
  // std::condition_variable does not accept.
  std::condition_variable_any changed;  // an element arrived or the queue closed

  void add(const Element& element)
  {
    if (type == QUE_LIFO) {
      elements.push_front(element);
    } else if (type == QUE_PRIORITY) {
      // Keeps higher priorities in front and equal ones in order of arrival: adding 5 to 9, 5, 2
      // stops at the 2 and gives 9, 5, 5, 2. With nothing lower, the element goes to the end.
      auto after = std::find_if(elements.begin(), elements.end(),
                                [&](const Element& e) { return e.priority < element.priority; });
      elements.insert(after, element);
    } else {
      elements.push_back(element);
    }
  }
};

struct Handle {
  std::shared_ptr<Queue> queue;
  PID process = 0;
};

// The methods do not lock: the caller must already hold the mutex.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Queue>> byName;
  std::map<HQUEUE, Handle> handles;
  HQUEUE nextHandle = 1;

  HQUEUE issue(const std::shared_ptr<Queue>& queue, PID process)
  {
    HQUEUE handle = nextHandle++;
    handles[handle] = {queue, process};
    return handle;
  }

  // The queue behind a handle of the calling process, or null.
  std::shared_ptr<Queue> lookup(HQUEUE handle, PID process)
  {
    auto it = handles.find(handle);
    if (it == handles.end() || it->second.process != process)
      return nullptr;
    return it->second.queue;
  }

  // Ends a queue: the name is free, every handle to it goes, readers wake.
  void end(const std::shared_ptr<Queue>& queue)
  {
    // The argument must be the caller's own pointer, not a reference to one stored in byName or
    // handles, since these erasures would destroy it while it is still used below.
    byName.erase(queue->name);
    std::erase_if(handles, [&](const auto& entry) { return entry.second.queue == queue; });
    queue->closed = true;
    queue->elements.clear();
    queue->changed.notify_all();
  }
};

// Never destroyed: readers may still wait while static destruction runs.
Registry& registry()
{
  static Registry* queues = new Registry;
  return *queues;
}

// The registry's key for a name; false when it is no queue name.
bool queueKey(PCSZ name, std::string& key)
{
  // The name is folded before the comparison, so "\queues\jobs" yields the key "\QUEUES\JOBS". The
  // bare prefix is refused, as at least one character must follow it.
  static const std::string prefix = "\\QUEUES\\";
  if (!name)
    return false;
  key = name;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

ULONG liveQueueCount()
{
  auto& queues = registry();
  std::lock_guard lock(queues.mutex);
  return static_cast<ULONG>(queues.byName.size());
}

void closeQueuesOf(PID pid)
{
  auto& queues = registry();
  std::lock_guard lock(queues.mutex);
  std::erase_if(queues.handles, [&](const auto& entry) { return entry.second.process == pid; });
  for (auto it = queues.byName.begin(); it != queues.byName.end();) {
    // Copies the pointer and steps past the entry first, because end() erases that entry from the
    // map being walked.
    auto queue = (it++)->second;
    if (queue->owner == pid)
      queues.end(queue);
  }
}

}  // namespace nexa::detail

using namespace nexa::detail;

APIRET DosCreateQueue(PHQUEUE queue, ULONG type, PCSZ name)
{
  if (auto injected = enterCall("DosCreateQueue"))
    return injected.rc;
  std::string key;
  if (!queue || type > QUE_PRIORITY)
    return ERROR_INVALID_PARAMETER;
  if (!queueKey(name, key))
    return ERROR_INVALID_NAME;
  auto& queues = registry();
  std::lock_guard lock(queues.mutex);
  if (queues.byName.count(key))
    return ERROR_QUE_DUPLICATE;
  auto created = std::make_shared<Queue>();
  created->name = key;
  created->owner = callingProcess();
  created->type = type;
  queues.byName[key] = created;
  *queue = queues.issue(created, created->owner);
  return NO_ERROR;
}

APIRET DosOpenQueue(PPID owner, PHQUEUE queue, PCSZ name)
{
  if (auto injected = enterCall("DosOpenQueue"))
    return injected.rc;
  std::string key;
  if (!owner || !queue)
    return ERROR_INVALID_PARAMETER;
  if (!queueKey(name, key))
    return ERROR_INVALID_NAME;
  auto& queues = registry();
  std::lock_guard lock(queues.mutex);
  auto found = queues.byName.find(key);
  if (found == queues.byName.end())
    return ERROR_QUE_NAME_NOT_EXIST;
  PID process = callingProcess();
  const auto& target = found->second;
  // A process has at most one handle to a queue: opening again, even by the owner, returns the
  // existing one. Opens are not counted, so a single close gives it up.
  auto open = std::find_if(queues.handles.begin(), queues.handles.end(), [&](const auto& entry) {
    return entry.second.queue == target && entry.second.process == process;
  });
  *queue = open != queues.handles.end() ? open->first : queues.issue(target, process);
  *owner = target->owner;
  return NO_ERROR;
}

APIRET DosWriteQueue(HQUEUE queue, ULONG request, ULONG length, PVOID data, ULONG priority)
{
  if (auto injected = enterCall("DosWriteQueue"))
    return injected.rc;
  // Checked before the value is narrowed to a BYTE below.
  if (priority > QUE_PRIORITY_MAX)
    return ERROR_INVALID_PARAMETER;
  auto& queues = registry();
  std::lock_guard lock(queues.mutex);
  PID process = callingProcess();
  auto target = queues.lookup(queue, process);
  if (!target)
    return ERROR_QUE_NO_MEMORY;
  // The element carries the writer's process id, which tells the reader who sent it.
  target->add({{process, request}, length, data, static_cast<BYTE>(priority)});
  target->changed.notify_all();
  return NO_ERROR;
}

APIRET DosReadQueue(HQUEUE queue, PREQUESTDATA request, PULONG length, PPVOID data,
                    ULONG element, BOOL wait, PBYTE priority)
{
  if (auto injected = enterCall("DosReadQueue"))
    return injected.rc;
  if (!request || !length || !data || element != 0 || (wait != DCWW_WAIT && wait != DCWW_NOWAIT))
    return ERROR_INVALID_PARAMETER;
  auto& queues = registry();
  PID process = callingProcess();
  std::shared_ptr<Queue> source;
  std::unique_lock<std::mutex> lock;
  // A wait point: a request to kill or suspend the reader is honoured before
  // and during the wait.
  for (;;) {
    honourRequests();
    auto token = interruptToken();
    lock = std::unique_lock(queues.mutex);
    // Looked up again on each pass, since the handle may have gone while the mutex was free. The
    // shared pointer keeps the queue alive during the wait even if end() drops it from the
    // registry.
    source = queues.lookup(queue, process);
    if (!source)
      return ERROR_QUE_NO_MEMORY;
    if (source->owner != process)
      return ERROR_QUE_PROC_NOT_OWNED;
    if (source->elements.empty() && wait == DCWW_NOWAIT)
      return ERROR_QUE_EMPTY;
    BlockedHere blocked;
    // Gives false only when the token was stopped with nothing to read and the queue still open;
    // the loop then frees the mutex and honours the request.
    if (source->changed.wait(lock, token, [&] { return source->closed || !source->elements.empty(); }))
      break;
    lock.unlock();
  }
  // Must precede front(): closing also ends the wait, and it leaves the elements empty.
  if (source->closed)
    return ERROR_QUE_NO_MEMORY;
  Element first = source->elements.front();
  source->elements.pop_front();
  *request = first.request;
  *length = first.length;
  *data = first.data;
  if (priority)
    *priority = first.priority;
  return NO_ERROR;
}

APIRET DosCloseQueue(HQUEUE queue)
{
  if (auto injected = enterCall("DosCloseQueue"))
    return injected.rc;
  auto& queues = registry();
  std::lock_guard lock(queues.mutex);
  PID process = callingProcess();
  auto target = queues.lookup(queue, process);
  if (!target)
    return ERROR_QUE_NO_MEMORY;
  // Another process drops just its own handle; the queue and the elements it wrote stay.
  if (target->owner == process)
    queues.end(target);
  else
    queues.handles.erase(queue);
  return NO_ERROR;
}
