// The spin button: creation, the list of texts and its cursors as the
// window receives them, numeric operations, errors, the minimum size, the
// spin handler, the shared size handler and a user spinning a servant.
#include "ctlfix.hpp"
#include "evtfix.hpp"

#include <ifont.hpp>
#include <iexcept.hpp>
#include <ispinbt.hpp>
#include <ispinhdr.hpp>
#include <ispinszh.hpp>

#include <nexa/sim.h>

#include <cstring>
#include <string>
#include <vector>

using namespace evtfix;

namespace {

// The class that ErrorsAndTheirKinds hands to refuseNextMessage, so that a forced refusal meets a
// message sent to a spin button and not one to another kind of window.
constexpr ULONG kSpinClass = 0xFFFF0020u;

class SpinTest : public ctlfix::OwnedControlTest {
protected:
  // Copies the matching messages in the order they were sent. Tests check the size of the result
  // before they index it, which also proves that a message was not sent twice.
  static std::vector<nexa::sim::SpiedMessage> only(const std::vector<nexa::sim::SpiedMessage>& record, ULONG msg)
  {
    std::vector<nexa::sim::SpiedMessage> found;
    for (const auto& m : record)
      if (m.msg == msg)
        found.push_back(m);
    return found;
  }
  // The bytes of the list the spin button handed over with SPBM_SETARRAY,
  // read through the addresses it keeps until its next hand-over.
  static std::string handedBytes(const nexa::sim::SpiedMessage& setArray)
  {
    // The first parameter is an array of text addresses, and the low 16 bits of the second are
    // their count.
    const auto* addresses = reinterpret_cast<const char* const*>(setArray.mp1);
    const ULONG count = setArray.mp2 & 0xFFFFu;
    // The count is unsigned, so with 0 the index count - 1 would wrap and read far outside the
    // array.
    if (count == 0)
      return {};
    const char* last = addresses[count - 1];
    // Takes one run of bytes from the first text through the terminator of the last. It therefore
    // requires the texts to lie back to back in a single block: "a" and "b" must come out as the 4
    // bytes a, 0, b, 0, and a gap or a different order would show.
    return std::string(addresses[0], last + std::strlen(last) + 1);
  }
  // The cursor's 1-based index: how far it can step back, plus one.
  static unsigned long positionOf(const ISpinButton::Cursor& cursor)
  {
    // Valid cursors count from 1, which leaves 0 free to mean an invalid one.
    if (!cursor.isValid())
      return 0;
    // The walk moves a copy, because the caller goes on using its own cursor at the place under
    // test. From the third text setToPrevious succeeds twice, so the index ends at 3.
    ISpinButton::Cursor walker = cursor;
    unsigned long index = 1;
    while (walker.setToPrevious())
      ++index;
    return index;
  }
  // Reads the text straight from the child window that carries the spin button's own id. This
  // checks what the user sees independently of text() and value().
  std::string shown(const ISpinButton& spin)
  {
    char text[64] = {};
    WinQueryWindowText(WinWindowFromID(spin.handle(), spin.id()), sizeof text, text);
    return text;
  }
  ISpinButton& textSpin()
  {
    // The vector holds pointers, so the returned reference stays good when a later call makes the
    // vector grow. The fixture owns the button.
    spins.push_back(std::make_unique<ISpinButton>(5, owner, owner, IRectangle(10, 10, 130, 34)));
    return *spins.back();
  }

