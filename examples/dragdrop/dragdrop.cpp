// dragdrop: drag and drop within one window. Two containers, a shelf and a
// basket, each enabled for dragging and dropping in one call: the user
// drags fruit from the shelf into the basket with mouse button 2, which
// moves it. Below them an entry field and a multi-line edit, enabled the
// same way: text dragged from the entry field goes into the edit at its
// cursor.
//
// The program plays its user and writes pictures before, during and after
// the drags into the folder given on the command line (else the working
// folder); it ends with 1 when something did not happen as it should.
#include <voskui.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include "snapshot.hpp"

#include <string>

namespace {

using nexa::sim::DragStep;

enum Ids : unsigned long { canvasId = 1, shelfId, basketId, shelfLabel, basketLabel, fieldId, editorId };
enum Icons : unsigned long { appleIcon = 11, pearIcon = 12, plumIcon = 13 };

// A point of a window, on the screen.
POINTL onScreen(const IWindow& window, const IPoint& at)
{
  return nexa::sim::screenPoint(window.handle(), POINTL{LONG(at.x()), LONG(at.y())});
}

// The scripted user presses button 2 at `from`, drags to `to`, lingers
// there (running `whileOver`) and drops. Answers the window that took the
// drop, 0 when none did.
HWND dragAndDrop(POINTL from, POINTL to, std::function<void()> whileOver = {})
{
  nexa::sim::clearDragCalls();
  nexa::sim::queueDragScript({DragStep(DragStep::over, to, DO_DEFAULT, std::move(whileOver)),
                              DragStep(DragStep::drop, to)});
  nexa::sim::drag(from, POINTL{from.x + 8, from.y}, 2);
  nexa::sim::pumpMessages();
  const auto calls = nexa::sim::dragCalls();
  return calls.size() == 1 ? calls[0].result : 0;
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string pictures = example::pictureFolder(argc, argv);
  example::Checks check;
  bool wrote = true;

  IFrameWindow frame(IResourceId(1), nullptr, nullptr, IRectangle(IPoint(60, 60), ISize(460, 380)),
                     IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder |
                         IFrameWindow::dialogBackground);
  auto snapshot = [&](const char* name) { wrote = example::snapshot(frame.handle(), pictures, name) && wrote; };

  // A plain canvas as the client: it leaves its children where they are made.
  ICanvas canvas(canvasId, &frame, &frame, IRectangle());
  frame.setClient(&canvas);
  IStaticText shelfText(shelfLabel, &canvas, &canvas, IRectangle(10, 320, 210, 340));
  IStaticText basketText(basketLabel, &canvas, &canvas, IRectangle(230, 320, 440, 340));
  shelfText.setText("Shelf");
  basketText.setText("Basket");
  ICnrCtl shelf(shelfId, &canvas, &canvas, IRectangle(10, 150, 210, 315));
  ICnrCtl basket(basketId, &canvas, &canvas, IRectangle(230, 150, 440, 315));
  IEntryField field(fieldId, &canvas, &canvas, IRectangle(10, 110, 440, 134));
  IMultiLineEdit editor(editorId, &canvas, &canvas, IRectangle(10, 10, 440, 100));

  // One call each makes a window a drag source and a drop target.
  IDMHandler::enableSourceAndTargetFor(&shelf);
  IDMHandler::enableSourceAndTargetFor(&basket);
  IDMHandler::enableSourceFor(&field);
  IDMHandler::enableTargetFor(&editor);

  struct Fruit {
    const char* name;
    unsigned long icon;
  };
  ICnrObj* apple = nullptr;
  for (const Fruit& fruit : {Fruit{"Apple", appleIcon}, Fruit{"Pear", pearIcon}, Fruit{"Plum", plumIcon}}) {
    auto* object = new ICnrObj(IString(fruit.name), fruit.icon);
    shelf.addObject(object);
    if (!apple)
      apple = object;
  }
  for (ICnrCtl* container : {&shelf, &basket}) {
    container->setDeleteObjectsOnClose();
    container->setColor(ICnrCtl::background, IColor::white);
    container->showIconView().arrangeIconView();
  }
  field.setText("Two apples for the pie");
  editor.setText("Shopping:\n");
  editor.setCursorPosition(editor.textLength());

  frame.show();
  shelf.setFocus();
  nexa::sim::pumpMessages();
  snapshot("dragdrop-start.png");

  // The apple goes from the shelf to the basket; the picture is taken while
  // it is over the basket.
  const IRectangle appleBox = shelf.iconRectangle(apple, true);
  const IRectangle basketView = basket.viewportRectangle();
  const HWND took = dragAndDrop(onScreen(shelf, appleBox.center()),
                                onScreen(basket, IPoint(basketView.cornerX() - 40, basketView.originY() + 40)),
                                [&] { snapshot("dragdrop-over.png"); });
  check.expect(took == basket.handle(), "the basket takes the drop");
  check.expect(basket.containsObject(apple) && !shelf.containsObject(apple), "the apple moved into the basket");

  // The entry field's text goes into the edit, at its cursor.
  const HWND tookText = dragAndDrop(onScreen(field, IPoint(20, 12)), nexa::sim::screenPoint(editor.handle()));
  check.expect(tookText == editor.handle(), "the edit takes the text");
  check.expect(editor.text().includes("Two apples for the pie"), "the dragged text is in the edit");
  check.expect(field.text() == "Two apples for the pie", "the entry field keeps its text");
  snapshot("dragdrop-done.png");

  check.expect(wrote, "every picture is written");
  return check.exitCode();
}
