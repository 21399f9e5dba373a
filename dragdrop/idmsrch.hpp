// idmsrch.hpp: IDMSourceHandler, the drag handler of windows that objects
// are dragged from.
//
// It starts a drag when the user begins one on its window (the begin-drag
// message, or a container's notification 107): the window's item provider
// makes the items, every item gets the first renderer of the handler's list
// that can render it, and the source operation runs the drag. Afterwards it
// answers the target's requests for the items (prepare, render, end of the
// conversation, discard, print) through the renderer chosen for each item.
//
// The list holds source renderers only: the forms that take a plain
// IDMRenderer* do nothing here. A window without an item provider starts no
// drag.
#ifndef IDMSRCH_HPP
#define IDMSRCH_HPP

#include <idmhandl.hpp>
#include <idmitem.hpp>
#include <idmrendr.hpp>
#include <idmsrcop.hpp>

class IDMSourceBeginEvent;
class IDMSourceDiscardEvent;
class IDMSourceEndEvent;
class IDMSourcePrepareEvent;
class IDMSourcePrintEvent;
class IDMSourceRenderEvent;
class IWindow;
class IEntryField;
class IMultiLineEdit;

class IDMSourceHandler : public IDMHandler {
public:
  // The default source renderer in the list.
  IDMSourceHandler();
  // The same, serving the window; the application gives the window an item
  // provider (IWindow::setItemProvider) before a drag can start from it.
  IDMSourceHandler(IWindow* window);
  // The same serving a container, which gets the library's container
  // provider unless it has one (IDMHandler::ensureProvider).
  IDMSourceHandler(ICnrCtl* container);
  // The same, serving the control; the control gets the library's provider
  // of its kind unless it has a provider (IDMHandler::ensureProvider).
  IDMSourceHandler(IEntryField* entryField);
  IDMSourceHandler(IMultiLineEdit* multiLineEdit);
  ~IDMSourceHandler() override;

  // The process's default source handler, the one the enable operations
  // attach: the one set last, else the library's own (made on first use
  // with the default constructor, never deleted).
  static IDMSourceHandler* defaultHandler();
  // 0 goes back to the library's own. The handler set stays its owner's.
  static void setDefaultHandler(IDMSourceHandler* handler);

  // ---- Virtual operations, in their fixed order ----
  unsigned long numberOfRenderers() override;
  // Plain renderers are not taken: these change nothing.
  IDMSourceHandler& replaceRenderer(unsigned long position, IDMRenderer* replacement) override;
  IDMSourceHandler& addRenderer(IDMRenderer* newRenderer) override;
  IDMSourceHandler& removeRenderer(IDMRenderer* oldRenderer) override;
  IDMSourceHandler& setRenderer(IDMRenderer* newRenderer) override;
  using IDMHandler::removeRenderer;

  IDMSourceRenderer* renderer(unsigned long position) override;
  virtual IDMSourceHandler& replaceRenderer(unsigned long position,
                                            IDMSourceRenderer* replacement);
  virtual IDMSourceHandler& addRenderer(IDMSourceRenderer* newRenderer);
  virtual IDMSourceHandler& removeRenderer(IDMSourceRenderer* oldRenderer);
  virtual IDMSourceHandler& setRenderer(IDMSourceRenderer* newRenderer);

  // The callbacks. Each answers true (handled) and leaves the message's
  // reply in the event's result.
  // Makes the operation and its items and runs the drag; result 1 whether
  // or not the drag started.
  virtual Boolean sourceBegin(IDMSourceBeginEvent& event);
  // Prepare and render go to the item's renderer: result 1, or 0 when the
  // item has no renderer (a renderer may set 0 when it refuses).
  virtual Boolean sourcePrepare(IDMSourcePrepareEvent& event);
  virtual Boolean sourceRender(IDMSourceRenderEvent& event);
  // The conversation for the item ends; result 0. An id that names no live
  // item of ours ends nothing.
  virtual Boolean sourceEnd(IDMSourceEndEvent& event);
  // Go to the renderer of the operation's first item; result the reply
  // code, 3 when there is no renderer.
  virtual Boolean sourceDiscard(IDMSourceDiscardEvent& event);
  virtual Boolean sourcePrint(IDMSourcePrintEvent& event);

  // A new operation for the drag, one system pointer as its image.
  virtual IDMSourceOperation::Handle makeSourceOperation(IDMSourceBeginEvent& event);
  // Chooses a renderer for every item, in order; false at the first item
  // that no renderer can render.
  virtual Boolean assignRenderers(IDMSourceOperation::Handle& sourceOperation);
  // The position of the first renderer whose types match the item's and
  // that supports one of its pairs; 0 for none.
  virtual unsigned long findRenderer(const IDMItem::Handle& item);

  // The item's pairs become those the renderers of the list support, in the
  // list's order; the file mechanism's text pair displaces the library's
  // own text pair. An item with none keeps its pairs.
  void setItemRMFs(const IDMItem::Handle& item);

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

private:
  // The renderer recorded in the item.
  IDMSourceRenderer* rendererOf(const IDMItem::Handle& item);
  IDMSourceRenderer* rendererOfFirstItem(const IDMSourceOperation::Handle& operation);
  // Delivers a render-prepare or render message; one refused with an error
  // lets go of this process's use of its transfer.
  template <class Event>
  Boolean refusingLetsGo(IEvent& event, Boolean (IDMSourceHandler::*callback)(Event&));
};

#endif
