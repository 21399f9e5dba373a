// txtfix.hpp: two entry fields and a multi-line edit in one window, and the
// source operation of a drag started on one of them, for the tests of the
// text controls' drag items and of their drag and drop.
#ifndef TESTS_DRAGDROP_TXTFIX_HPP
#define TESTS_DRAGDROP_TXTFIX_HPP

#include "opsfix.hpp"

#include <idmhandl.hpp>
#include <idmsrch.hpp>
#include <idmsrcop.hpp>
#include <idmtgth.hpp>
#include <ientryfd.hpp>
#include <imle.hpp>

#include <memory>
#include <string>
#include <vector>

namespace txtfix {

using opsfix::text;

// The source operation of a drag started on the window (a begin-drag
// message); its items are removed when it goes, which ends it.
class StartedDrag {
public:
  explicit StartedDrag(const IWindow& window)
  {
    IEvent begin = opsfix::event(window.handle(), WM_BEGINDRAG, 0x000A000A);
    IDMSourceBeginEvent beginEvent(begin);
    operation = new IDMSourceOperation(beginEvent, 2);
  }
  ~StartedDrag() { opsfix::removeItems(*operation); }
  StartedDrag(const StartedDrag&) = delete;
  StartedDrag& operator=(const StartedDrag&) = delete;

  IDMSourceOperation::Handle operation;
};

// The controls lie above the fixture's plain windows (x 0 to 300, y 0 to
// 100), so that a drag's pointer finds them.
class TextDragTest : public opsfix::DragTest {
protected:
  void SetUp() override
  {
    DragTest::SetUp();
    field = std::make_unique<IEntryField>(101, owner, owner, IRectangle(10, 250, 190, 274));
    otherField = std::make_unique<IEntryField>(102, owner, owner, IRectangle(210, 250, 390, 274));
    editor = std::make_unique<IMultiLineEdit>(103, owner, owner, IRectangle(10, 120, 390, 230));
    field->setLimit(1000);
    otherField->setLimit(1000);
  }
  void TearDown() override
  {
    for (IWindow* window : {static_cast<IWindow*>(field.get()),
                            static_cast<IWindow*>(otherField.get()),
                            static_cast<IWindow*>(editor.get())})
      window->setItemProvider(nullptr);
    editor.reset();
    otherField.reset();
    field.reset();
    DragTest::TearDown();
  }

public:
  // Public for the tables of cases that set them up.
  std::unique_ptr<IEntryField> field;
  std::unique_ptr<IEntryField> otherField;
  std::unique_ptr<IMultiLineEdit> editor;
};

// The three controls enabled as sources and targets with the library's
// default handlers; every drag leaves the ledgers as they were.
class EnabledTextTest : public TextDragTest {
protected:
  void SetUp() override
  {
    TextDragTest::SetUp();
    ledgers = opsfix::Ledgers();
    IDMHandler::enableSourceAndTargetFor(field.get());
    IDMHandler::enableSourceAndTargetFor(otherField.get());
    IDMHandler::enableSourceAndTargetFor(editor.get());
  }
  void TearDown() override
  {
    for (IHandler* handler : std::vector<IHandler*>{IDMSourceHandler::defaultHandler(),
                                                    IDMTargetHandler::defaultHandler()}) {
      handler->stopHandlingEventsFor(field.get());
      handler->stopHandlingEventsFor(otherField.get());
      handler->stopHandlingEventsFor(editor.get());
    }
    nexa::sim::clearDragScripts();
    ledgers.expectBack();
    TextDragTest::TearDown();
  }

  opsfix::Ledgers ledgers;
};

}  // namespace txtfix

#endif
