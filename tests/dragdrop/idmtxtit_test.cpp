// The drag items of entry fields and multi-line edits: what a drag started
// on each carries (contents, name, pairs, prepare bit, image), what the
// target form keeps of a dropped item, and the contents as the object.
#include "txtfix.hpp"

#include <idmimage.hpp>
#include <idmtxtit.hpp>
#include <ireshdl.hpp>

#include <functional>
#include <string>

using namespace txtfix;

namespace {

// Built at run time because the process format differs from one process to another; a literal
// could not match.
std::string processPair()
{
  return text(IDMItem::rmfFrom(IDM::mechanismLibrary, IDMItem::processFormat()));
}

const std::string textPair = "<DRM_KovarUI,DRF_TEXT>";
// Takes the place of textPair when the contents cannot travel as the source name.
const std::string memoryPair = "<DRM_KovarUI,DRF_SHAREDMEM>";

class TextItemTest : public TextDragTest {};

TEST_F(TextItemTest, GeneratorsTable)
{
  // The two sides of the limit: 255 characters still go by name, 256 need shared memory.
  const std::string letters255(255, 'x');
  const std::string letters256(256, 'y');
  // The length is given because a string built from the pointer alone would end at the zero byte,
  // as "ab".
  const std::string withZero("ab\0cd", 5);
  struct Case {
    const char* name;
    bool editorSource;              // the multi-line edit, else the entry field
    std::function<void(TextItemTest&)> setUp;
    bool drags;
    std::string contents;
    bool byName;                    // DRF_TEXT with the contents as source name
  } cases[] = {
      {"field with a selection", false,
       [](TextItemTest& t) {
         // Ranges count from 0 and include their end: 6 to 10 covers the five letters of "world".
         t.field->setText("hello world");
         t.field->selectRange(IRange(6, 10));
       },
       true, "world", true},
      {"field without one", false, [](TextItemTest& t) { t.field->setText("hello"); }, true,
       "hello", true},
      {"empty field", false, [](TextItemTest& t) { t.field->setText(""); }, false, "", false},
      {"field of 255", false, [&](TextItemTest& t) { t.field->setText(letters255.c_str()); }, true,
       letters255, true},
      {"field of 256", false, [&](TextItemTest& t) { t.field->setText(letters256.c_str()); }, true,
       letters256, false},
      {"editor with a selection", true,
       [](TextItemTest& t) {
         t.editor->setText("line one\r\nline two");
         // Positions 5 to 7 are "one"; the line break and the second line stay out of the drag.
         t.editor->selectRange(IRange(5, 7));
       },
       true, "one", true},
      {"editor without one", true,
       [](TextItemTest& t) { t.editor->setText("line one\r\nline two"); }, true,
       "line one\r\nline two", true},
      {"empty editor", true, [](TextItemTest& t) { t.editor->removeAll(); }, false, "", false},
      {"editor of 255", true, [&](TextItemTest& t) { t.editor->setText(letters255.c_str()); },
       true, letters255, true},
      {"editor of 256", true, [&](TextItemTest& t) { t.editor->setText(letters256.c_str()); },
       true, letters256, false},
      {"editor with a zero byte", true,
       [&](TextItemTest& t) { t.editor->setText(withZero.data(), withZero.size()); }, true,
       withZero, false},
  };
  const IPointerHandle textPointer = ISystemPointerHandle(ISystemPointerHandle::text);
  // The rows share one field and one editor, so every setUp has to replace the text left by the
  // row before.
  for (Case& c : cases) {
    c.setUp(*this);
    // One side is cast to the base class because the conditional operator needs a common type for
    // the two controls.
    IWindow& window = c.editorSource ? static_cast<IWindow&>(*editor) : *field;
    StartedDrag drag(window);
    IDMSourceOperation* operation = drag.operation.valueOf();
    const bool made = c.editorSource ? IDMMultiLineEditItem::generateSourceItems(operation)
                                     : IDMEntryFieldItem::generateSourceItems(operation);
    // Fatal on a mismatch, because the checks below depend on whether there is an item to fetch.
    ASSERT_EQ(made, c.drags) << c.name;
    if (!c.drags) {
      EXPECT_EQ(operation->numberOfItems(), 0u) << c.name;
      // A generator that makes no item must leave the operation as it found it, image mode
      // included; only a made item switches the mode to 1.
      EXPECT_EQ(operation->imageMode(), 2) << c.name << ": the handler's mode stays";
      continue;
    }
    ASSERT_EQ(operation->numberOfItems(), 1u) << c.name;
    EXPECT_EQ(operation->imageMode(), 1) << c.name << ": one image per item";
    IDMItem::Handle item = operation->item(1);
    EXPECT_EQ(text(item->contents()), c.contents) << c.name;
    EXPECT_EQ(text(item->typeList()), "Text") << c.name;
    EXPECT_EQ(item->supportedOperations(), IDMItem::allowCopy | IDMItem::allowMove) << c.name;
    EXPECT_EQ(text(item->sourceName()), c.byName ? c.contents : "") << c.name;
    // The process pair comes first, followed by exactly one other pair. A 256-character text or
    // one with a zero byte gets the shared memory pair and an empty source name.
    EXPECT_EQ(text(item->rmfList()), processPair() + "," + (c.byName ? textPair : memoryPair))
        << c.name;
    // Contents sent by name are complete in the drag information; the others need the prepare step
    // before they can be rendered.
    EXPECT_EQ(item->needsPrepare(), !c.byName) << c.name;
    EXPECT_EQ(item->controlFlags(), c.byName ? 0u : IDMItem::controlPrepare) << c.name;
    EXPECT_EQ(item->image().pointer(), textPointer) << c.name << ": system pointer 2";
    EXPECT_EQ(item->image().style(), IDMImage::pointerImage) << c.name;
    EXPECT_EQ(item->image().offset(), IPoint(0, 0)) << c.name;
    EXPECT_EQ(item->sourceWindowHandle(), window.handle()) << c.name;
  }
}

TEST_F(TextItemTest, AGeneratorOfTheOtherKindMakesNothing)
{
  // Both controls hold text, so a refusal below can only come from the kind of control, not from
  // an empty one.
  field->setText("text");
  editor->setText("text");
  StartedDrag fromField(*field);
  StartedDrag fromEditor(*editor);
  EXPECT_FALSE(IDMMultiLineEditItem::generateSourceItems(fromField.operation.valueOf()));
  EXPECT_FALSE(IDMEntryFieldItem::generateSourceItems(fromEditor.operation.valueOf()));
  EXPECT_FALSE(IDMEntryFieldItem::generateSourceItems(nullptr));
  // The counts are unsigned, so a sum of zero means that neither operation got an item.
  EXPECT_EQ(fromField.operation->numberOfItems() + fromEditor.operation->numberOfItems(), 0u);
}

TEST(TextTargetForm, KeepsOnlyThePairsThisProcessCanRender)
{
  const std::string mine = processPair();
  struct Case {
    std::string dropped;
    std::string kept;
  } cases[] = {
      {mine + ",<DRM_KovarUI,DRF_TEXT>", mine + ",<DRM_KovarUI,DRF_TEXT>"},
      // Another process's pair, foreign mechanisms and formats go.
      {"<DRM_KovarUI,DRF_PROCESS=999999>,<DRM_KovarUI,DRF_SHAREDMEM>",
       "<DRM_KovarUI,DRF_SHAREDMEM>"},
      {"<DRM_NEXAFILE,DRF_TEXT>,<DRM_KovarUI,DRF_UNKNOWN>", ""},
      // Blanks and cross products of the dropped list.
      {"( DRM_KovarUI , DRM_OTHER )x( DRF_TEXT , DRF_SHAREDMEM )",
       "<DRM_KovarUI,DRF_TEXT>,<DRM_KovarUI,DRF_SHAREDMEM>"},
  };
  // Both target forms must filter alike. In the last row two mechanisms and two formats make four
  // pairs; the two with DRM_OTHER go, and the rest are written out singly without blanks.
  for (const Case& c : cases) {
    // The cast gives the null pointer a type, which selects the constructor that takes a source
    // operation.
    IDMItem::Handle dropped(new IDMItem(static_cast<IDMSourceOperation*>(nullptr), "Text",
                                        IDMItem::allowCopy, IDMItem::controlNone));
    dropped->setRMFList(c.dropped.c_str());
    dropped->setContents("abc");
    IDMEntryFieldItem fieldItem(dropped);
    IDMMultiLineEditItem editorItem(dropped);
    EXPECT_EQ(text(fieldItem.rmfList()), c.kept) << c.dropped;
    EXPECT_EQ(text(editorItem.rmfList()), c.kept) << c.dropped;
    EXPECT_EQ(text(fieldItem.contents()), "abc") << "a copy of the dropped item";
  }
}

TEST(TextTargetForm, TheObjectIsTheContentsThemselves)
{
  IDMItem::Handle dropped(new IDMItem(static_cast<IDMSourceOperation*>(nullptr), "Text",
                                      IDMItem::allowCopy, IDMItem::controlNone));
  IDMMultiLineEditItem item(dropped);
  item.setContents("first");
  // object() hands out the address of the item's own contents string, so the pointer is good only
  // as long as item lives.
  auto* contents = static_cast<IString*>(item.object());
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(text(*contents), "first");
  // New contents are written into the same string: the address fetched earlier stays valid and
  // shows the new text.
  item.setContents("second");
  EXPECT_EQ(item.object(), contents);
  EXPECT_EQ(text(*contents), "second");
  // Setting another object, even null, does not detach the contents, so callers can rely on
  // object() for this kind of item.
  item.setObject(nullptr);
  EXPECT_EQ(item.object(), contents) << "the contents stay the object";
}

}  // namespace
