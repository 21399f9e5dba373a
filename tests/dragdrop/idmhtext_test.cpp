// Drag and drop of text with no application code: the library's providers
// of entry fields and multi-line edits, ensureProvider, the enable forms and
// the handler constructors, the begin-drag message reaching the controls,
// and whole drags of the scripted user between the controls.
#include "../common/textink.hpp"
#include "txtfix.hpp"

#include <icnrctl.hpp>
#include <idmhandl.hpp>
#include <idmprov.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <idmtxtit.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace txtfix;
using nexa::sim::DragStep;

namespace {

using opsfix::reply;

// ---- Providers and enabling ---------------------------------------------------------------

class EnableTest : public TextDragTest {};

TEST_F(EnableTest, EnsureProviderGivesTheLibrarysOwnOfTheKindAndKeepsAnExistingOne)
{
  // The call returns the control it was given, whether or not it had to set a provider.
  EXPECT_EQ(IDMHandler::ensureProvider(field.get()), field.get());
  EXPECT_EQ(IDMHandler::ensureProvider(editor.get()), editor.get());
  IDMItemProvider* fields = field->itemProvider();
  IDMItemProvider* editors = editor->itemProvider();
  ASSERT_NE(fields, nullptr);
  ASSERT_NE(editors, nullptr);
  EXPECT_NE(fields, editors);
  IDMHandler::ensureProvider(otherField.get());
  EXPECT_EQ(otherField->itemProvider(), fields) << "one provider for every entry field";

  // A provider set by the application takes precedence: ensureProvider fills a gap and never
  // overwrites here.
  IDMItemProvider application;
  otherField->setItemProvider(&application);
  EXPECT_EQ(IDMHandler::ensureProvider(otherField.get()), otherField.get());
  EXPECT_EQ(otherField->itemProvider(), &application);
  // The cast selects the entry field overload; a null control comes back as null.
  EXPECT_EQ(IDMHandler::ensureProvider(static_cast<IEntryField*>(nullptr)), nullptr);
}

TEST_F(EnableTest, TheLibrarysProvidersMakeItemsOfTheirKind)
{
  IDMHandler::ensureProvider(field.get());
  IDMHandler::ensureProvider(editor.get());
  field->setText("field text");
  editor->setText("editor text");
  // The casts give both pointers one type, which the braced list needs. The same checks then run
  // on a field and on an editor.
  for (IWindow* window : {static_cast<IWindow*>(field.get()), static_cast<IWindow*>(editor.get())}) {
    StartedDrag drag(*window);
    // The provider adds its items to the operation it receives: a single item for the control's
    // text.
    ASSERT_TRUE(window->itemProvider()->makeSourceItems(drag.operation));
    ASSERT_EQ(drag.operation->numberOfItems(), 1u);
    IDMItem::Handle item = drag.operation->item(1);
    // The target item is made from the source item and must be of the control's kind as well,
    // which the dynamic casts below confirm.
    IDMItem::Handle target = window->itemProvider()->makeTargetItem(item);
    if (window == field.get()) {
      EXPECT_NE(dynamic_cast<IDMEntryFieldItem*>(item.valueOf()), nullptr);
      EXPECT_NE(dynamic_cast<IDMEntryFieldItem*>(target.valueOf()), nullptr);
      EXPECT_EQ(text(item->contents()), "field text");
    } else {
      EXPECT_NE(dynamic_cast<IDMMultiLineEditItem*>(item.valueOf()), nullptr);
      EXPECT_NE(dynamic_cast<IDMMultiLineEditItem*>(target.valueOf()), nullptr);
      EXPECT_EQ(text(item->contents()), "editor text");
    }
  }
}

// Default handlers that log what they are asked to serve, and whether the
// window had its provider then.
template <class Base>
class LoggingHandler : public Base {
public:
  // Both handlers write to one log that the test owns, so the order between the source and the
  // target side can be seen too.
  LoggingHandler(const char* side, std::vector<std::string>& log) : side(side), log(log) {}
  IHandler& handleEventsFor(IWindow* window) override
  {
    // Logged before the base class attaches the handler, so the entry shows the window as it was
    // when the enable form asked.
    log.push_back(std::string(side) + (window->itemProvider() ? " with provider" : ""));
    return Base::handleEventsFor(window);
  }
  const char* side;
  std::vector<std::string>& log;
};

TEST_F(EnableTest, EnableFormsOrderAndAnswers)
{
  std::vector<std::string> log;
  LoggingHandler<IDMSourceHandler> source("source", log);
  LoggingHandler<IDMTargetHandler> target("target", log);
  // The enable forms attach the default handlers, so installing the logging ones makes their calls
  // visible.
  IDMSourceHandler::setDefaultHandler(&source);
  IDMTargetHandler::setDefaultHandler(&target);
  struct Case {
    const char* name;
    // A lambda without captures converts to this pointer. The flag chooses between the overloads
    // for the field and for the editor.
    IWindow* (*enable)(IEntryField*, IMultiLineEdit*, bool editor);
    std::vector<std::string> logged;
  } cases[] = {
      {"source", [](IEntryField* f, IMultiLineEdit* m, bool e) -> IWindow* {
         // The cast gives the two branches a common type; without it the conditional would mix two
         // unrelated control pointers.
         return e ? static_cast<IWindow*>(IDMHandler::enableSourceFor(m))
                  : IDMHandler::enableSourceFor(f);
       }, {"source"}},
      {"target", [](IEntryField* f, IMultiLineEdit* m, bool e) -> IWindow* {
         return e ? static_cast<IWindow*>(IDMHandler::enableTargetFor(m))
                  : IDMHandler::enableTargetFor(f);
       }, {"target"}},
      {"both", [](IEntryField* f, IMultiLineEdit* m, bool e) -> IWindow* {
         return e ? static_cast<IWindow*>(IDMHandler::enableSourceAndTargetFor(m))
                  : IDMHandler::enableSourceAndTargetFor(f);
       }, {"source", "target"}},
  };
  for (const Case& c : cases) {
    for (bool onEditor : {false, true}) {
      IWindow* window = onEditor ? static_cast<IWindow*>(editor.get()) : field.get();
      // Each round has to begin without a provider. One left from the round before would be kept,
      // and the log would read "source with provider".
      window->setItemProvider(nullptr);
      log.clear();
      EXPECT_EQ(c.enable(field.get(), editor.get(), onEditor), window) << c.name;
      // For "both" the log must be source, then target, neither with a provider: the handlers are
      // attached first and the provider is set after them.
      EXPECT_EQ(log, c.logged) << c.name << ": the provider comes last";
      EXPECT_NE(window->itemProvider(), nullptr) << c.name;
      // Both handlers are told to stop, even where the form attached just one, so that no round
      // leaves a handler on the window.
      source.stopHandlingEventsFor(window);
      target.stopHandlingEventsFor(window);
    }
  }
  // The defaults point to locals of this test, so they are reset before those go out of scope.
  IDMSourceHandler::setDefaultHandler(nullptr);
  IDMTargetHandler::setDefaultHandler(nullptr);
  EXPECT_NE(IDMSourceHandler::defaultHandler(), &source);
}

TEST_F(EnableTest, HandlerConstructorsRegisterTheProviderAndServeTheControl)
{
  IDMItemProvider application;
  // The editor gets a provider beforehand and the field none, so the constructors below meet both
  // situations.
  editor->setItemProvider(&application);
  IDMSourceHandler fieldSource(field.get());
  IDMTargetHandler fieldTarget(field.get());
  IDMSourceHandler editorSource(editor.get());
  IDMTargetHandler editorTarget(editor.get());
  EXPECT_NE(field->itemProvider(), nullptr);
  EXPECT_EQ(editor->itemProvider(), &application) << "an existing provider stays";
  EXPECT_EQ(fieldSource.numberOfRenderers(), 1u);
  EXPECT_EQ(fieldTarget.renderer(1), IDMTargetRenderer::defaultRenderer());

  // Served: the source handler answers a begin-drag (an empty field starts
  // no drag), the target handler a drag over the control.
  field->setText("");
  // A reply of 1 shows that the handler took the message even though no drag starts; with no
  // handler the reply is 0.
  EXPECT_EQ(reply(WinSendMsg(field->handle(), WM_BEGINDRAG, 0, 0)), 1u);
  opsfix::AttachedDrag drag(source, 1);
  // A target can accept an item only under a mechanism and format it knows, so the item is given a
  // pair before the controls are asked.
  drag.item(1)->setRMFList("<DRM_KovarUI,DRF_TEXT>");
  for (const IWindow* window : {static_cast<IWindow*>(field.get()), static_cast<IWindow*>(editor.get())}) {
    // The drop answer is in the low part of the reply and the default operation in the high part,
    // so the mask leaves just the answer.
    EXPECT_EQ(reply(WinSendMsg(window->handle(), DM_DRAGOVER, opsfix::mp(drag.info), 0)) & 0xFF,
              DOR_DROP);
    // Ends the drag over this control before the next one is asked about the same drag
    // information.
    WinSendMsg(window->handle(), DM_DRAGLEAVE, opsfix::mp(drag.info), 0);
  }
  // The handlers are locals while the controls belong to the fixture, so they are detached before
  // they are destroyed.
  for (IHandler* handler : std::vector<IHandler*>{&fieldSource, &fieldTarget})
    handler->stopHandlingEventsFor(field.get());
  for (IHandler* handler : std::vector<IHandler*>{&editorSource, &editorTarget})
    handler->stopHandlingEventsFor(editor.get());
}

// ---- The begin-drag message at the controls ----------------------------------------------

TEST_F(EnableTest, BeginDragFromButtonTwoReachesTheControlsAndAloneChangesNothing)
{
  field->setText("field text");
  field->selectRange(IRange(0, 4));
  editor->setText("editor text");
  editor->selectRange(IRange(1, 3));
  for (IWindow* window : {static_cast<IWindow*>(field.get()), static_cast<IWindow*>(editor.get())}) {
    // Calls and spy start afresh for each control, so the counts below belong to this control
    // alone.
    nexa::sim::clearDragCalls();
    nexa::sim::startSpy(window->handle());
    const POINTL from = nexa::sim::screenPoint(window->handle());
    nexa::sim::drag(from, {from.x + 30, from.y}, 2, 2);
    // Delivers what the mouse movement queued; stopping the spy earlier could miss the begin-drag
    // message.
    nexa::sim::pumpMessages();
    int begins = 0;
    for (const nexa::sim::SpiedMessage& m : nexa::sim::stopSpy(window->handle())) {
      if (m.msg != WM_BEGINDRAG)
        continue;
      ++begins;
      EXPECT_EQ(reply(m.reply), 0u) << "nobody handles it without a handler";
    }
    // One press and move must give exactly one begin-drag, and without a handler no drag call may
    // follow it.
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(nexa::sim::dragCalls().empty());
  }
  // Button 2 must not select or edit: the range 0 to 4 still covers "field", and the editor's
  // range is unchanged.
  EXPECT_EQ(text(field->text()), "field text");
  EXPECT_EQ(text(field->selectedText()), "field");
  EXPECT_EQ(text(editor->text()), "editor text");
  EXPECT_EQ(editor->selectedRange(), IRange(1, 3));
}

// ---- Whole drags of the scripted user ------------------------------------------------------

class TextSessionTest : public EnabledTextTest {
protected:
  // The user drags with button 2 from the window's centre, and the drag
  // goes over the point and drops there.
  nexa::sim::DragCall dragAndDrop(const IWindow& from, POINTL to)
  {
    // The script is queued before the mouse moves, because the drag takes its steps from it once
    // it starts. Old calls are cleared so that exactly one remains to be returned.
    nexa::sim::clearDragCalls();
    nexa::sim::queueDragScript({DragStep(DragStep::over, to), DragStep(DragStep::drop, to)});
    const POINTL start = nexa::sim::screenPoint(from.handle());
    nexa::sim::drag(start, {start.x + 20, start.y}, 2, 2);
    nexa::sim::pumpMessages();
    const std::vector<nexa::sim::DragCall> calls = nexa::sim::dragCalls();
    EXPECT_EQ(calls.size(), 1u);
    // A failed EXPECT does not stop the test, so an empty list gives a default call instead of an
    // access past its end.
    return calls.empty() ? nexa::sim::DragCall() : calls[0];
  }