  std::vector<std::unique_ptr<ISpinButton>> spins;
};

TEST_F(SpinTest, CreationTranslatesTheStyle)
{
  EXPECT_EQ(ISpinButton::defaultStyle(), ISpinButton::classDefaultStyle);
  struct Case {
    const char* what;
    ISpinButton::Style style;
    ULONG expected;
  } cases[] = {
      {"default", ISpinButton::classDefaultStyle, 0x80000018u},
      {"all characters wins", ISpinButton::allCharacters | ISpinButton::numericOnly, 0},
      {"servant wins", ISpinButton::servant | ISpinButton::master, 0},
      {"centred", ISpinButton::centerAlign | ISpinButton::numericOnly, 0xDu},
  };
  // Conflicting styles are resolved, not rejected: allCharacters cancels numericOnly and servant
  // cancels master, so both cases end as 0.
  for (const Case& c : cases) {
    ISpinButton spin(3, owner, owner, IRectangle(0, 0, 100, 24), c.style);
    EXPECT_EQ(windowStyle(spin), c.expected) << c.what;
  }
  ISpinButton centred(3, owner, owner, IRectangle(0, 0, 100, 24), ISpinButton::centerAlign);
  EXPECT_EQ(centred.alignment(), ISpinButton::center);
  centred.setAlignment(ISpinButton::right);
  // The mask 0xC covers the alignment bits. Centred sets both of them, as in the 0xD case above,
  // and right leaves just 0x4, so the old alignment must be cleared before the new one is set.
  EXPECT_EQ(windowStyle(centred) & 0xCu, 0x4u);
  // No master style was given at creation, and that alone makes the button a servant.
  EXPECT_TRUE(centred.isServant());
  centred.enableReadOnly();
  EXPECT_TRUE(centred.isReadOnly());
  EXPECT_EQ(centred.color(ISpinButton::foreground).rgbValue(), IGUIColor(IGUIColor::SysColor(26)).rgbValue());

  expectLibraryError([&] { ISpinButton orphan(1, nullptr, nullptr, IRectangle(0, 0, 10, 10)); }, 1,
                     "ispinbt", "ISpinButton::ISpinButton(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)");
}

// The steps share one list and one cursor, and each starts from what the step before left behind.
// Moving, adding or dropping a step changes the expected bytes and positions of those after it.
TEST_F(SpinTest, TheListAsTheWindowReceivesIt)
{
  ISpinButton& spin = textSpin();
  ISpinButton::Cursor cursor(spin);
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* bytes;
    // The expected bytes contain zeros, so their length can't be found with strlen. It counts each
    // text's terminator but not the extra one that ends the literal: "a\0" has size 2.
    size_t size;
    unsigned long cursorAt;
  };
  // An added or replaced text becomes the cursor's element. After a removal the cursor stands on
  // the text that followed, or on the new last one if none did: removing b from g, a, x, b leaves
  // it at 3 on x, and removing a from g, a, x leaves it at 2, again on x.
  const Step steps[] = {
      {"add a last", [&] { spin.addAsLast("a", cursor); }, "a\0", 2, 1},
      {"add b last", [&] { spin.addAsLast("b", cursor); }, "a\0b\0", 4, 2},
      {"x after a", [&] { cursor.setToFirst(); spin.add("x", cursor); }, "a\0x\0b\0", 6, 2},
      {"first f", [&] { spin.addAsFirst("f", cursor); }, "f\0a\0x\0b\0", 8, 1},
      {"replace the first", [&] { spin.replaceAt("g", cursor); }, "g\0a\0x\0b\0", 8, 1},
      {"remove the last", [&] { cursor.setToLast(); spin.removeAt(cursor); }, "g\0a\0x\0", 6, 3},
      {"remove the middle", [&] { cursor.setToPrevious(); spin.removeAt(cursor); }, "g\0x\0", 4, 2},
      {"replace the last", [&] { spin.replaceAt("yy", cursor); }, "g\0yy\0", 5, 2},
  };
  for (const Step& step : steps) {
    // Each change must hand over the whole list exactly once, even when it touches one text.
    const auto sent = only(spied(spin, step.change), SPBM_SETARRAY);
    ASSERT_EQ(sent.size(), 1u) << step.what;
    EXPECT_EQ(handedBytes(sent[0]), std::string(step.bytes, step.size)) << step.what;
    // The count sent must equal the number of terminators, for example 3 for a, x, b.
    EXPECT_EQ(sent[0].mp2, static_cast<MPARAM>(std::count(step.bytes, step.bytes + step.size, '\0')))
        << step.what;
    EXPECT_EQ(positionOf(cursor), step.cursorAt) << step.what;
  }
  EXPECT_EQ(spin.elementAt(cursor), "yy");
  cursor.setToFirst();
  EXPECT_EQ(spin.elementAt(cursor), "g");

  // A cursor goes stale when another one changes the count.
  ISpinButton::Cursor other(spin);
  // The list is g, yy here. Adding h makes it three texts, and just the cursor passed to the call
  // is kept valid.
  other.setToLast();
  spin.addAsFirst("h", cursor);
  EXPECT_FALSE(other.isValid());
  expectLibraryError([&] { spin.elementAt(other); }, 1, "ispinbt", "ISpinButton::elementAt(const Cursor&) const");
  expectLibraryError([&] { spin.removeAt(other); }, 1, "ispinbt",
                     "ISpinButton::removeAt(ISpinButton::Cursor&,IBase::Boolean)");
  // A stale cursor isn't lost for good: positioning it again makes it usable.
  EXPECT_TRUE(other.setToLast());
  EXPECT_EQ(spin.elementAt(other), "yy");

