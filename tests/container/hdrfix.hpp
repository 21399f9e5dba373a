// hdrfix.hpp: the container handlers' fixture: a frame owning a container
// of three objects (a string, a number and a date, a column each) whose
// hooks write what they were told into one log, and the scripted user's
// gestures on them.
#ifndef TESTS_CONTAINER_HDRFIX_HPP
#define TESTS_CONTAINER_HDRFIX_HPP

#include "cnrfix.hpp"

#include <icnrcol.hpp>
#include <iframe.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hdrfix {

using Log = std::vector<std::string>;

// Every hook override appends one line to a log that all the fixture's items share, so its order
// is the order in which the hooks ran across objects. The log is borrowed and must outlive the
// last hook call.
class Item : public ICnrObj {
public:
  Item(const char* text, Log* log) : ICnrObj(IString(text), IPointerHandle()), log(log) {}

  // Columns read this field and the next two straight from the object's memory by offset, so a
  // change of type here needs a matching column kind in SetUp.
  IString name;
  ULONG number = 0;
  CDATE date{};
  unsigned long help = 0;

  unsigned long helpId() const override { return help; }
  void handleOpen(ICnrCtl* container) override
  {
    // Noted before the base class runs, so the "open" line comes ahead of anything the base call
    // leads to. The other hooks don't call their base versions.
    note("open", container, true);
    ICnrObj::handleOpen(container);
  }
  void handleSelectedChange(ICnrCtl* container, Boolean on) override { note("selected", container, on); }
  void handleCursoredChange(ICnrCtl* container, Boolean on) override { note("cursored", container, on); }
  void handleInUseChange(ICnrCtl* container, Boolean on) override { note("inUse", container, on); }
  void handleCollapsed(ICnrCtl* container) override { note("collapsed", container, true); }
  void handleExpanded(ICnrCtl* container) override { note("expanded", container, true); }

  long offsetOf(const void* member) const
  {
    // Counted from the ICnrObj part, not from the Item itself. The result is the same for any
    // Item, so SetUp can measure on items[0] and use it for all three.
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(static_cast<const ICnrObj*>(this));
  }

private:
  // "what text" and " off" when the hook was told false, " ?" when it had
  // no container.
  void note(const char* what, ICnrCtl* container, Boolean on)
  {
    // Bob deselected gives "selected Bob off"; with a null container as well it gives "selected
    // Bob off ?".
    log->push_back(std::string(what) + " " + std::string(iconText()) + (on ? "" : " off") +
                   (container ? "" : " ?"));
  }
  Log* log;
};

// This container belongs to `frame` and is not in the base fixture's `containers`, so it has to be
// closed here.
class HandlerTest : public cnrfix::ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    frame = std::make_unique<IFrameWindow>(IResourceId(1), nullptr, nullptr, IRectangle(20, 20, 420, 320),
                                           IFrameWindow::Style(0));
    frame->show();
    container = std::make_unique<ICnrCtl>(21, frame.get(), frame.get(), IRectangle(0, 0, 300, 240));
    // Objects and columns die with the container, so the raw pointers to them dangle once it is
    // closed.
    container->setDeleteObjectsOnClose(true).setDeleteColumnsOnClose(true);
    const char* names[] = {"Ann", "Bob", "Cy"};
    for (int i = 0; i < 3; ++i) {
      items[i] = new Item(names[i], &log);
      items[i]->name = names[i];
      items[i]->number = 100u * (i + 1);
      // Ann gets 100 and 1 December 2026, Bob 200 and 2 December, Cy 300 and 3 December.
      items[i]->date = CDATE{static_cast<UCHAR>(i + 1), 12, 2026};
      container->addObject(items[i]);
    }
    const Item& any = *items[0];
    nameColumn = new IContainerColumn(any.offsetOf(&any.name));
    numberColumn = new IContainerColumn(any.offsetOf(&any.number), IContainerColumn::defaultHeadingStyle(),
                                        IContainerColumn::number);
    dateColumn = new IContainerColumn(any.offsetOf(&any.date), IContainerColumn::defaultHeadingStyle(),
                                      IContainerColumn::date);
    nameColumn->setHeadingText("Name");
    numberColumn->setHeadingText("Number");
    dateColumn->setHeadingText("Date");
    for (IContainerColumn* column : {nameColumn, numberColumn, dateColumn})
      container->addColumn(column);
    container->showTextView();
    nexa::sim::pumpMessages();
  }
  void TearDown() override
  {
    // The container goes before the frame that owns it, and both before the base TearDown, which
    // expects the record count to be back where it started.
    container.reset();
    frame.reset();
    ContainerTest::TearDown();
  }

  HWND cnr() const { return static_cast<HWND>(container->handle().handleValue()); }
  // The middle of the object's text, on the screen.
  POINTL pointOn(const ICnrObj* object) const
  {
    // For a text rectangle from (10, 40) to (60, 56) the point is (12, 48), just inside the left
    // edge and half way up, before it becomes a screen position.
    const IRectangle r = container->textRectangle(object);
    return nexa::sim::screenPoint(container->handle(),
                                  POINTL{static_cast<LONG>(r.originX() + 2),
                                         static_cast<LONG>((r.originY() + r.cornerY()) / 2)});
  }
  // A point of the container's background, below every item.
  POINTL background() const { return nexa::sim::screenPoint(container->handle(), POINTL{150, 8}); }
  void clickOn(const ICnrObj* object, int button = 1)
  {
    nexa::sim::click(pointOn(object), button);
    nexa::sim::pumpMessages();
  }
  void press(ULONG key, ULONG shift = 0)
  {
    nexa::sim::pressKey(key, 0, 0, shift);
    nexa::sim::pumpMessages();
  }
  // The container's notices (code, mp2) that reached the frame.
  std::vector<std::pair<ULONG, MPARAM>> notices(const std::vector<nexa::sim::SpiedMessage>& spied) const
  {
    std::vector<std::pair<ULONG, MPARAM>> out;
    // The low 16 bits of mp1 hold the control's id, 21 as given in SetUp, and the high 16 bits the
    // notice code.
    for (const auto& m : spied)
      if (m.msg == WM_CONTROL && (m.mp1 & 0xFFFFu) == 21)
        out.emplace_back(static_cast<ULONG>(m.mp1 >> 16), m.mp2);
    return out;
  }

  // Declared before the frame and the container, so it is destroyed after them.
  Log log;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ICnrCtl> container;
  Item* items[3] = {};
  IContainerColumn* nameColumn = nullptr;
  IContainerColumn* numberColumn = nullptr;
  IContainerColumn* dateColumn = nullptr;
};

}  // namespace hdrfix

#endif