  // The ink of the colour in the image of the window.
  static int inkOf(const IWindow& window, ULONG rgb)
  {
    // Tests run in parallel processes: a file of this test's own.
    const std::string png = ::testing::TempDir() + "dragtext_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                            ".png";
    EXPECT_TRUE(nexa::sim::writeWindowPng(window.handle(), png.c_str()));
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::readPng(png.c_str(), image));
    // The image is in memory by now, so the file is removed before the counting.
    std::remove(png.c_str());
    // The rectangle spans the whole image, so frame and background are searched along with the
    // text.
    return textink::inkIn(image, {0, 0, static_cast<LONG>(image.width),
                                  static_cast<LONG>(image.height)}, rgb);
  }

};

TEST_F(TextSessionTest, EntryFieldToEntryFieldReplacesTheWholeText)
{
  // The same blue in two notations: 0x0000C8 for the image and IColor(0, 0, 0xC8) for the control.
  // Other parts of the window should not add to the count.
  const ULONG ink = 0x0000C8;
  otherField->setColor(IEntryField::foreground, IColor(0, 0, 0xC8));
  // One letter sets the baseline. "dragged along" has twelve, so more than five times the ink
  // shows that the new text is really painted and not merely stored.
  otherField->setText("x");
  const int before = inkOf(*otherField, ink);
  field->setText("dragged along");
  const nexa::sim::DragCall call = dragAndDrop(*field, nexa::sim::screenPoint(otherField->handle()));
  EXPECT_EQ(call.result, otherField->handle()) << "the other field took the drop";
  EXPECT_EQ(text(otherField->text()), "dragged along");
  EXPECT_EQ(text(field->text()), "dragged along") << "the source keeps its text";
  EXPECT_GT(inkOf(*otherField, ink), before * 5) << "the dropped text is drawn";
}

