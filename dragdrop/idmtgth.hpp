// idmtgth.hpp: IDMTargetHandler, the drag handler of windows that accept
// drops.
//
// While a drag is over its window it keeps the process's current target
// operation, asks the window's item provider whether the drag may drop,
// chooses for every item the first renderer of its list that can render it
// with the drag's operation, and answers the drag-over message with a drop
// indicator and an operation. At the drop every item goes to its renderer,
// from the last to the first; a render-complete message of the source goes
// to the renderer of its item.
//
// The list holds target renderers only: the forms that take a plain
// IDMRenderer* do nothing here. A window without an item provider accepts
// no drop. Should a renderer fail during a drop, the drop's operation is
// emptied and ended before the error goes on.
#ifndef IDMTGTH_HPP
#define IDMTGTH_HPP

#include <idmhandl.hpp>
#include <idmitem.hpp>
#include <idmrendr.hpp>
#include <idmtgtop.hpp>

class IDMTargetDropEvent;
class IDMTargetEndEvent;
class IDMTargetEnterEvent;
class IDMTargetHelpEvent;
class IDMTargetLeaveEvent;
class IWindow;
class IEntryField;
class IMultiLineEdit;

class IDMTargetHandler : public IDMHandler {
public:
  // The default target renderer in the list.
  IDMTargetHandler();
  // The same, serving the window; the application gives the window an item
  // provider (IWindow::setItemProvider) before it can accept a drop.
  IDMTargetHandler(IWindow* window);
  // The same serving a container, which gets the library's container
  // provider unless it has one (IDMHandler::ensureProvider).
  IDMTargetHandler(ICnrCtl* container);
  // The same, serving the control; the control gets the library's provider
  // of its kind unless it has a provider (IDMHandler::ensureProvider).
  IDMTargetHandler(IEntryField* entryField);
  IDMTargetHandler(IMultiLineEdit* multiLineEdit);
  ~IDMTargetHandler() override;

  // The process's default target handler, the one the enable operations
  // attach: the one set last, else the library's own (made on first use
  // with the default constructor, never deleted).
  static IDMTargetHandler* defaultHandler();
  // 0 goes back to the library's own. The handler set stays its owner's.
  static void setDefaultHandler(IDMTargetHandler* handler);

  // ---- Virtual operations, in their fixed order ----
  unsigned long numberOfRenderers() override;
  // Plain renderers are not taken: these change nothing.
  IDMTargetHandler& replaceRenderer(unsigned long position, IDMRenderer* replacement) override;
  IDMTargetHandler& addRenderer(IDMRenderer* newRenderer) override;
  IDMTargetHandler& removeRenderer(IDMRenderer* oldRenderer) override;
  IDMTargetHandler& setRenderer(IDMRenderer* newRenderer) override;
  using IDMHandler::removeRenderer;

  IDMTargetRenderer* renderer(unsigned long position) override;
  virtual IDMTargetHandler& replaceRenderer(unsigned long position,
                                            IDMTargetRenderer* replacement);
  virtual IDMTargetHandler& addRenderer(IDMTargetRenderer* newRenderer);
  virtual IDMTargetHandler& removeRenderer(IDMTargetRenderer* oldRenderer);
  virtual IDMTargetHandler& setRenderer(IDMTargetRenderer* newRenderer);

  // The callbacks. Each answers true (handled) and leaves the message's
  // reply in the event's result.
  // A drag over the window: the reply carries the default operation in the
  // high word and the drop indicator in the low word.
  virtual Boolean targetEnter(IDMTargetEnterEvent& event);
  // The drag left: the current target operation ends; result 0.
  virtual Boolean targetLeave(IDMTargetLeaveEvent& event);
  // Every item of the current target operation goes to its renderer, the
  // last first; result 0.
  virtual Boolean targetDrop(IDMTargetDropEvent& event);
  // Result 0.
  virtual Boolean targetHelp(IDMTargetHelpEvent& event);
  // The item's renderer completes a rendering the source carried out;
  // result 0.
  virtual Boolean targetEnd(IDMTargetEndEvent& event);

  // A new operation for the drag, made the process's current target
  // operation.
  virtual IDMTargetOperation::Handle makeTargetOperation(IDMTargetEnterEvent& event);
  // Chooses a renderer for every item, in order; false at the first item
  // that no renderer can render with the drag's operation.
  virtual Boolean assignRenderers(IDMTargetOperation::Handle& targetOperation);
  // The position of the first renderer that can render the item and that
  // allows the drag's operation; 0 for none. The item keeps the drop
  // indicator the renderers gave.
  virtual unsigned long findRenderer(const IDMItem::Handle& item);

  // Whether the window is a container ("#37"); false for none.
  Boolean isContainer(IWindow* window);

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

private:
  IDMTargetRenderer* rendererOf(const IDMItem::Handle& item);
  // What is left of a drop that failed: its items, the held refreshes, the
  // renderers' transfer records, and the current target operation.
  void abandonDrop(IDMTargetOperation& operation);
  // Tells the source of an item that was not rendered that its
  // conversation ended without success.
  static void endFailedConversation(const IDMItem& item);
};

#endif