  // An emptied list goes to the window as one empty text with a count of 1, not as a count of 0.
  // The later refreshText must follow the same rule.
  const auto cleared = only(spied(spin, [&] { spin.removeAll(); }), SPBM_SETARRAY);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0].mp2, 1u) << "one empty text";
  EXPECT_STREQ(reinterpret_cast<const char* const*>(cleared[0].mp1)[0], "");
  EXPECT_FALSE(cursor.isValid());
  const auto refreshed = only(spied(spin, [&] { spin.refreshText(); }), SPBM_SETARRAY);
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshed[0].mp2, 1u);
}

TEST_F(SpinTest, APendingListIsHandedOverBeforeTheCurrentElement)
{
  ISpinButton& spin = textSpin();
  ISpinButton::Cursor cursor(spin);
  for (const char* text : {"one", "two"})
    spin.addAsLast(text, cursor);
  // The window keeps its own copy while the texts change without a refresh.
  spin.addAsLast("three", cursor, false);
  // The object now holds zero, one, two, three, while the window still knows one, two. Passing
  // false is what keeps the two apart.
  spin.addAsFirst("zero", cursor, false);
  // One step up in the window's copy leads from one to two. The new texts play no part yet.
  spin.spinUp();
  EXPECT_EQ(shown(spin), "two");

  cursor.setToLast();
  // The list has to go first: the window's two-text copy has no entry for the index about to be
  // sent, and its other indexes would mean different texts.
  const auto record = spied(spin, [&] { spin.setCurrent(cursor); });
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[0].msg, SPBM_SETARRAY);
  EXPECT_EQ(record[0].mp2, 4u);
  const auto current = only(record, SPBM_SETCURRENTVALUE);
  ASSERT_EQ(current.size(), 1u);
  // The cursor is at position 4 counted from 1, while the message counts from 0.
  EXPECT_EQ(current[0].mp1, 3u) << "index - 1";
  EXPECT_EQ(shown(spin), "three");
  EXPECT_EQ(spin.text(), "three");
  // The field accepts text that is in no list entry. text() returns it as it is, and hasValidValue
  // is what tells that it doesn't match.
  spin.setText("free text");
  EXPECT_EQ(spin.text(), "free text");
  EXPECT_FALSE(spin.hasValidValue(false));

  cursor.invalidate();
  expectLibraryError([&] { spin.setCurrent(cursor); }, 1, "ispinbt",
                     "ISpinButton::setCurrent(const ISpinButton::Cursor&)");
}

TEST_F(SpinTest, NumbersAndTheirRange)
{
  ISpinButton spin(5, owner, owner, IRectangle(10, 10, 130, 34), ISpinButton::numericOnly | ISpinButton::master);
  spin.setRange(IRange(-5, 20));
  EXPECT_EQ(spin.range(), IRange(-5, 20));
  // 20 is the upper limit, so one more step up goes round to the lower limit, -5.
  spin.setCurrent(20);
  spin.spinUp();
  EXPECT_EQ(spin.value(), -5) << "wrapped";
  spin.setValue(-4);
  EXPECT_EQ(shown(spin), "-4");
  EXPECT_EQ(spin.value(), -4);
  EXPECT_TRUE(spin.hasValidValue());

  // The failing call runs inside spied, so the record proves that the reversed range is turned
  // down before the window hears of it.
  auto record = spied(spin, [&] {
    expectLibraryError([&] { spin.setRange(IRange(10, 1)); }, 1, "ispinbt",
                       "ISpinButton::setRange(const IRange&,IBase::Boolean)");
  });
  EXPECT_TRUE(record.empty()) << "nothing sent";
  // With true as the second argument the limits change but the value doesn't, so -4 may stay
  // outside 1 to 10. The upper limit travels in the first parameter and the lower in the second.
  record = spied(spin, [&] { spin.setRange(IRange(1, 10), true); });
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].msg, SPBM_OVERRIDESETLIMITS);
  EXPECT_EQ(record[0].mp1, 10u);
  EXPECT_EQ(record[0].mp2, 1u);
  EXPECT_EQ(spin.value(), -4) << "left as it was";
  // Without that argument the same range pulls -4 up to the nearest limit, 1.
  spin.setRange(IRange(1, 10));
  EXPECT_EQ(spin.value(), 1) << "brought into the range";

  ISpinButton text(6, owner, owner, IRectangle(10, 50, 130, 74));
  text.setInputType(ISpinButton::numeric);
  EXPECT_EQ(text.inputTypeAllowed(), ISpinButton::numeric);
  spin.setInputType(ISpinButton::alphanumeric);
  EXPECT_EQ(spin.inputTypeAllowed(), ISpinButton::alphanumeric);
}