TEST_F(TextSessionTest, AMultiLineEditsSelectionReplacesAnEntryFieldsText)
{
  editor->setText("first line\r\nsecond line");
  // Ranges include both ends. "first line" takes 0 to 9, the line break 10 and 11, so 12 to 17 are
  // the six letters of "second".
  editor->selectRange(IRange(12, 17));
  otherField->setText("old");
  const nexa::sim::DragCall call = dragAndDrop(*editor, nexa::sim::screenPoint(otherField->handle()));
  EXPECT_EQ(call.result, otherField->handle());
  EXPECT_EQ(text(otherField->text()), "second") << "the selection without its zero byte";
}

TEST_F(TextSessionTest, TextOntoItsOwnControlIsNeverDropped)
{
  struct Case {
    IWindow* window;
  } cases[] = {{field.get()}, {editor.get()}};
  field->setText("my own text");
  editor->setText("my own lines");
  for (const Case& c : cases) {
    // The drop point lies in the window the drag starts from, so source and target are the same
    // control.
    const nexa::sim::DragCall call = dragAndDrop(*c.window, nexa::sim::screenPoint(c.window->handle()));
    EXPECT_EQ(call.result, 0u);
    bool overSelf = false;
    for (const nexa::sim::DragCall::Sent& sent : call.sent) {
      EXPECT_NE(sent.msg, DM_DROP);
      if (sent.msg == DM_DRAGOVER && sent.window == c.window->handle()) {
        overSelf = true;
        // The control answers that it will never take this drag, a stronger refusal than the one a
        // shape gets, which is just no drop here.
        EXPECT_EQ(reply(sent.reply) & 0xFF, DOR_NEVERDROP);
      }
    }
    // Without this the loop would also pass if no drag-over had reached the control at all.
    EXPECT_TRUE(overSelf);
  }
  EXPECT_EQ(text(field->text()), "my own text");
  EXPECT_EQ(text(editor->text()), "my own lines");
}

