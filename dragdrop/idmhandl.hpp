// idmhandl.hpp: IDMHandler, the common base of the drag handlers, with its
// ordered list of renderers.
//
// A handler points to its renderers and does not own them: the library's
// default renderers are shared by every handler of the process. Positions
// count from 1; a position outside the list fails the collection's
// position check (IInvalidParameter, code 8).
#ifndef IDMHANDL_HPP
#define IDMHANDL_HPP

#include <ihandler.hpp>
#include <ilnseq.hpp>

class IDMRenderer;
class ICnrCtl;
class IEntryField;
class IMultiLineEdit;

class IDMHandler : public IHandler {
public:
  typedef ILinkedList<IDMRenderer*> RendererList;

  // An empty list.
  IDMHandler();
  // Deletes the list, not the renderers.
  ~IDMHandler() override;

  // ---- Virtual operations, in their fixed order ----
  virtual unsigned long numberOfRenderers();
  virtual IDMRenderer* renderer(unsigned long position);
  // The renderer at the position gives way to the new one.
  virtual IDMHandler& replaceRenderer(unsigned long position, IDMRenderer* replacement);
  // Appends.
  virtual IDMHandler& addRenderer(IDMRenderer* newRenderer);
  virtual IDMHandler& removeRenderer(unsigned long position);
  // Every entry of the renderer; one that is not in the list changes
  // nothing.
  virtual IDMHandler& removeRenderer(IDMRenderer* oldRenderer);
  // The list then holds exactly this renderer.
  virtual IDMHandler& setRenderer(IDMRenderer* newRenderer);

  // ---- Drag and drop for a window in one call ----
  // The default source handler (IDMSourceHandler::defaultHandler) serves
  // the window; the answer is handleEventsFor's. A plain window gets no item
  // provider: the application sets one (IWindow::setItemProvider) before a
  // drag can start from it or drop on it.
  static IHandler& enableSourceFor(IWindow* window);
  // The same with the default target handler.
  static IHandler& enableTargetFor(IWindow* window);
  // The source handler first, then the target handler, whose
  // handleEventsFor answers.
  static IHandler& enableSourceAndTargetFor(IWindow* window);

  // ---- Containers: drag and drop of their objects in one call ----
  // Gives the container the library's container provider
  // (IDMItemProviderFor<IDMCnrItem>, made on first use, never deleted)
  // unless it already has a provider. Answers the container.
  static ICnrCtl* ensureProvider(ICnrCtl* container);
  // The default source handler, target handler, or both (the source
  // first), serve the container; then ensureProvider. Answer the container.
  static ICnrCtl* enableSourceFor(ICnrCtl* container);
  static ICnrCtl* enableTargetFor(ICnrCtl* container);
  static ICnrCtl* enableSourceAndTargetFor(ICnrCtl* container);

  // ---- Drag and drop for entry fields and multi-line edits ----
  // The library's own provider of the kind (made on first use and kept for
  // the process) unless the window has a provider already. Answer the
  // window.
  static IEntryField* ensureProvider(IEntryField* entryField);
  static IMultiLineEdit* ensureProvider(IMultiLineEdit* multiLineEdit);
  // The default source handler serves the window, then ensureProvider.
  static IEntryField* enableSourceFor(IEntryField* entryField);
  static IMultiLineEdit* enableSourceFor(IMultiLineEdit* multiLineEdit);
  // The default target handler serves the window, then ensureProvider.
  static IEntryField* enableTargetFor(IEntryField* entryField);
  static IMultiLineEdit* enableTargetFor(IMultiLineEdit* multiLineEdit);
  // The default source handler, then the default target handler, then
  // ensureProvider.
  static IEntryField* enableSourceAndTargetFor(IEntryField* entryField);
  static IMultiLineEdit* enableSourceAndTargetFor(IMultiLineEdit* multiLineEdit);

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override = 0;

private:
  // The list, made with the first renderer operation.
  RendererList& renderers();

  RendererList* rendererList;
};

#endif
