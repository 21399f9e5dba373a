// The modal drag played by the scripted user, its recorder, and the
// transfer messages of the rendering exchange.
#include "drag/records.hpp"

#include "kernel/process.hpp"
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/drag.h>
#include <nexa/gpi.h>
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

// The images of a drag under the pointer. They are drawn onto the screen
// over every window once the windows under them have painted, and taken
// away by having those windows paint the place again, as a person sees a
// drag image float over the windows.
class DragImages {
public:
  DragImages(const DRAGIMAGE* images, ULONG count) : images(images, images + count) {}
  DragImages(const DragImages&) = delete;
  DragImages& operator=(const DragImages&) = delete;
  ~DragImages() { remove(); }

  void drawAt(POINTL pointer)
  {
    remove();
    HPS hps = WinGetPS(HWND_DESKTOP);
    for (const DRAGIMAGE& image : images) {
      const RECTL at = placeOf(image, pointer);
      if (at.xLeft >= at.xRight || (image.fl & DRG_POLYGON))
        continue;
      nexa::win::drawImage(hps, static_cast<ULONG>(image.hImage), at, (image.fl & DRG_ICON) != 0);
      drawn.push_back(at);
    }
    WinReleasePS(hps);
  }

  // The windows under the images paint their places again.
  void remove()
  {
    std::lock_guard lock(nexa::win::desktop().lock);
    for (const RECTL& at : drawn)
      nexa::win::exposeLocked(*nexa::win::desktop().desktopWindow, at);
    drawn.clear();
  }

private:
  // Where an image goes: its offset from the pointer, at its size (or the
  // size it is stretched to); empty for an image whose size is unknown.
  static RECTL placeOf(const DRAGIMAGE& image, POINTL pointer)
  {
    SIZEL size{0, 0};
    if (image.fl & DRG_STRETCH) {
      size = image.sizlStretch;
    } else if (image.fl & DRG_ICON) {
      size = {WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON)};
    } else if (image.fl & DRG_BITMAP) {
      BITMAPINFOHEADER header{sizeof header, 0, 0, 0, 0};
      if (GpiQueryBitmapParameters(static_cast<HBITMAP>(image.hImage), &header))
        size = {header.cx, header.cy};
    }
    const LONG x = pointer.x + image.cxOffset, y = pointer.y + image.cyOffset;
    return {x, y, x + size.cx, y + size.cy};
  }

  std::vector<DRAGIMAGE> images;
  std::vector<RECTL> drawn;  // screen rectangles the images cover now
};

// One running drag: sends its messages and keeps the recorder's entry.
class Drag {
public:
  Drag(size_t callIndex, PDRAGINFO info, const DRAGIMAGE* images, ULONG imageCount)
      : callIndex(callIndex), info(info), shown(images, imageCount)
  {
  }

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
          unemphasize();
          send(target, DM_DROP, reinterpret_cast<MPARAM>(info), 0);
          return target;
        }
        leave();
        return 0;
      }
      nexa::sim::pumpMessages();
      emphasize();
      shown.drawAt(step.at);
      if (step.then)
        step.then();
    }
    leave();
    return 0;
  }

private:
  void moveTo(POINTL at, USHORT operation)
  {
    shown.remove();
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
    unemphasize();
  }

  // Target emphasis: a window that would take the drop shows a frame
  // inside its edge while the pointer is over it, drawn again after each
  // time it paints.
  void emphasize()
  {
    if (!under || (lastReply & 0xFFFFu) != DOR_DROP) {
      unemphasize();
      return;
    }
    emphasized = under;
    RECTL whole{};
    WinQueryWindowRect(under, &whole);
    HPS hps = WinGetPS(under);
    const LONG w = kEmphasisWidth;
    const RECTL edges[] = {{whole.xLeft, whole.yBottom, whole.xRight, whole.yBottom + w},
                           {whole.xLeft, whole.yTop - w, whole.xRight, whole.yTop},
                           {whole.xLeft, whole.yBottom, whole.xLeft + w, whole.yTop},
                           {whole.xRight - w, whole.yBottom, whole.xRight, whole.yTop}};
    for (const RECTL& edge : edges)
      WinFillRect(hps, &edge, SYSCLR_HILITEBACKGROUND);
    WinReleasePS(hps);
  }

  // The window that showed target emphasis paints itself again without it.
  void unemphasize()
  {
    if (emphasized && WinIsWindow(0, emphasized))
      WinInvalidateRect(emphasized, nullptr, TRUE);
    emphasized = 0;
  }

  static constexpr LONG kEmphasisWidth = 2;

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
  HWND emphasized = 0;    // the window showing target emphasis
  DragImages shown;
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
  const HWND target = Drag(index, info, images, cdimg).play(script);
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
