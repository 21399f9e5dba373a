// Bitmap and icon controls and the graphic push button.
#include "ctlfix.hpp"

#include <ibmpctl.hpp>
#include <igraphbt.hpp>
#include <iiconctl.hpp>

#include <nexa/gpi.h>

#include <algorithm>

using namespace evtfix;
using namespace ctlfix;

namespace {

// Tests build bitmap controls, icon controls and graphic push buttons under a parent window and
// judge them by painted pixels, sizes, style bits, or the calls and messages the simulator
// recorded. Controls are either created with their own window or wrapped around one that exists,
// and in the second case the window must outlive the wrapper and get its kind and image back.
// Recording starts just before the step under test, so setup traffic stays out of the counts. The
// colours are 0xRRGGBB values matched against the ink in a captured image.
constexpr ULONG red = 0xFF0000, blue = 0x0000FF, green = 0x00FF00, white = 0xFFFFFF,
                black = 0x000000, magenta = 0xFF00FF;

// Supplies the backdrop that makes transparent parts measurable: magenta found inside a control
// afterwards is a place the control did not paint.
class GraphicTest : public EventTest {
protected:
  // Paints the parent's area magenta, then the control over it at once.
  static void underlay(IWindow& parent, IWindow& control)
  {
    // Pending paints must be finished first, or a late one could cover the magenta.
    nexa::sim::pumpMessages();
    HPS hps = WinGetPS(parent.handle());
    // Switches the presentation space to RGB colours; without it the fill would take magenta for a
    // colour index.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    // Larger than the parents used here, so the fill reaches their edges whatever their size.
    RECTL all{0, 0, 1000, 1000};
    WinFillRect(hps, &all, magenta);
    WinReleasePS(hps);
    control.refresh();
  }
};

TEST_F(GraphicTest, ABitmapIsStretchedAndTextDrawnOverIt)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 200, 100);
  IBitmapControl control(1, &parent, &parent, IResourceId(20), IRectangle(0, 0, 80, 40));
  auto image = shown(control.handle());
  // Each half of the 80 by 40 control is 40 by 40, so 1600 pixels; an unstretched bitmap would
  // give far fewer.
  EXPECT_EQ(inkBox(image, red).count, 40 * 40) << "the left half";
  EXPECT_EQ(inkBox(image, blue).count, 40 * 40) << "the right half";
  control.setColor(IStaticText::foreground, IColor(0, 0xFF, 0));
  control.setText("Over");
  control.refresh();
  image = shown(control.handle());
  // How much ink the text leaves depends on the font, so only its presence is checked.
  EXPECT_GT(inkBox(image, green).count, 0) << "the text's ink";
  EXPECT_GT(inkBox(image, blue).count, 0) << "the bitmap around it";
  // A null handle takes the bitmap away. The refresh must then erase the old pixels, not merely
  // skip drawing.
  control.setBitmap(IBitmapHandle());
  control.setText("");
  control.refresh();
  EXPECT_EQ(inkBox(shown(control.handle()), red).count, 0) << "erased without a bitmap";
}

TEST_F(GraphicTest, SizeToBitmapAndShownOnlyAfterTheGraphic)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 200, 100);
  // The log has to run before the constructor, because the order of calls inside it is what is
  // tested.
  nexa::sim::startCallLog();
  IBitmapControl control(1, &parent, &parent, 20ul, IRectangle(0, 0, 80, 40),
                         IBitmapControl::defaultStyle() | IBitmapControl::sizeToBitmap);
  std::vector<std::string> order;
  for (const auto& call : nexa::sim::stopCallLog())
    if (call.name == "WinCreateWindow" || call.name == "GpiLoadBitmap" ||
        call.name == "WinShowWindow")
      order.push_back(call.name);
  // Showing comes last, so the window never appears without its graphic.
  EXPECT_EQ(order, (std::vector<std::string>{"WinCreateWindow", "GpiLoadBitmap", "WinShowWindow"}));
  EXPECT_TRUE(control.isVisible());
  EXPECT_EQ(control.style() & 0xFFFF, 0x1u) << "sizeToBitmap and fillBackground not in the window";
  const ISize text = control.displaySize();
  // The 80 by 40 asked for gives way to the larger of bitmap and text in each direction. The
  // bitmap is 4 by 2, so a text 10 wide and 12 high would give 10 by 12.
  EXPECT_EQ(control.size(), ISize(std::max(4l, text.width()), std::max(2l, text.height())));
}