// A palette of shapes (a container enabled as a drag source) below the
// text controls: its objects carry no text.
class PaletteSession : public TextSessionTest {
protected:
  void SetUp() override
  {
    // The base set-up comes first, since it creates the owner and the plain windows used below.
    TextSessionTest::SetUp();
    // The fixture's plain windows would lie over the palette.
    WinShowWindow(source, FALSE);
    WinShowWindow(target, FALSE);
    palette = std::make_unique<ICnrCtl>(104, owner, owner, IRectangle(10, 10, 390, 110));
    // The container deletes its objects when it closes, so the fixture keeps circle as a bare
    // pointer and never deletes it.
    palette->setDeleteObjectsOnClose(true);
    circle = new cnrfix::Tracked("Circle");
    palette->addObject(circle);
    // Gives the icon its place in the view; dragCircleOnto later asks for its rectangle.
    palette->arrangeIconView();
    IDMHandler::enableSourceFor(palette.get());
  }
  void TearDown() override
  {
    // The default handler outlives this test, so it must stop serving the palette before the
    // palette is destroyed. The base tear-down comes last because the palette lives inside the
    // owner.
    IDMSourceHandler::defaultHandler()->stopHandlingEventsFor(palette.get());
    palette->setItemProvider(nullptr);
    palette.reset();
    TextSessionTest::TearDown();
  }