TEST_F(SpinTest, ErrorsAndTheirKinds)
{
  ISpinButton numeric(5, owner, owner, IRectangle(10, 10, 130, 34), ISpinButton::numericOnly | ISpinButton::master);
  ISpinButton& text = textSpin();
  // Numeric operations on a text button give error 138, and list or text operations on a numeric
  // button give 139. Making a cursor counts as a list operation, so it fails in the constructor.
  expectLibraryError([&] { text.value(); }, 138, "ispinbt", "ISpinButton::value() const");
  expectLibraryError([&] { text.setCurrent(3L); }, 138, "ispinbt", "ISpinButton::setCurrent(long)");
  expectLibraryError([&] { numeric.text(); }, 139, "ispinbt", "ISpinButton::text() const");
  expectLibraryError([&] { ISpinButton::Cursor cursor(numeric); }, 139, "ispinbt",
                     "ISpinButton::Cursor::Cursor(const ISpinButton&)");
  expectLibraryError([&] { numeric.removeAll(); }, 139, "ispinbt", "ISpinButton::removeAll()");

  ISpinButton::Cursor cursor(text);
  // The false keeps this change from being sent, so the refusal set up next is met by refreshText.
  text.addAsLast("a", cursor, false);
  nexa::sim::refuseNextMessage(kSpinClass, SPBM_SETARRAY, 0, PMERR_INVALID_PARAMETER);
  expectLibraryError([&] { text.refreshText(); }, 140, "ispinbt", "ISpinButton::refreshText()");

  nexa::sim::refuseNextMessage(kSpinClass, SPBM_SPINUP, 0, PMERR_INVALID_PARAMETER);
  // The kind of exception depends on the operation, not on the window's error code: the same
  // PMERR_INVALID_PARAMETER becomes IInvalidRequest, IInvalidParameter or IAccessError. A refused
  // SPBM_SETARRAY likewise differs between refreshText, with error 140, and removeAll.
  expectNamedError<IInvalidRequest>([&] { numeric.spinUp(); }, "SPBM_SPINUP");
  nexa::sim::refuseNextMessage(kSpinClass, SPBM_SETTEXTLIMIT, 0, PMERR_INVALID_PARAMETER);
  expectNamedError<IInvalidParameter>([&] { numeric.setLimit(4); }, "SPBM_SETTEXTLIMIT");
  EXPECT_EQ(numeric.limit(), 4u) << "stored before sending";
  // No refusal is set up for this call; the window itself rejects 500.
  expectNamedError<IInvalidParameter>([&] { numeric.setCurrent(500L); }, "SPBM_SETCURRENTVALUE");
  nexa::sim::refuseNextMessage(kSpinClass, SPBM_QUERYLIMITS, 0, PMERR_INVALID_PARAMETER);
  expectNamedError<IAccessError>([&] { numeric.range(); }, "SPBM_QUERYLIMITS");
  nexa::sim::refuseNextMessage(kSpinClass, SPBM_SETARRAY, 0, PMERR_INVALID_PARAMETER);
  expectNamedError<IAccessError>([&] { text.removeAll(); }, "SPBM_SETARRAY");

  ISpinButton servant(7, owner, owner, IRectangle(10, 90, 130, 114), ISpinButton::servant);
  // A failed precondition is recognised by its expression within the exception text, since the
  // rest of the wording isn't fixed here. The first location must name setMaster.
  const auto expectAssertion = [](auto f, const char* expression) {
    try {
      f();
      ADD_FAILURE() << "no exception, wanted " << expression;
    } catch (const IException& e) {
      EXPECT_NE(std::string(e.text()).find(expression), std::string::npos) << e.text();
      EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "ISpinButton::setMaster(const ISpinButton&)");
    }
  };
  // The receiver is checked first: numeric is a master itself. In the next call the receiver
  // passes as a servant, and its argument fails because it isn't a master.
  expectAssertion([&] { numeric.setMaster(text); }, "isServant()");
  expectAssertion([&] { servant.setMaster(servant); }, "master.isMaster()");
  expectLibraryError([&] { numeric.color(ISpinButton::ColorArea(4)); }, 39, "ispinbt",
                     "ISpinButton::color(ColorArea) const");
}