TEST_F(GraphicTest, AnIconsTransparentPartsShowWhatLiesBelow)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 200, 100);
  IIconControl icon(1, &parent, &parent, IResourceId(30), IRectangle(0, 0, 40, 40));
  underlay(parent, icon);
  const auto image = shown(icon.handle());
  // 400 magenta and 1200 green pixels add up to the 1600 of the 40 by 40 control, so nothing else
  // was drawn.
  EXPECT_EQ(inkBox(image, magenta).count, 10 * 40) << "the transparent left column";
  EXPECT_EQ(inkBox(image, green).count, 30 * 40);
  POINTERINFO info{};
  ASSERT_TRUE(WinQueryPointerInfo(icon.icon(), &info));
  // For an icon with a colour bitmap, bitmap() hands out that one and not the mask.
  EXPECT_EQ(icon.bitmap().handleValue(), info.hbmColor);
}

TEST_F(GraphicTest, AMaskOnlyIconIsHalfItsMaskHigh)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 200, 100);
  IIconControl mono(1, &parent, &parent, IResourceId(31), IRectangle(0, 0, 40, 40));
  POINTERINFO info{};
  ASSERT_TRUE(WinQueryPointerInfo(mono.icon(), &info));
  EXPECT_EQ(info.hbmColor, 0u);
  // Without a colour bitmap, bitmap() falls back to the mask.
  EXPECT_EQ(mono.bitmap().handleValue(), info.hbmPointer);
  underlay(parent, mono);
  const auto image = shown(mono.handle());
  // White 800, black 400 and transparent 400 together fill the 1600 pixels. Drawing the whole
  // double-height mask would upset these shares.
  EXPECT_EQ(inkBox(image, white).count, 40 * 20) << "the white top half";
  EXPECT_EQ(inkBox(image, black).count, 20 * 20);
  EXPECT_EQ(inkBox(image, magenta).count, 20 * 20) << "transparent";
  IIconControl tall(2, &parent, &parent, IResourceId(32), IRectangle(0, 0, 10, 10),
                    IIconControl::defaultStyle() | IIconControl::sizeToIcon);
  // sizeToIcon overrides the height of 10 in the rectangle.
  EXPECT_EQ(tall.size().height(), 40);
  // A bitmap set in the icon's place: the bitmap painter draws it.
  mono.setBitmap(IResourceId(20));
  // The control is still 40 by 40, so the red left half is 20 columns of 40.
  EXPECT_EQ(inkBox(shown(mono.handle()), red).count, 20 * 40);
  mono.setIcon(IPointerHandle());
  EXPECT_EQ(mono.bitmap().handleValue(), 0u) << "a null icon clears the bitmap";
}