  // The user drags the circle with button 2 onto the window and lets go.
  nexa::sim::DragCall dragCircleOnto(const IWindow& window)
  {
    nexa::sim::clearDragCalls();
    const POINTL to = nexa::sim::screenPoint(window.handle());
    nexa::sim::queueDragScript({DragStep(DragStep::over, to), DragStep(DragStep::drop, to)});
    // The rectangle is relative to the container, so its centre is converted to a screen point.
    // Pressing there picks up the circle and not the empty area beside it.
    const IRectangle icon = palette->iconRectangle(circle, true);
    const POINTL start = nexa::sim::screenPoint(
        palette->handle(), POINTL{static_cast<LONG>(icon.center().x()), static_cast<LONG>(icon.center().y())});
    nexa::sim::drag(start, {start.x + 6, start.y + 6}, 2);
    nexa::sim::pumpMessages();
    const std::vector<nexa::sim::DragCall> calls = nexa::sim::dragCalls();
    EXPECT_EQ(calls.size(), 1u) << "the drag ran";
    return calls.empty() ? nexa::sim::DragCall() : calls[0];
  }

  std::unique_ptr<ICnrCtl> palette;
  cnrfix::Tracked* circle = nullptr;
};

// A shape carries no text: a text control refuses it over itself (no drop
// here) and keeps what it holds.
TEST_F(PaletteSession, AShapeOverATextControlIsRefusedAndItsTextStays)
{
  field->setText("keep me");
  editor->setText("keep these lines");
  for (const IWindow* window : {static_cast<IWindow*>(field.get()), static_cast<IWindow*>(editor.get())}) {
    const nexa::sim::DragCall call = dragCircleOnto(*window);
    // No window took the drop, and the loop below checks that no drop message was even sent.
    EXPECT_EQ(call.result, 0u) << "nobody took the drop";
    bool over = false;
    for (const nexa::sim::DragCall::Sent& sent : call.sent) {
      EXPECT_NE(sent.msg, DM_DROP);
      if (sent.msg == DM_DRAGOVER && sent.window == window->handle()) {
        over = true;
        EXPECT_EQ(reply(sent.reply) & 0xFF, DOR_NODROP) << "the pointer says no drop here";
      }
    }
    EXPECT_TRUE(over);
  }
  EXPECT_EQ(text(field->text()), "keep me");
  EXPECT_EQ(text(editor->text()), "keep these lines");
  // The refused drag must not count as a move, which would take the circle out of the palette.
  EXPECT_TRUE(palette->containsObject(circle)) << "the palette keeps its shape";
}

