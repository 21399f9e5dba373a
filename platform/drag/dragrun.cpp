// The modal drag played by the scripted user, its recorder, and the
// transfer messages of the rendering exchange.
#include "drag/records.hpp"

#include "kernel/process.hpp"
#include "win/winstate.hpp"

#include <nexa/drag.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <deque>
#include <mutex>
#include <vector>

namespace {

struct DragState {
  std::mutex mutex;
  std::deque<std::vector<nexa::sim::DragStep>> scripts;
  std::vector<nexa::sim::DragCall> calls;
  size_t cleared = 0;  // calls dropped by clearDragCalls: a call's index less this is its place

  nexa::sim::DragCall* call(size_t index)
  {
    return index >= cleared && index - cleared < calls.size() ? &calls[index - cleared] : nullptr;
  }
};

DragState& dragState()
{
  static auto* state = new DragState;  // never freed: any thread may drag
  return *state;
}

thread_local bool dragging = false;

// The next script, if one is queued.
bool takeScript(std::vector<nexa::sim::DragStep>& script)
{
  DragState& state = dragState();
  std::lock_guard lock(state.mutex);
  if (state.scripts.empty())
    return false;
  script = std::move(state.scripts.front());
  state.scripts.pop_front();
  return true;
}

// One running drag: sends its messages and keeps the recorder's entry.
class Drag {
public:
  Drag(size_t callIndex, PDRAGINFO info) : callIndex(callIndex), info(info) {}

  HWND play(const std::vector<nexa::sim::DragStep>& script)
  {
    for (const nexa::sim::DragStep& step : script) {
      moveTo(step.at, step.operation);
      switch (step.kind) {
      case nexa::sim::DragStep::over:
        break;
      case nexa::sim::DragStep::help:
        if (under)
          send(under, DM_DROPHELP, reinterpret_cast<MPARAM>(info), 0);
        break;
      case nexa::sim::DragStep::cancel:
        leave();
        return 0;
      case nexa::sim::DragStep::drop:
        if (under && (lastReply & 0xFFFFu) == DOR_DROP) {
          const HWND target = under;
          send(target, DM_DROP, reinterpret_cast<MPARAM>(info), 0);
          return target;
        }
        leave();
        return 0;
      }
      nexa::sim::pumpMessages();
      if (step.then)
        step.then();
    }
    leave();
    return 0;
  }

private:
  void moveTo(POINTL at, USHORT operation)
  {
    nexa::drag::updateDraginfo(info, at, operation);
    HWND now = nexa::win::windowAtPoint(HWND_DESKTOP, at, true);
    if (now == HWND_DESKTOP)
      now = 0;
    if (now != under) {
      leave();
      under = now;
    }
    if (!under)
      return;
    const MPARAM where =
        (static_cast<ULONG>(at.x) & 0xFFFFu) | ((static_cast<ULONG>(at.y) & 0xFFFFu) << 16);
    lastReply = send(under, DM_DRAGOVER, reinterpret_cast<MPARAM>(info), where);
  }

  void leave()
  {
    if (under)
      send(under, DM_DRAGLEAVE, reinterpret_cast<MPARAM>(info), 0);
    under = 0;
    lastReply = 0;
  }

  MRESULT send(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    const MRESULT reply = WinSendMsg(window, msg, mp1, mp2);
    DragState& state = dragState();
    std::lock_guard lock(state.mutex);
    if (nexa::sim::DragCall* call = state.call(callIndex))
      call->sent.push_back({window, msg, reply});
    return reply;
  }

  size_t callIndex;
  PDRAGINFO info;
  HWND under = 0;       // the window under the pointer
  MRESULT lastReply = 0;  // its last drag-over reply
};

}  // namespace

using nexa::win::fail;
using nexa::win::injectedFailure;

HWND DrgDrag(HWND hwndSource, PDRAGINFO info, const DRAGIMAGE* images, ULONG cdimg,
             LONG vkTerminate, ULONG flags)
{
  if (injectedFailure("DrgDrag"))
    return 0;
  nexa::sim::DragCall call;
  DRAGINFO header{};
  if (!nexa::drag::copyDraginfo(info, header, call.items)) {
    fail(PMERR_INVALID_DRAGINFO);
    return 0;
  }
  if (!WinIsWindow(0, hwndSource) || (cdimg && !images)) {
    fail(!images ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
    return 0;
  }
  if (dragging) {
    fail(PMERR_ALREADY_DRAGGING);
    return 0;
  }
  call.source = hwndSource;
  call.info = info;
  call.infoSource = header.hwndSource;
  if (cdimg)
    call.images.assign(images, images + cdimg);
  call.vkTerminate = vkTerminate;
  call.flags = flags;
  size_t index;
  {
    DragState& state = dragState();
    std::lock_guard lock(state.mutex);
    index = state.cleared + state.calls.size();
    state.calls.push_back(std::move(call));
  }
  std::vector<nexa::sim::DragStep> script;
  if (!takeScript(script))
    return 0;
  struct Running {
    Running() { dragging = true; }
    ~Running() { dragging = false; }
  } running;
  const HWND target = Drag(index, info).play(script);
  DragState& state = dragState();
  std::lock_guard lock(state.mutex);
  if (nexa::sim::DragCall* recorded = state.call(index))
    recorded->result = target;
  return target;
}

MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (injectedFailure("DrgSendTransferMsg"))
    return 0;
  PID receiver = 0;
  if (!WinQueryWindowProcess(hwnd, &receiver, nullptr))
    return 0;
  if (!nexa::drag::giveReceiverUse(reinterpret_cast<const void*>(mp1), receiver)) {
    fail(PMERR_INVALID_DRAGTRANSFER);
    return 0;
  }
  return WinSendMsg(hwnd, msg, mp1, mp2);
}

BOOL DrgPostTransferMsg(HWND hwnd, ULONG msg, PDRAGTRANSFER transfer, ULONG flags, ULONG,
                        BOOL fRetry)
{
  if (injectedFailure("DrgPostTransferMsg"))
    return FALSE;
  if (!nexa::drag::carriesLiveRecord(DM_RENDER, reinterpret_cast<MPARAM>(transfer))) {
    fail(PMERR_INVALID_DRAGTRANSFER);
    return FALSE;
  }
  for (int attempt = 0;; ++attempt) {
    if (WinPostMsg(hwnd, msg, reinterpret_cast<MPARAM>(transfer), flags))
      return TRUE;
    if (!fRetry || attempt == 10 || nexa::sim::pendingWinError() != PMERR_QUEUE_FULL)
      return FALSE;
    DosSleep(10);
  }
}

namespace nexa::sim {

void queueDragScript(std::vector<DragStep> steps)
{
  DragState& state = dragState();
  std::lock_guard lock(state.mutex);
  state.scripts.push_back(std::move(steps));
}

void clearDragScripts()
{
  DragState& state = dragState();
  std::lock_guard lock(state.mutex);
  state.scripts.clear();
}

std::vector<DragCall> dragCalls()
{
  DragState& state = dragState();
  std::lock_guard lock(state.mutex);
  return state.calls;
}

void clearDragCalls()
{
  DragState& state = dragState();
  std::lock_guard lock(state.mutex);
  state.cleared += state.calls.size();
  state.calls.clear();
}

}  // namespace nexa::sim