TEST_F(SpinTest, MinimumSizes)
{
  ISpinButton bordered(5, owner, owner, IRectangle(10, 10, 130, 34));
  ISpinButton bare(6, owner, owner, IRectangle(10, 50, 130, 74), ISpinButton::noBorder);
  const IFont font(&bordered);
  const auto average = static_cast<long>(font.avgCharWidth());
  const long height = static_cast<long>(font.maxCharHeight());
  const long border = 3 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  // The width follows the text limit, with a larger allowance per character for limit 1 and a
  // ceiling for long limits. With an average width of 6 the cases give 18 + 17 = 35, then 76.8 cut
  // to 76 + 17 = 93, and 35 * 6 = 210 with no 17 added. The cast comes after the multiplication,
  // so the fraction is dropped once.
  struct Case {
    unsigned long limit;
    long width;  // without the border
  } cases[] = {
      {1, static_cast<long>(average * 3.0) + 17},
      {8, static_cast<long>(average * 8 * 1.6) + 17},
      {255, 35 * average},
  };
  for (const Case& c : cases) {
    bordered.setLimit(c.limit);
    bare.setLimit(c.limit);
    // A border adds to both directions, three border widths across and the font's x-height
    // upwards. The bare button gets neither.
    EXPECT_EQ(bordered.minimumSize(), ISize(c.width + border, height + static_cast<long>(font.xHeight())))
        << c.limit;
    EXPECT_EQ(bare.minimumSize(), ISize(c.width, height)) << c.limit;
  }
}

TEST_F(SpinTest, TheFieldIsTheChildWithTheOwnIdElseId1)
{
  ISpinButton spin(5, owner, owner, IRectangle(10, 10, 130, 34), ISpinButton::numericOnly);
  // The handle is fetched before the renumbering, because a search by id 5 no longer finds the
  // field afterwards. That is also why shown() isn't used below.
  HWND field = WinWindowFromID(spin.handle(), 5);
  spin.setValue(-5);
  EXPECT_EQ(shown(spin), "-5");
  WinSetWindowUShort(field, QWS_ID, 1);
  spin.setValue(42);
  char text[8] = {};
  WinQueryWindowText(field, sizeof text, text);
  EXPECT_STREQ(text, "42") << "renumbered: the child with id 1";
  spin.setInputType(ISpinButton::alphanumeric);
  spin.setText("word");
  EXPECT_EQ(spin.text(), "word");
}

class SpinRecorder : public ISpinHandler {
public:
  std::vector<std::string> calls;

protected:
  Boolean arrowUp(IControlEvent& event) override { return record("up", event); }
  Boolean arrowDown(IControlEvent& event) override { return record("down", event); }
  Boolean spinEnded(IControlEvent& event) override { return record("ended", event); }

private:
  // Returning true marks the event as handled, so the 7 set here becomes the reply to the
  // WM_CONTROL message. An entry reads like "up 5".
  Boolean record(const char* what, IControlEvent& event)
  {
    calls.push_back(std::string(what) + " " + std::to_string(event.controlId()));
    event.setResult(7);
    return true;
  }
};