// With the palette about, text still goes from the field into the editor
// and back.
TEST_F(PaletteSession, TextBetweenTheFieldAndTheEditorStillArrives)
{
  field->setText("there");
  editor->setText("back");
  // Position 4 is the end of "back", so the dropped "there" is inserted behind it and gives
  // "backthere".
  editor->setCursorPosition(4);
  EXPECT_EQ(dragAndDrop(*field, nexa::sim::screenPoint(editor->handle())).result, editor->handle());
  EXPECT_EQ(text(editor->text()), "backthere");
  // On the way back the field's whole text is replaced: it ends as "backthere", not as "there"
  // with something added.
  EXPECT_EQ(dragAndDrop(*editor, nexa::sim::screenPoint(field->handle())).result, field->handle());
  EXPECT_EQ(text(field->text()), "backthere");
}

// A window of the program's own whose drags carry an item of no type the
// text controls know (a shape, say) and a text.
class MixedDragSession : public TextSessionTest {
protected:
  // Supplies two items that differ in their type but offer the same pair, so a target can tell
  // them apart by the type alone.
  class TextAndShape : public IDMItemProvider {
  public:
    Boolean makeSourceItems(IDMSourceOperation::Handle& operation) override
    {
      const IString pair = IDMItem::rmfFrom(IDM::mechanismLibrary, IDMItem::processFormat());
      IDMItem::Handle words(new IDMItem(operation.valueOf(), IDM::typeText,
                                        IDMItem::allowCopy | IDMItem::allowMove, IDMItem::controlNone));
      // The text item carries its contents with it; the shape is given none.
      words->setContents("arrived");
      words->setRMFList(pair);
      IDMItem::Handle shape(new IDMItem(operation.valueOf(), IDM::typeUnknown,
                                        IDMItem::allowCopy | IDMItem::allowMove, IDMItem::controlNone));
      shape->setRMFList(pair);
      // A drop renders the items last first: the shape comes after the text.
      operation->addItem(shape);
      // Added second and therefore rendered first. If the shape were taken as well, it would come
      // afterwards and spoil the text that had just arrived.
      operation->addItem(words);
      return true;
    }
  };

  void SetUp() override
  {
    TextSessionTest::SetUp();
    WinShowWindow(source, FALSE);
    WinShowWindow(target, FALSE);
    board = &makeWindow(owner->handle(), 10, 10, 380, 100);
    // A plain window has no provider of the library's, so this one is set by hand; the source
    // handler asks it for the items when a drag begins.
    board->setItemProvider(provider.get());
    IDMHandler::enableSourceFor(board);
  }
  void TearDown() override
  {
    IDMSourceHandler::defaultHandler()->stopHandlingEventsFor(board);
    // The window drops its pointer here, while the provider still exists: it is a member and is
    // destroyed after the tear-down.
    board->setItemProvider(nullptr);
    TextSessionTest::TearDown();
  }

  // Held apart: a provider's destructor may raise, a fixture's may not.
  std::unique_ptr<TextAndShape> provider = std::make_unique<TextAndShape>();
  IWindow* board = nullptr;
};

// The text arrives; the shape dropped with it changes nothing.
TEST_F(MixedDragSession, OnlyTheTextOfADropReachesATextControl)
{
  field->setText("old");
  editor->setText("head tail");
  // Position 5 is just behind "head ", so the editor ends as "head arrivedtail", while the field
  // above has its old text replaced.
  editor->setCursorPosition(5);
  EXPECT_EQ(dragAndDrop(*board, nexa::sim::screenPoint(field->handle())).result, field->handle());
  EXPECT_EQ(text(field->text()), "arrived");
  EXPECT_EQ(dragAndDrop(*board, nexa::sim::screenPoint(editor->handle())).result, editor->handle());
  EXPECT_EQ(text(editor->text()), "head arrivedtail");
}