TEST_F(GraphicTest, AdoptedBitmapAndIconControlsGiveTheirWindowsBack)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 200, 100);
  // Both handles are held here so that the images last through the cases, which put them into
  // windows created anew.
  IBitmapHandle bitmap(IResourceLibrary().loadBitmap(20, true));
  IPointerHandle pointer(IResourceLibrary().loadIcon(30, true));
  // One window to adopt. A text window's image is ignored when it is wrapped by handle but read
  // when it is found by id, so the way in matters as well as the kind.
  struct Case {
    const char* what;
    ULONG kind;
    bool byId;
    unsigned long image;
    bool read;  // the control shows the window's image
  } cases[] = {
      {"bitmap window by handle", SS_BITMAP, false, bitmap.handleValue(), true},
      {"text window by handle", SS_TEXT, false, bitmap.handleValue(), false},
      {"text window by id", SS_TEXT, true, bitmap.handleValue(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND window = WinCreateWindow(parent.handle(), WC_STATIC, "", WS_VISIBLE | c.kind, 0, 0, 20,
                                  20, parent.handle(), HWND_TOP, 9, nullptr, nullptr);
    WinSendMsg(window, SM_SETHANDLE, c.image, 0);
    {
      // The lookup by id finds the window through its id 9 under the parent, which is why each
      // round destroys its window before the next creates another.
      auto control = c.byId ? std::make_unique<IBitmapControl>(9, &parent)
                            : std::make_unique<IBitmapControl>(IWindowHandle(window));
      EXPECT_EQ(control->bitmap().handleValue(), c.read ? c.image : 0u);
      // The low five bits hold the static control's kind. While adopted, a bitmap window is turned
      // into a text window, since the control does the drawing itself.
      EXPECT_EQ(WinQueryWindowULong(window, QWL_STYLE) & 0x1F, ULONG(SS_TEXT));
      EXPECT_FALSE(control->isFillBackground());
    }
    // Checked after the inner block, because the control's destructor is what restores the window.
    EXPECT_EQ(WinQueryWindowULong(window, QWL_STYLE) & 0x1F, c.kind) << "its kind back";
    EXPECT_EQ(WinSendMsg(window, SM_QUERYHANDLE, 0, 0), c.read ? c.image : 0u);
    WinDestroyWindow(window);
  }
  // Here the kind alone decides: a pointer handle stored in a bitmap window is neither read nor
  // handed back.
  struct IconCase {
    const char* what;
    ULONG kind;
    bool read;
  } icons[] = {{"icon window", SS_ICON, true}, {"bitmap window", SS_BITMAP, false}};
  for (const IconCase& c : icons) {
    SCOPED_TRACE(c.what);
    HWND window = WinCreateWindow(parent.handle(), WC_STATIC, "", WS_VISIBLE | c.kind, 0, 0, 20,
                                  20, parent.handle(), HWND_TOP, 9, nullptr, nullptr);
    WinSendMsg(window, SM_SETHANDLE, pointer.handleValue(), 0);
    {
      IIconControl control{IWindowHandle(window)};
      EXPECT_EQ(control.icon().handleValue(), c.read ? pointer.handleValue() : 0u);
    }
    EXPECT_EQ(WinQueryWindowULong(window, QWL_STYLE) & 0x1F, c.kind);
    EXPECT_EQ(WinSendMsg(window, SM_QUERYHANDLE, 0, 0), c.read ? pointer.handleValue() : 0u)
        << "only the icon goes back";
    WinDestroyWindow(window);
  }
}

// ---- The graphic push button ----

TEST_F(GraphicTest, TheChildIsInsetAndMovesWhilePressed)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  IGraphicPushButton button(5, &parent, &parent, IResourceId(20), IRectangle(10, 10, 110, 50));
  // Margins between button edge and child. With a border width of 1 they are 11 across and 9 up.
  const long mx = 9 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER) + 2;
  const long my = 9 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
  IIconControl* child = button.graphicControl();
  struct Case {
    ISize size;
  } cases[] = {{ISize(100, 40)}, {ISize(10, 6)}, {ISize(200, 90)}};
  for (const Case& c : cases) {
    button.sizeTo(c.size);
    // Right and top edges of the child, held at zero. With borders of 1, 100 by 40 gives 89 and
    // 31, so the child spans (11, 9) to (89, 31). 10 by 6 gives 0 and 0, less than the margins, so
    // the corners trade places and the child spans (0, 0) to (11, 9).
    const long w = std::max(c.size.width() - mx, 0l), h = std::max(c.size.height() - my, 0l);
    EXPECT_EQ(child->rect(), IRectangle(IPoint(std::min(mx, w), std::min(my, h)),
                                        IPoint(std::max(mx, w), std::max(my, h))));
  }
  // Taken after the last resize; pressing shifts the child by one from here and releasing must
  // undo it exactly.
  const IPoint at = child->position();
  button.highlight();
  EXPECT_EQ(child->position(), IPoint(at.x() + 1, at.y() - 1));
  EXPECT_TRUE(button.isHighlighted());
  button.unhighlight();
  EXPECT_EQ(child->position(), at);
  EXPECT_FALSE(button.isIcon());
  EXPECT_EQ(button.style() & 0xC0, 0x40u);
  EXPECT_EQ(button.minimumSize(),
            ISize(child->minimumSize().width() + 2 * mx, child->minimumSize().height() + 2 * my));
}

TEST_F(GraphicTest, SystemGraphicIsSwitchedOnce)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  IGraphicPushButton button(5, &parent, &parent, IResourceId(40), IRectangle(10, 10, 110, 50));
  EXPECT_TRUE(button.isIcon()) << "an id with only an icon";
  EXPECT_NE(button.icon().handleValue(), 0u);
  nexa::sim::startSpy(button.handle());
  button.enableSystemGraphic();
  // The repeated call must send nothing, so one parameter message is expected for the pair.
  button.enableSystemGraphic();
  auto sets = [](const std::vector<nexa::sim::SpiedMessage>& got) {
    return std::count_if(got.begin(), got.end(),
                         [](const auto& m) { return m.msg == WM_SETWINDOWPARAMS; });
  };
  EXPECT_EQ(sets(nexa::sim::stopSpy(button.handle())), 1);
  // While the system draws the graphic, the child is shrunk to nothing instead of being destroyed,
  // so it can return later.
  EXPECT_EQ(button.graphicControl()->size(), ISize(0, 0));
  EXPECT_EQ(button.style() & 0xC0, 0x80u) << "the icon bit";
  button.sizeTo(ISize(120, 60));
  EXPECT_EQ(button.graphicControl()->size(), ISize(0, 0)) << "also after a resize";
  nexa::sim::startSpy(button.handle());
  button.disableSystemGraphic();
  button.disableSystemGraphic();
  EXPECT_EQ(sets(nexa::sim::stopSpy(button.handle())), 1);
  EXPECT_NE(button.graphicControl()->size(), ISize(0, 0));
  // With the child drawing again the style goes back to 0x40, although the graphic is still an
  // icon.
  EXPECT_EQ(button.style() & 0xC0, 0x40u);
}