TEST_F(SpinTest, TheSpinHandlerTakesOnlySpinButtonsArrows)
{
  ISpinButton spin(5, owner, owner, IRectangle(10, 10, 130, 34));
  // An entry field with id 9 can send the same code as a spin button's arrow. It shows that the
  // handler looks at the sender and not just at the code; id 77 belongs to no window created here.
  HWND field = WinCreateWindow(owner->handle(), WC_ENTRYFIELD, "", 0, 0, 100, 50, 20, owner->handle(),
                               HWND_TOP, 9, nullptr, nullptr);
  SpinRecorder recorder;
  recorder.handleEventsFor(owner);
  struct Case {
    ULONG id, code;
    const char* call;  // null: not taken
  } cases[] = {
      {5, SPBN_UPARROW, "up 5"}, {5, SPBN_DOWNARROW, "down 5"}, {5, SPBN_ENDSPIN, "ended 5"},
      {5, SPBN_CHANGE, nullptr}, {9, SPBN_UPARROW, nullptr},   {77, SPBN_UPARROW, nullptr},
  };
  for (const Case& c : cases) {
    recorder.calls.clear();
    // The sender's id sits in the low 16 bits and the notification code above them.
    const MRESULT reply = WinSendMsg(owner->handle(), WM_CONTROL, c.id | (c.code << 16), 0);
    if (c.call) {
      ASSERT_EQ(recorder.calls.size(), 1u) << c.call;
      EXPECT_EQ(recorder.calls[0], c.call);
      EXPECT_EQ(reply, 7u);
    } else {
      EXPECT_TRUE(recorder.calls.empty()) << c.id << " " << c.code;
    }
  }
  // The recorder is a local object, so it is detached before it goes away while the owner lives
  // on.
  recorder.stopHandlingEventsFor(owner);
  WinDestroyWindow(field);
}

TEST_F(SpinTest, TheSizeHandlerAdjustsAfterAnUnadjustedSizeChange)
{
  ISpinButton spin(5, owner, owner, IRectangle(10, 10, 130, 34), ISpinButton::numericOnly | ISpinButton::master);
  // SWP_NOADJUST stops the ordinary adjustment during the size change. The single
  // WM_ADJUSTWINDOWPOS in the record is thus the one the size handler adds, and without it the
  // field would keep its old size.
  const auto record = spied(spin, [&] { WinSetWindowPos(spin.handle(), 0, 0, 0, 200, 40, SWP_SIZE | SWP_NOADJUST); });
  ASSERT_EQ(only(record, WM_ADJUSTWINDOWPOS).size(), 1u);
  SWP field{};
  WinQueryWindowPos(WinWindowFromID(spin.handle(), 5), &field);
  EXPECT_EQ(field.cy, 40) << "the field follows";
  EXPECT_GT(field.cx, 150);

  ISpinButtonSizeHandler own;
  // The handler accepts spin buttons alone, so the overloads for a general window fail with error
  // 2. The cast further down selects the spin button overload, where null gives error 1.
  expectLibraryError([&] { own.handleEventsFor(owner); }, 2, "ispinszh",
                     "ISpinButtonSizeHandler::handleEventsFor(IWindow*)");
  expectLibraryError([&] { own.stopHandlingEventsFor(owner); }, 2, "ispinszh",
                     "ISpinButtonSizeHandler::stopHandlingEventsFor(IWindow*)");
  expectLibraryError([&] { own.handleEventsFor(static_cast<ISpinButton*>(nullptr)); }, 1, "ispinszh",
                     "ISpinButtonSizeHandler::handleEventsFor(ISpinButton*)");
  own.handleEventsFor(&spin);
  own.stopHandlingEventsFor(&spin);
}

TEST_F(SpinTest, TheUserSpinsAMastersServant)
{
  ISpinButton master(5, owner, owner, IRectangle(10, 10, 130, 34),
                     ISpinButton::numericOnly | ISpinButton::master | IWindow::visible);
  ISpinButton servant(6, owner, owner, IRectangle(10, 50, 130, 74),
                      ISpinButton::numericOnly | ISpinButton::servant | IWindow::visible);
  servant.setRange(IRange(1, 3));
  servant.setMaster(master);
  SpinRecorder recorder;
  recorder.handleEventsFor(owner);
  nexa::sim::pumpMessages();
  // The focus decides which button the master's arrows turn, so this must come before the clicks.
  servant.setFocus();
  // The rectangle gives corners, so the master is 120 by 24. The point lies near its right edge
  // and, as y grows upwards, in the upper half, where the up arrow is.
  const POINTL upArrow = nexa::sim::screenPoint(master.handle(), {115, 18});
  for (int i = 0; i < 4; ++i)
    nexa::sim::click(upArrow);
  nexa::sim::pumpMessages();
  EXPECT_EQ(servant.value(), 2) << "2, 3, around to 1, 2";
  EXPECT_EQ(master.value(), 0);
  // Each of the four clicks reports an arrow and an end, and both carry the servant's id 6
  // although the master was clicked.
  ASSERT_EQ(recorder.calls.size(), 8u);
  EXPECT_EQ(recorder.calls[0], "up 6");
  EXPECT_EQ(recorder.calls[1], "ended 6");
  recorder.stopHandlingEventsFor(owner);
}

}  // namespace