// 300 characters into the editor's text at its cursor.
class LongTextSession : public TextSessionTest {
protected:
  void SetUp() override
  {
    // The base class creates and enables the controls; the texts, cursor and colour need them in
    // place.
    TextSessionTest::SetUp();
    field->setText(long300.c_str());
    editor->setText("head tail");
    editor->setCursorPosition(5);
    editor->setColor(IMultiLineEdit::ColorArea::foreground, IColor(0, 0, 0xC8));
  }
  void dropIntoEditor()
  {
    // The spy is on the field because requests to render go to the window the drag came from. It
    // has to run before the drag starts.
    nexa::sim::startSpy(field->handle());
    const nexa::sim::DragCall call =
        dragAndDrop(*field, nexa::sim::screenPoint(editor->handle()));
    for (const nexa::sim::SpiedMessage& m : nexa::sim::stopSpy(field->handle()))
      fieldMessages.push_back(m.msg);
    EXPECT_EQ(call.result, editor->handle());
    const std::string result = text(editor->text());
    // 5 + 300 + 4 = 309 characters are expected, with nothing lost at either joint.
    EXPECT_EQ(result, "head " + long300 + "tail");
    // The string knows its length, so a zero byte in the middle would be found here instead of
    // ending the text early.
    EXPECT_EQ(result.find('\0'), std::string::npos) << "no stray zero";
  }
  bool fieldGot(ULONG msg) const
  {
    return std::find(fieldMessages.begin(), fieldMessages.end(), msg) != fieldMessages.end();
  }

  // 300 characters exceed what one length byte can count, and the change from a to b in the middle
  // would reveal a repeated or missing half.
  std::string long300 = std::string(150, 'a') + std::string(150, 'b');
  std::vector<ULONG> fieldMessages;
};

TEST_F(LongTextSession, ThroughTheProcessPairInsertedAtTheCursor)
{
  // Measured with "head tail" already in the colour, so the later count must exceed the editor's
  // own text and not just zero.
  const int before = inkOf(*editor, 0x0000C8);
  dropIntoEditor();
  // The item's contents are reached directly within the process, so the source is asked for
  // nothing. It is still told that the conversation has ended.
  EXPECT_FALSE(fieldGot(DM_RENDERPREPARE)) << "copied from the source item";
  EXPECT_FALSE(fieldGot(DM_RENDER));
  EXPECT_TRUE(fieldGot(DM_ENDCONVERSATION));
  EXPECT_GT(inkOf(*editor, 0x0000C8), before * 2) << "the inserted text is drawn";
}

TEST_F(LongTextSession, ThroughSharedMemoryWithoutTheBlocksZeroByte)
{
  // The editor's target handler renders shared memory alone.
  IDMTargetRenderer memoryOnly("<DRM_KovarUI,DRF_SHAREDMEM>", "Any");
  // This handler is attached in addition to the one the fixture enabled. The messages checked
  // below show that it is the one that serves the drop.
  IDMTargetHandler handler(editor.get());
  // Replaces the default renderer instead of adding to it. Otherwise the process pair would still
  // be available and no render message would be needed.
  handler.setRenderer(&memoryOnly);
  dropIntoEditor();
  // The reverse of the test before: the source is asked to prepare and then to render into the
  // block. The zero that ends the block must not be inserted with the 300 characters, which
  // dropIntoEditor has checked.
  EXPECT_TRUE(fieldGot(DM_RENDERPREPARE)) << "the size was asked for";
  EXPECT_TRUE(fieldGot(DM_RENDER));
  // The handler is detached while the editor still exists. It is destroyed before memoryOnly,
  // which was declared first and which its list points to.
  handler.stopHandlingEventsFor(editor.get());
}

}  // namespace
