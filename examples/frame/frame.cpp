// frame: a small application. A frame window with a title, a menu bar and a
// client that paints itself in one colour; choosing a colour from the menu
// repaints the client. The program plays the user itself, then writes what
// the frame shows to frame.png in the folder given (else the working
// folder).
#include <voskui.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include "snapshot.hpp"

#include <cstdio>
#include <string>

namespace {

constexpr unsigned long kRed = 101, kGreen = 102, kBlue = 103, kExit = 104;

// The client: a plain window that its paint handler fills.
class ColourClient : public IWindow {
public:
  explicit ColourClient(IFrameWindow& frame)
  {
    WinRegisterClass(WinQueryAnchorBlock(HWND_DESKTOP), "FrameDemoClient", WinDefWindowProc, 0, 0);
    startHandlingEventsFor(create(FID_CLIENT, nullptr, IWindow::visible, "FrameDemoClient",
                                  frame.handle(), frame.handle(), IRectangle(), nullptr, nullptr,
                                  IWindow::defaultOrdering()));
  }
};

class ColourPainter : public IPaintHandler {
public:
  IColor colour{IColor::white};

protected:
  Boolean paintWindow(IPaintEvent& event) override
  {
    event.clearBackground(colour);
    return true;
  }
};

// The frame's commands: a colour for the client, or the end.
class Commands : public ICommandHandler {
public:
  Commands(IFrameWindow& frame, IWindow& client, ColourPainter& painter)
    : frame(frame), client(client), painter(painter)
  {
  }

protected:
  Boolean command(ICommandEvent& event) override
  {
    switch (event.commandId()) {
      case kRed: painter.colour = IColor(200, 40, 40); break;
      case kGreen: painter.colour = IColor(40, 160, 60); break;
      case kBlue: painter.colour = IColor(40, 80, 200); break;
      case kExit: frame.close(); return true;
      default: return false;
    }
    std::printf("chose colour %lu\n", event.commandId());
    client.refresh();
    return true;
  }

private:
  IFrameWindow& frame;
  IWindow& client;
  ColourPainter& painter;
};

}  // namespace

int main(int argc, char** argv)
{
  const std::string pictures = example::pictureFolder(argc, argv);

  // The title comes from string resource 1, the menu bar from menu 1.
  IFrameWindow frame(IResourceId(1), nullptr, nullptr, IRectangle(IPoint(100, 100), ISize(420, 300)),
                     IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::menuBar |
                         IFrameWindow::minimizeButton | IFrameWindow::maximizeButton |
                         IFrameWindow::sizingBorder);
  ColourClient client(frame);
  ColourPainter painter;
  painter.handleEventsFor(&client);
  Commands commands(frame, client, painter);
  // The frame passes its commands on to its client.
  commands.handleEventsFor(&client);

  frame.show();
  frame.setFocus();
  nexa::sim::pumpMessages();

  // The user picks Colour, then Green.
  nexa::sim::chooseMenuItem(frame.frameControlHandle(IFrameWindow::menuBar), kGreen);
  nexa::sim::pumpMessages();

  if (!example::snapshot(frame.handle(), pictures, "frame.png"))
    return 1;

  commands.stopHandlingEventsFor(&client);
  painter.stopHandlingEventsFor(&client);
  return 0;
}