TEST_F(GraphicTest, AGraphicThatFailsToLoadLeavesNothingBehind)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  // Counted with the parent already there. The throwing constructor never yields an object to
  // destroy, so it must remove its own windows.
  const ULONG before = nexa::sim::liveWindowCount();
  EXPECT_THROW(IGraphicPushButton(5, &parent, &parent, IResourceId(99), IRectangle(0, 0, 50, 30)),
               IException);
  EXPECT_EQ(nexa::sim::liveWindowCount(), before);
}

class AdoptedButton : public GraphicTest {
protected:
  // Creates a plain bitmap button outside the library, with the image passed in the creation data;
  // zero means no graphic. The caller destroys the window.
  HWND makeButton(IWindow& parent, ULONG image)
  {
    BTNCDATA data{sizeof(BTNCDATA), 0, 0, image};
    return WinCreateWindow(parent.handle(), WC_BUTTON, "", WS_VISIBLE | BS_BITMAP, 0, 0, 60, 30,
                           parent.handle(), HWND_TOP, 8, &data, nullptr);
  }
};

TEST_F(AdoptedButton, IsRestoredBeforeItsHandlersGo)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  IBitmapHandle first(IResourceLibrary().loadBitmap(20, true));
  HWND window = makeButton(parent, first.handleValue());
  auto button = std::make_unique<IGraphicPushButton>(IWindowHandle(window));
  EXPECT_TRUE(button->isSystemGraphic());
  EXPECT_EQ(button->bitmap().handleValue(), first.handleValue());
  EXPECT_EQ(button->graphicControl()->size(), ISize(0, 0));
  // Noted now, since the child cannot be asked once the button is gone.
  const HWND child = button->graphicControl()->handle();
  nexa::sim::startSpy(0);
  button.reset();
  std::vector<std::pair<HWND, ULONG>> order;
  for (const auto& m : nexa::sim::stopSpy(0))
    if ((m.window == window && m.msg == WM_SETWINDOWPARAMS) ||
        (m.window == child && m.msg == WM_DESTROY))
      order.emplace_back(m.window, m.msg);
  // The button window must get its parameters back while the child still exists; the exact match
  // also rules out a second restore.
  EXPECT_EQ(order, (std::vector<std::pair<HWND, ULONG>>{{window, WM_SETWINDOWPARAMS},
                                                        {child, WM_DESTROY}}));
  BTNCDATA data{};
  WNDPARAMS params{};
  params.fsStatus = WPM_CTLDATA;
  params.cbCtlData = sizeof data;
  params.pCtlData = &data;
  WinSendMsg(window, WM_QUERYWINDOWPARAMS, reinterpret_cast<MPARAM>(&params), 0);
  EXPECT_EQ(data.hImage, first.handleValue());
  WinDestroyWindow(window);
}

TEST_F(AdoptedButton, ARefusedRestoreRaisesAfterTheChildAndHandlersWent)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  HWND window = makeButton(parent, 0);
  // Includes the window but not yet the child, so an equal count later means the child went and
  // the window stayed.
  const ULONG before = nexa::sim::liveWindowCount();
  // A raw pointer, because the destructor is expected to throw and an exception leaving
  // unique_ptr's cleanup would end the program.
  auto* button = new IGraphicPushButton(IWindowHandle(window));
  nexa::sim::refuseNextMessage(0xFFFF0003u, WM_SETWINDOWPARAMS, 0, PMERR_INVALID_PARAMETER);
  try {
    delete button;
    ADD_FAILURE() << "the refusal was not raised";
  } catch (const IAccessError& e) {
    EXPECT_NE(std::string(e.text()).find("WM_SETWINDOWPARAMS"), std::string::npos) << e.text();
  }
  EXPECT_EQ(nexa::sim::liveWindowCount(), before) << "the child went";
  // If a handler of the deleted button were still attached, this message would reach freed memory.
  WinSendMsg(window, BM_SETHILITE, 1, 0);  // no handler of the gone button is asked
  EXPECT_TRUE(WinIsWindow(hab, window));
  WinDestroyWindow(window);
  // The query of an adopting constructor refused.
  window = makeButton(parent, 0);
  // Armed after the window exists, so the refusal meets the query made while adopting it. The
  // failed constructor leaves the window to the test.
  nexa::sim::refuseNextMessage(0xFFFF0003u, WM_QUERYWINDOWPARAMS, 0, PMERR_INVALID_PARAMETER);
  expectLibraryError([&] { IGraphicPushButton adopted{IWindowHandle(window)}; },
                     PMERR_INVALID_PARAMETER, "igraphbt",
                     "IGraphicPushButton::adoptGraphic()");
  WinDestroyWindow(window);
}

}  // namespace
