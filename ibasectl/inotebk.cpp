// The notebook: styles, colours, pages, sizes, page settings, cursors and the
// shared help handler.
#include <inotebk.hpp>

#include <iexchelp.hpp>
#include <irect.hpp>

#include <nexa/win.h>

#include <cstring>

namespace {

// Passed as the file name to each raise and assertion macro here, so an error report names this
// module.
constexpr const char* source = "inotebk";
// The start value is written out because classDefaultStyle is constructed further down in this
// file, after this object. The two must stay equal: 0x80008011 is the visible bit 0x80000000,
// centred tab text 0x8000, major tabs right 0x10 and back pages bottom right 0x1.
INotebook::Style currentDefault(0x80008011);

// Every notebook message answers 0 for failure, these two -1 (in 32 bits).
bool failedMinusOne(const IEventResult& reply)
{
  // Cutting the reply to 32 bits lets one comparison catch -1 whether or not it was sign-extended
  // into a wider unsigned long. For these messages 0 is a proper answer: no such page, or no
  // window on the page.
  return static_cast<std::uint32_t>(reply.asULong()) == 0xFFFFFFFFu;
}

// Turns a pointer into a message parameter. What it points to must live until sendEvent returns.
std::uintptr_t address(const void* pointer)
{
  return reinterpret_cast<std::uintptr_t>(pointer);
}

// The window-system colour number and the default of each colour area; a
// number of 0 marks the areas set through presentation parameters.
struct AreaColor {
  // When this is not 0, the area's colour goes out with BKM_SETNOTEBOOKCOLORS and presParam is not
  // looked at.
  unsigned long notebookColor;
  unsigned long presParam;
  // What color() answers when the window gives no colour of its own.
  IGUIColor::SysColor defaultColor;
};
// setColor() and color() use the ColorArea value directly as index, so the rows must stand in the
// order of the enumerators, and a new area needs a row here as well as a new upper bound in both
// checks.
constexpr AreaColor areaColors[] = {
    {BKA_BACKGROUNDPAGECOLOR, 0, IGUIColor::notebookPageBackground},
    {BKA_BACKGROUNDMAJORCOLOR, 0, IGUIColor::notebookPageBackground},
    {BKA_FOREGROUNDMAJORCOLOR, 0, IGUIColor::windowText},
    {BKA_BACKGROUNDMINORCOLOR, 0, IGUIColor::notebookPageBackground},
    {BKA_FOREGROUNDMINORCOLOR, 0, IGUIColor::windowText},
    {0, PP_BACKGROUNDCOLOR, IGUIColor::controlBackground},
    {0, PP_BORDERCOLOR, IGUIColor::windowFrame},
    {0, PP_FOREGROUNDCOLOR, IGUIColor::windowText},
    {0, PP_HILITEBACKGROUNDCOLOR, IGUIColor::buttonDefault},
};

// The shared help handler: made on first use, never deleted.
INotebookHelpHandler& helpHandler()
{
  // A plain pointer leaves no destructor to run at program exit, so a notebook destroyed very late
  // can still hand this object to removeHandler().
  static INotebookHelpHandler* handler = new INotebookHelpHandler;
  return *handler;
}

// Indexed by Orientation, so the order must follow the enumerators. Each value joins one major-tab
// bit (high digit) with one back-page bit (low digit): 0x28 is tabs left 0x20 and back pages top
// left 0x8. orientation() is the way back and must be changed along with it.
constexpr unsigned long orientationBits[] = {0x11, 0x14, 0x22, 0x28, 0x44, 0x48, 0x81, 0x82};

}  // namespace

// ---- Styles ------------------------------------------------------------------

const INotebook::Style INotebook::spiralBinding(0x400);
// A style of 0 stands for the absence of the other bits in its group. It cannot be tested with &,
// which is why binding() asks for the spiral bit instead.
const INotebook::Style INotebook::solidBinding(0);
// The four corner bits and the four major-tab bits below share the mask 0xFF, which
// setOrientation() replaces as a whole.
const INotebook::Style INotebook::backPagesBottomRight(0x1);
const INotebook::Style INotebook::backPagesBottomLeft(0x2);
const INotebook::Style INotebook::backPagesTopRight(0x4);
const INotebook::Style INotebook::backPagesTopLeft(0x8);
const INotebook::Style INotebook::majorTabsRight(0x10);
const INotebook::Style INotebook::majorTabsLeft(0x20);
const INotebook::Style INotebook::majorTabsTop(0x40);
const INotebook::Style INotebook::majorTabsBottom(0x80);
// The tab shapes share the mask 0x300, with square as the state in which neither bit is set.
const INotebook::Style INotebook::squareTabs(0);
const INotebook::Style INotebook::roundedTabs(0x100);
const INotebook::Style INotebook::polygonTabs(0x200);
// Status text alignment has the mask 0x3000, tab text alignment 0xC000; in both groups left is the
// state without a bit.
const INotebook::Style INotebook::statusTextLeft(0);
const INotebook::Style INotebook::statusTextRight(0x1000);
const INotebook::Style INotebook::statusTextCenter(0x2000);
const INotebook::Style INotebook::tabTextLeft(0);
const INotebook::Style INotebook::tabTextRight(0x4000);
const INotebook::Style INotebook::tabTextCenter(0x8000);
// Having no bit in the other groups, this also means solid binding, square tabs and status text on
// the left.
const INotebook::Style INotebook::classDefaultStyle(0x80008011);

INotebook::Style INotebook::defaultStyle()
{
  return currentDefault;
}

// Changes what defaultStyle() answers from now on; classDefaultStyle and notebooks that already
// exist keep their values.
void INotebook::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// ---- Construction --------------------------------------------------------------

INotebook::INotebook(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                     const Style& style)
{
  // Has to come before parent->handle() below. The owner, in contrast, may be null and then
  // becomes handle 0.
  IASSERTPARM(parent!=0, source,
              "INotebook::INotebook(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)");
  const IWindowHandle made =
      IWindow::create(id, nullptr, style.asUnsignedLong(), WC_NOTEBOOK, parent->handle(),
                      owner ? owner->handle() : IWindowHandle(0), initial, nullptr, nullptr,
                      IWindow::defaultOrdering());
  // setUp() sends messages through handle(), so the new window must be tied to this object first.
  startHandlingEventsFor(made);
  setUp(true);
}

INotebook::INotebook(unsigned long id, IWindow* parentAndOwner)
{
  IASSERTPARM(parentAndOwner != 0, source, "INotebook::INotebook(unsigned long,IWindow*)");
  // The window was made elsewhere, so deleting this object is not to destroy it.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(id, parentAndOwner);
  // A window found by its id gets the standard tab and button sizes, unlike one wrapped by its
  // handle.
  setUp(true);
}

INotebook::INotebook(const IWindowHandle& handle)
{
  setAutoDestroyWindow(false);
  startHandlingEventsFor(handle);
  // The window keeps the tab and button sizes it has; the help handler is still added.
  setUp(false);
}

// The part common to the three constructors. The size setters raise when the window refuses a
// size, so construction can end with an exception here.
void INotebook::setUp(Boolean setSizes)
{
  addHandler(&helpHandler());
  if (setSizes) {
    setPageButtonSize(ISize(30, 20));
    setMajorTabSize(ISize(50, 30));
    setMinorTabSize(ISize(50, 30));
  }
}

INotebook::~INotebook()
{
  // Takes away the handler that setUp() added. The handler object itself is shared by all
  // notebooks and must not be deleted here.
  removeHandler(&helpHandler());
  while (tabBitmaps) {
    // The successor has to be read before the record is deleted, as it is stored in the record.
    TabBitmapRecord* following = tabBitmaps->next();
    delete tabBitmaps;
    tabBitmaps = following;
  }
}

// ---- Appearance ----------------------------------------------------------------

INotebook& INotebook::replaceStyleBits(unsigned long mask, unsigned long bits)
{
  // The whole group is cleared before the new bits go in; otherwise old and new choice would both
  // be set. Changing rounded to polygon tabs in 0x80008111 clears 0x300, giving 0x80008011, and
  // then adds 0x200, giving 0x80008211. The bits passed must lie inside the mask, or later calls
  // could not clear them.
  setStyle((style() & ~mask) | bits);
  refresh(false);
  return *this;
}

INotebook& INotebook::setBinding(Binding binding)
{
  // Catches values cast from outside the enumeration before any style bit changes. The comparison
  // relies on solid being the last enumerator; the setters below do the same with theirs.
  if (binding > solid)
    ITHROWLIBRARYERROR(39, source, "INotebook::setBinding(Binding)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  return replaceStyleBits(spiralBinding.asUnsignedLong(),
                          binding == spiral ? spiralBinding.asUnsignedLong() : 0);
}

INotebook& INotebook::setOrientation(Orientation orientation)
{
  // This check also keeps the index into orientationBits within the table.
  if (orientation > tabsBottomPagesBottomLeft)
    ITHROWLIBRARYERROR(39, source, "INotebook::setOrientation(Orientation)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  // The mask takes tab side and back-page corner together, since only certain pairs belong
  // together. From the default 0x80008011, the table value 0x28 leads to 0x80008028.
  return replaceStyleBits(0xFF, orientationBits[orientation]);
}

INotebook& INotebook::setTabShape(TabShape shape)
{
  if (shape > polygon)
    ITHROWLIBRARYERROR(39, source, "INotebook::setTabShape(TabShape)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  // Square adds no bit: clearing the mask is all it takes.
  return replaceStyleBits(0x300, shape == rounded ? 0x100 : shape == polygon ? 0x200 : 0);
}

INotebook& INotebook::setStatusTextAlignment(TextAlignment alignment)
{
  if (alignment > center)
    ITHROWLIBRARYERROR(39, source, "INotebook::setStatusTextAlignment(TextAlignment)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  return replaceStyleBits(0x3000, alignment == right ? 0x1000 : alignment == center ? 0x2000 : 0);
}

INotebook& INotebook::setTabTextAlignment(TextAlignment alignment)
{
  if (alignment > center)
    ITHROWLIBRARYERROR(39, source, "INotebook::setTabTextAlignment(TextAlignment)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  return replaceStyleBits(0xC000, alignment == right ? 0x4000 : alignment == center ? 0x8000 : 0);
}

INotebook::Binding INotebook::binding() const
{
  return style() & spiralBinding.asUnsignedLong() ? spiral : solid;
}

INotebook::Orientation INotebook::orientation() const
{
  const unsigned long bits = style();
  // The major-tab side is looked up first, in the order right, left, top, bottom; one corner bit
  // then decides between the two orientations of that side. For 0x48 the 0x40 test succeeds and
  // 0x8 selects the top left corner; 0x44 fails the 0x8 test and gives top right.
  if (bits & 0x10)
    return bits & 0x1 ? tabsRightPagesBottomRight : tabsRightPagesTopRight;
  if (bits & 0x20)
    return bits & 0x2 ? tabsLeftPagesBottomLeft : tabsLeftPagesTopLeft;
  if (bits & 0x40)
    return bits & 0x8 ? tabsTopPagesTopLeft : tabsTopPagesTopRight;
  if (bits & 0x80)
    return bits & 0x2 ? tabsBottomPagesBottomLeft : tabsBottomPagesBottomRight;
  // Reached when no major-tab bit is set, as in a wrapped window created without one.
  return tabsBottomPagesBottomRight;
}

INotebook::TabShape INotebook::tabShape() const
{
  const unsigned long bits = style();
  // Should both shape bits be set, rounded wins, because it is asked first. The two alignment
  // queries below treat right the same way.
  return bits & 0x100 ? rounded : bits & 0x200 ? polygon : square;
}

INotebook::TextAlignment INotebook::statusTextAlignment() const
{
  const unsigned long bits = style();
  return bits & 0x1000 ? right : bits & 0x2000 ? center : left;
}

INotebook::TextAlignment INotebook::tabTextAlignment() const
{
  const unsigned long bits = style();
  return bits & 0x4000 ? right : bits & 0x8000 ? center : left;
}

namespace {

// Shared by the three size setters. They pass their own signature, so that the error names the
// method the caller used.
void setDimensions(const IWindowHandle& notebook, const ISize& size, unsigned long which,
                   const char* signature)
{
  // Width and height travel as the two 16-bit halves of one parameter, so each must fit into 0 to
  // 65535; 65537 would arrive as 1.
  const IEventParameter1 dimensions(static_cast<unsigned short>(size.width()),
                                    static_cast<unsigned short>(size.height()));
  if (notebook.sendEvent(BKM_SETDIMENSIONS, dimensions, which).asULong() == 0)
    ITHROWGUIERROR("BKM_SETDIMENSIONS", source, signature, IExceptionHelper::accessError,
                   IException::recoverable);
}

}  // namespace

INotebook& INotebook::setMajorTabSize(const ISize& size)
{
  setDimensions(handle(), size, BKA_MAJORTAB, "INotebook::setMajorTabSize(const ISize&)");
  return *this;
}

INotebook& INotebook::setMinorTabSize(const ISize& size)
{
  setDimensions(handle(), size, BKA_MINORTAB, "INotebook::setMinorTabSize(const ISize&)");
  return *this;
}

INotebook& INotebook::setPageButtonSize(const ISize& size)
{
  setDimensions(handle(), size, BKA_PAGEBUTTON, "INotebook::setPageButtonSize(const ISize&)");
  return *this;
}

INotebook& INotebook::refreshTabs()
{
  if (handle().sendEvent(BKM_INVALIDATETABS, 0, 0).asULong() == 0)
    ITHROWGUIERROR("BKM_INVALIDATETABS", source, "INotebook::refreshTabs()",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

INotebook& INotebook::setColor(ColorArea area, const IColor& color)
{
  // As an unsigned number a negative value becomes very large, so a single comparison covers both
  // ends of the table.
  if (static_cast<unsigned>(area) > highlightBackground)
    ITHROWLIBRARYERROR(39, source, "INotebook::setColor(ColorArea,const IColor&)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  const AreaColor& entry = areaColors[area];
  // Page and tab colours have a notebook message of their own; the remaining areas are
  // presentation parameters, which the base class sets for any window.
  if (entry.notebookColor == 0) {
    IWindow::setColor(entry.presParam, color);
  } else if (handle().sendEvent(BKM_SETNOTEBOOKCOLORS, color.rgbValue(), entry.notebookColor)
                 .asULong() == 0) {
    ITHROWGUIERROR("BKM_SETNOTEBOOKCOLORS", source, "INotebook::setColor(ColorArea,const IColor&)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

IColor INotebook::color(ColorArea area) const
{
  if (static_cast<unsigned>(area) > highlightBackground)
    ITHROWLIBRARYERROR(39, source, "INotebook::color(ColorArea) const",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  // For an area with a notebook colour number the answer is the default even after setColor() has
  // set another colour. A caller that needs the colour later has to remember it.
  const AreaColor& entry = areaColors[area];
  // The window system cannot read the notebook colours back.
  if (entry.notebookColor != 0)
    return IGUIColor(entry.defaultColor);
  // Areas set through presentation parameters can be read from the window; the table's colour is
  // the fallback handed along.
  return IWindow::color(entry.presParam, IGUIColor(entry.defaultColor));
}

// ---- Pages ---------------------------------------------------------------------

unsigned long INotebook::insertPage(unsigned long reference, unsigned long attributesAndOrder)
{
  const unsigned long id =
      handle().sendEvent(BKM_INSERTPAGE, reference, attributesAndOrder).asULong();
  if (id == 0)
    ITHROWGUIERROR("BKM_INSERTPAGE", source, "INotebook::insertPage(void*,void*)",
                   IExceptionHelper::accessError, IException::recoverable);
  // Counted after the message has succeeded: every Cursor compares this number with its snapshot,
  // so an inserted page makes existing cursors invalid, while a failed insertion, which raises
  // above, leaves them as they were.
  ++changeCount;
  return id;
}

// All removals go through here, whether a page, a tab section or everything, so this one place
// keeps changeCount right for them.
unsigned long INotebook::deletePage(unsigned long page, unsigned long what)
{
  const unsigned long reply = handle().sendEvent(BKM_DELETEPAGE, page, what).asULong();
  if (reply == 0)
    ITHROWGUIERROR("BKM_DELETEPAGE", source, "INotebook::deletePage(void*,void*)",
                   IExceptionHelper::accessError, IException::recoverable);
  ++changeCount;
  return reply;
}

unsigned long INotebook::queryPage(unsigned long page, unsigned long order) const
{
  const IEventResult reply = handle().sendEvent(BKM_QUERYPAGEID, page, order);
  if (failedMinusOne(reply))
    ITHROWGUIERROR("BKM_QUERYPAGEID:INVALID_PARAMETERS", source,
                   "INotebook::queryPage(void*,void*) const", IExceptionHelper::accessError,
                   IException::recoverable);
  // 0 passes through as the answer for no page in that direction; -1 has raised above.
  return static_cast<std::uint32_t>(reply.asULong());
}

unsigned long INotebook::queryPageCount(unsigned long page, unsigned long kind) const
{
  const IEventResult reply = handle().sendEvent(BKM_QUERYPAGECOUNT, page, kind);
  // The count is the low 16 bits of the reply, read as signed so that 0xFFFF becomes the error
  // value -1.
  const auto count = static_cast<short>(reply.lowNumber());
  if (count == -1)
    ITHROWGUIERROR("BKM_QUERYPAGECOUNT", source, "INotebook::queryPageCount(void*,void*) const",
                   IExceptionHelper::accessError, IException::recoverable);
  return static_cast<unsigned long>(count);
}

IPageHandle INotebook::insertPageInfo(const PageSettings& settings, const IPageHandle& reference,
                                      IWindow* window, unsigned long order)
{
  // The page attributes take the low 16 bits and the insertion order the high 16. Attributes 0x140
  // with an order of 4 give 0x00040140. The mask keeps attribute bits from running into the order.
  const unsigned long attributesAndOrder = (settings.attributes() & 0xFFFFu) | (order << 16);
  const IPageHandle page(insertPage(reference, attributesAndOrder));
  // All that follows needs the handle of the inserted page. Each step raises on failure, and the
  // page is then already in the notebook.
  if (window)
    attachWindow(page, window, settings);
  // Empty texts and a zero bitmap handle are not sent at all, which saves messages and, for the
  // bitmap, a TabBitmapRecord.
  if (settings.statusText().length() != 0)
    setStatusText(page, static_cast<const char*>(settings.statusText()));
  if (settings.tabText().length() != 0)
    setTabText(page, static_cast<const char*>(settings.tabText()));
  if (settings.tabBitmap().handleValue() != 0)
    setTabBitmap(page, settings.tabBitmap());
  // Sent even when it is 0, unlike the settings above.
  setUserData(page, settings.userData());
  return page;
}

// Puts a window on a page, for new pages and for setWindow(). The steps depend on their order:
// owner released, size noted, window attached, size restored, owner filled in.
void INotebook::attachWindow(const IPageHandle& page, IWindow* window, const PageSettings& settings)
{
  // A frame gives up its present owner, so the last step makes the notebook its owner. Another
  // kind of window keeps the owner it has.
  if (window->isFrameWindow())
    window->setOwner(nullptr);
  // Must be read before the message, because attaching the window can change its size.
  const ISize saved = window->rect().size();
  if (handle().sendEvent(BKM_SETPAGEWINDOWHWND, page.asUnsigned(), window->handle().handleValue())
          .asULong() == 0)
    ITHROWGUIERROR("BKM_SETPAGEWINDOWHWND", source,
                   "INotebook::insertPageInfo(const PageSettings&,const IPageHandle&,IWindow*,"
                   "unsigned long)",
                   IExceptionHelper::accessError, IException::recoverable);
  // On an automatically sized page the window gets back the size it had before it was attached.
  if (settings.isAutoPageSize())
    window->sizeTo(saved);
  if (!window->owner())
    window->setOwner(this);
}

IPageHandle INotebook::addFirstPage(const PageSettings& settings, IWindow* window)
{
  // First and last need no neighbour, so the reference is the null page.
  return insertPageInfo(settings, IPageHandle(0), window, BKA_FIRST);
}

IPageHandle INotebook::addLastPage(const PageSettings& settings, IWindow* window)
{
  return insertPageInfo(settings, IPageHandle(0), window, BKA_LAST);
}

IPageHandle INotebook::addPageBefore(const PageSettings& settings, const IPageHandle& reference,
                                     IWindow* window)
{
  return insertPageInfo(settings, reference, window, BKA_PREV);
}

IPageHandle INotebook::addPageBefore(const PageSettings& settings, const Cursor& reference,
                                     IWindow* window)
{
  // The insertion raises changeCount, so the cursor used as reference is invalid afterwards and
  // must be set again before further use.
  return addPageBefore(settings, reference.current(), window);
}

IPageHandle INotebook::addPageAfter(const PageSettings& settings, const IPageHandle& reference,
                                    IWindow* window)
{
  return insertPageInfo(settings, reference, window, BKA_NEXT);
}

IPageHandle INotebook::addPageAfter(const PageSettings& settings, const Cursor& reference,
                                    IWindow* window)
{
  return addPageAfter(settings, reference.current(), window);
}

INotebook& INotebook::removePage(const IPageHandle& page)
{
  deletePage(page, BKA_SINGLE);
  return *this;
}

INotebook& INotebook::removePage(const Cursor& cursor)
{
  // The cursor does not move on to a neighbour: the removal makes it invalid, and a loop that
  // removes pages has to position it anew each time.
  return removePage(cursor.current());
}

INotebook& INotebook::removeAllPages()
{
  // With BKA_ALL no page is singled out, hence the 0.
  deletePage(0, BKA_ALL);
  return *this;
}

INotebook& INotebook::removeTabSection(const IPageHandle& page)
{
  const unsigned long pageStyle = handle().sendEvent(BKM_QUERYPAGESTYLE, page.asUnsigned(), 0).lowNumber();
  // A section begins at a page with a major or minor tab. For a page without one this raises
  // before anything is deleted.
  IASSERTSTATE(( pageStyle & (BKA_MAJOR | BKA_MINOR) ) != 0, source,
               "INotebook::removeTabSection(const IPageHandle&)");
  deletePage(page, BKA_TAB);
  return *this;
}

INotebook& INotebook::removeTabSection(const Cursor& cursor)
{
  return removeTabSection(cursor.current());
}

INotebook& INotebook::turnToPage(const IPageHandle& page)
{
  if (handle().sendEvent(BKM_TURNTOPAGE, page.asUnsigned(), 0).asULong() == 0)
    ITHROWGUIERROR("BKM_TURNTOPAGE", source, "INotebook::turnToPage(const IPageHandle&)",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

INotebook& INotebook::turnToPage(const Cursor& cursor)
{
  return turnToPage(cursor.current());
}

IPageHandle INotebook::topPage() const
{
  // Top, first and last are found without a starting page, so 0 is passed.
  return IPageHandle(queryPage(0, BKA_TOP));
}

IPageHandle INotebook::firstPage() const
{
  return IPageHandle(queryPage(0, BKA_FIRST));
}

IPageHandle INotebook::lastPage() const
{
  return IPageHandle(queryPage(0, BKA_LAST));
}

IPageHandle INotebook::nextPage(const IPageHandle& page) const
{
  // A null page has no neighbours and is answered without asking the window. Cursors depend on
  // this: one that stands on no page gets a null handle and not an exception.
  return page.asUnsigned() == 0 ? IPageHandle() : IPageHandle(queryPage(page, BKA_NEXT));
}

IPageHandle INotebook::previousPage(const IPageHandle& page) const
{
  return page.asUnsigned() == 0 ? IPageHandle() : IPageHandle(queryPage(page, BKA_PREV));
}

IWindow* INotebook::window(const Cursor& cursor) const
{
  return window(cursor.current());
}

IWindow* INotebook::window(const IPageHandle& page) const
{
  const IEventResult reply = handle().sendEvent(BKM_QUERYPAGEWINDOWHWND, page.asUnsigned(), 0);
  if (failedMinusOne(reply))
    ITHROWGUIERROR("BKM_QUERYPAGEWINDOWHWND", source, "INotebook::window(const IPageHandle&) const",
                   IExceptionHelper::accessError, IException::recoverable);
  const auto hwnd = static_cast<std::uint32_t>(reply.asULong());
  // A page without a window answers handle 0, which becomes a null pointer and is no error.
  return hwnd ? IWindow::windowWithHandle(IWindowHandle(hwnd)) : nullptr;
}

INotebook& INotebook::setStatusText(const IPageHandle& page, const char* text)
{
  // Reads the page's settings back first, so that setting the text already shown sends no message
  // to change it. The string is kept in a variable because the comparison uses its characters.
  const IString shown = pageSettings(page).statusText();
  // Used for the comparison alone, where null counts as empty. The message below receives the
  // caller's pointer, null included.
  const char* wanted = text ? text : "";
  if (std::strcmp(static_cast<const char*>(shown), wanted) == 0)
    return *this;
  if (handle().sendEvent(BKM_SETSTATUSLINETEXT, page.asUnsigned(), address(text)).asULong() == 0)
    ITHROWGUIERROR("BKM_SETSTATUSLINETEXT", source,
                   "INotebook::setStatusText(const IPageHandle&,const char*)",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

INotebook& INotebook::setStatusText(const IPageHandle& page, const IResourceId& id)
{
  // The loaded string is a temporary that lives until the end of this statement, long enough for
  // the call that reads its characters. The other overloads taking a resource id rely on the same.
  return setStatusText(page, static_cast<const char*>(id.resourceLibrary().loadString(id.id())));
}

INotebook& INotebook::setTabText(const IPageHandle& page, const char* text)
{
  if (handle().sendEvent(BKM_SETTABTEXT, page.asUnsigned(), address(text)).asULong() == 0)
    ITHROWGUIERROR("BKM_SETTABTEXT", source, "INotebook::setTabText(const IPageHandle&,const char*)",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

INotebook& INotebook::setTabText(const IPageHandle& page, const IResourceId& id)
{
  return setTabText(page, static_cast<const char*>(id.resourceLibrary().loadString(id.id())));
}

INotebook& INotebook::setTabBitmap(const IPageHandle& page, const IBitmapHandle& bitmap)
{
  if (handle().sendEvent(BKM_SETTABBITMAP, page.asUnsigned(), bitmap.handleValue()).asULong() == 0)
    ITHROWGUIERROR("BKM_SETTABBITMAP", source,
                   "INotebook::setTabBitmap(const IPageHandle&,const IBitmapHandle&)",
                   IExceptionHelper::accessError, IException::recoverable);
  // Made after the window has accepted the bitmap, so a failure leaves no record. The new record
  // goes to the head of the list and stays until the notebook is deleted, also when the page later
  // gets another bitmap: three calls for one page leave three records.
  auto* record = new TabBitmapRecord(bitmap, page);
  record->setNext(tabBitmaps);
  tabBitmaps = record;
  return *this;
}

INotebook& INotebook::setTabBitmap(const IPageHandle& page, const IResourceId& id)
{
  return setTabBitmap(page, id.resourceLibrary().loadBitmap(id.id(), true));
}

INotebook& INotebook::setUserData(const IPageHandle& page, unsigned long data)
{
  // Page data has 32 bits; higher bits of a wider unsigned long are dropped, so 0x100000001 is
  // stored as 1.
  if (handle().sendEvent(BKM_SETPAGEDATA, page.asUnsigned(), static_cast<std::uint32_t>(data))
          .asULong() == 0)
    ITHROWGUIERROR("BKM_SETPAGEDATA", source, "INotebook::setUserData(const IPageHandle&,unsigned long)",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

INotebook& INotebook::setWindow(const Cursor& cursor, IWindow* window)
{
  return setWindow(cursor.current(), window);
}

INotebook& INotebook::setWindow(const IPageHandle& page, IWindow* window)
{
  if (window) {
    // The page's present settings are read so that an automatically sized page treats the new
    // window as it would on insertion.
    attachWindow(page, window, pageSettings(page));
  } else if (handle().sendEvent(BKM_SETPAGEWINDOWHWND, page.asUnsigned(), 0).asULong() == 0) {
    // Raised when removing the window fails: a null window sends handle 0, which leaves the page
    // without one.
    ITHROWGUIERROR("BKM_SETPAGEWINDOWHWND", source, "INotebook::setWindow(const IPageHandle&,IWindow*)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

INotebook::PageSettings INotebook::pageSettings(const IPageHandle& page) const
{
  // The cast selects the constructor for texts, since a bare null could also mean the bitmap one.
  // Null texts and noAttribute set no bits, so what follows starts from an empty object.
  PageSettings settings(static_cast<const char*>(nullptr), nullptr, PageSettings::noAttribute);
  const unsigned long pageStyle =
      handle().sendEvent(BKM_QUERYPAGESTYLE, page.asUnsigned(), 0).lowNumber();
  // Just these four bits are taken over and others in the page style are ignored. A style of 0x141
  // gives automatic size 0x100, major tab 0x40 and status text 0x1. The bits are set directly, so
  // the constructors' rule of adding a major tab does not interfere.
  for (const PageSettings::Attribute& bit :
       {PageSettings::autoPageSize, PageSettings::statusTextOn, PageSettings::majorTab,
        PageSettings::minorTab}) {
    if (pageStyle & bit.asUnsignedLong())
      settings.attributeBits |= bit;
  }
  settings.data = static_cast<std::uint32_t>(
      handle().sendEvent(BKM_QUERYPAGEDATA, page.asUnsigned(), 0).asULong());
  // Texts are read through a 100-byte buffer each.
  auto readText = [&](unsigned long message, IString& into) {
    char buffer[100] = {};
    // The window writes into the buffer through this record, whose address is the message
    // parameter; both live for the length of one call.
    BOOKTEXT record{buffer, sizeof buffer};
    const unsigned short length =
        handle().sendEvent(message, page.asUnsigned(), address(&record)).lowNumber();
    // 0 means no text and 0xFFFF a failure. Either way the setting stays empty and nothing is
    // raised.
    if (length != 0 && length != 0xFFFF)
      into = IString(buffer);
  };
  readText(BKM_QUERYSTATUSLINETEXT, settings.status);
  readText(BKM_QUERYTABTEXT, settings.tab);
  const auto bitmap = static_cast<std::uint32_t>(
      handle().sendEvent(BKM_QUERYTABBITMAP, page.asUnsigned(), 0).asULong());
  // The same two cases for the bitmap: none, or a failed query.
  if (bitmap != 0 && bitmap != 0xFFFFFFFFu)
    settings.bitmap = IBitmapHandle(bitmap);
  return settings;
}

INotebook::PageSettings INotebook::pageSettings(const Cursor& cursor) const
{
  return pageSettings(cursor.current());
}

// ---- Sizes ---------------------------------------------------------------------

IRectangle INotebook::convertRect(const IRectangle& rect, Boolean toPage) const
{
  // The message converts the rectangle in place, so it works on a copy. A flag of 1 goes from
  // notebook to page rectangle, 0 from page to notebook.
  RECTL converted = rect.asRECTL();
  if (handle().sendEvent(BKM_CALCPAGERECT, address(&converted), toPage ? 1 : 0).asULong() == 0)
    ITHROWGUIERROR("BKM_CALCPAGERECT", source, toPage ? "INotebook::pageSize() const"
                                                      : "INotebook::notebookSize(const IPageHandle&) const",
                   IExceptionHelper::accessError, IException::recoverable);
  return IRectangle(converted);
}

ISize INotebook::pageSize() const
{
  return convertRect(rect(), true).size();
}

ISize INotebook::notebookSize(const IPageHandle& page) const
{
  IWindow* pageWindow = window(page);
  // A page without a window is measured as if it held one of 100 by 100.
  const IRectangle pageRect = pageWindow ? pageWindow->rect() : IRectangle(0, 0, 100, 100);
  return convertRect(pageRect, false).size();
}

unsigned long INotebook::totalPages() const
{
  // Counting from page 0 to the end gives all pages; with a real page the same query counts from
  // that page on.
  return queryPageCount(0, BKA_END);
}

unsigned long INotebook::pagesToMajorTab(const IPageHandle& page) const
{
  return queryPageCount(page, BKA_MAJOR);
}

unsigned long INotebook::pagesToMajorTab(const Cursor& cursor) const
{
  return pagesToMajorTab(cursor.current());
}

unsigned long INotebook::pagesToMinorTab(const IPageHandle& page) const
{
  return queryPageCount(page, BKA_MINOR);
}

unsigned long INotebook::pagesToMinorTab(const Cursor& cursor) const
{
  return pagesToMinorTab(cursor.current());
}

unsigned long INotebook::pagesToEnd(const IPageHandle& page) const
{
  return queryPageCount(page, BKA_END);
}

unsigned long INotebook::pagesToEnd(const Cursor& cursor) const
{
  return pagesToEnd(cursor.current());
}

IBase::Boolean INotebook::isEmpty() const
{
  return totalPages() == 0;
}

ISize INotebook::calcMinimumSize() const
{
  // Width and height are maximised separately, so the result can be larger than what any single
  // page needs: pages needing 200 by 50 and 100 by 80 give 200 by 80.
  std::uint32_t widest = 0, tallest = 0;
  // Ends when nextPage() answers the null handle behind the last page.
  for (IPageHandle page = firstPage(); page.asUnsigned() != 0; page = nextPage(page)) {
    const ISize size = notebookSize(page);
    widest = std::max(widest, static_cast<std::uint32_t>(size.width()));
    tallest = std::max(tallest, static_cast<std::uint32_t>(size.height()));
  }
  if (widest != 0 && tallest != 0)
    return ISize(widest, tallest);
  // Without a usable page size, as in an empty notebook, the base class's minimum is taken as the
  // size of a page and converted into the notebook size around it.
  const ISize base = IWindow::calcMinimumSize();
  const IRectangle page = convertRect(rect(), true);
  return convertRect(IRectangle(page.origin(), base), false).size();
}

// ---- Page settings ---------------------------------------------------------------

const INotebook::PageSettings::Attribute INotebook::PageSettings::autoPageSize(0x100);
// These values go unchanged into BKM_INSERTPAGE and are compared with the reply to
// BKM_QUERYPAGESTYLE, so they must remain the window system's page style bits.
const INotebook::PageSettings::Attribute INotebook::PageSettings::statusTextOn(0x1);
const INotebook::PageSettings::Attribute INotebook::PageSettings::majorTab(0x40);
const INotebook::PageSettings::Attribute INotebook::PageSettings::minorTab(0x80);
const INotebook::PageSettings::Attribute INotebook::PageSettings::noAttribute(0);

INotebook::PageSettings::PageSettings() = default;

// The attributes are taken as given; no tab is added, as there is no text or bitmap to show on it.
INotebook::PageSettings::PageSettings(const Attribute& attributes) : attributeBits(attributes) {}

INotebook::PageSettings::PageSettings(const char* tabText, const char* statusText,
                                      const Attribute& attributes)
    : attributeBits(attributes), status(statusText ? statusText : ""), tab(tabText ? tabText : "")
{
  // Any text that is not null turns the status line on, even an empty one.
  if (statusText)
    attributeBits |= statusTextOn;
  // A tab text needs a tab to stand on. With autoPageSize alone (0x100) the result is 0x140, while
  // a minor tab asked for by the caller is kept.
  if (tabText && !isMajorTab() && !isMinorTab())
    attributeBits |= majorTab;
}

INotebook::PageSettings::PageSettings(const IBitmapHandle& tabBitmap, const char* statusText,
                                      const Attribute& attributes)
    : attributeBits(attributes), bitmap(tabBitmap), status(statusText ? statusText : "")
{
  if (statusText)
    attributeBits |= statusTextOn;
  // Here a zero bitmap handle plays the part of the null text: no tab is added for it.
  if (tabBitmap.handleValue() != 0 && !isMajorTab() && !isMinorTab())
    attributeBits |= majorTab;
}

INotebook::PageSettings::PageSettings(const PageSettings& other) = default;
INotebook::PageSettings& INotebook::PageSettings::operator=(const PageSettings& other) = default;
INotebook::PageSettings::~PageSettings() = default;

INotebook::PageSettings& INotebook::PageSettings::setStatusText(const char* text)
{
  // Replaces the text and leaves the attribute bits alone, as the tab setters below do:
  // statusTextOn or a tab attribute must come from construction. Null is stored as empty, which
  // insertPageInfo() then skips.
  status = text ? text : "";
  return *this;
}

INotebook::PageSettings& INotebook::PageSettings::setStatusText(const IResourceId& id)
{
  return setStatusText(static_cast<const char*>(id.resourceLibrary().loadString(id.id())));
}

INotebook::PageSettings& INotebook::PageSettings::setTabText(const char* text)
{
  tab = text ? text : "";
  return *this;
}

INotebook::PageSettings& INotebook::PageSettings::setTabText(const IResourceId& id)
{
  return setTabText(static_cast<const char*>(id.resourceLibrary().loadString(id.id())));
}

INotebook::PageSettings& INotebook::PageSettings::setTabBitmap(const IBitmapHandle& tabBitmap)
{
  bitmap = tabBitmap;
  return *this;
}

INotebook::PageSettings& INotebook::PageSettings::setTabBitmap(const IResourceId& id)
{
  return setTabBitmap(id.resourceLibrary().loadBitmap(id.id(), true));
}

INotebook::PageSettings& INotebook::PageSettings::setUserData(unsigned long userData)
{
  // Cut to the 32 bits that the page itself can store, so userData() answers the same before and
  // after insertion.
  data = static_cast<std::uint32_t>(userData);
  return *this;
}

IString INotebook::PageSettings::statusText() const
{
  return status;
}

IString INotebook::PageSettings::tabText() const
{
  return tab;
}

IBitmapHandle INotebook::PageSettings::tabBitmap() const
{
  return bitmap;
}

unsigned long INotebook::PageSettings::userData() const
{
  return data;
}

IBase::Boolean INotebook::PageSettings::isAutoPageSize() const
{
  return (attributeBits.asUnsignedLong() & autoPageSize.asUnsignedLong()) != 0;
}

IBase::Boolean INotebook::PageSettings::isStatusTextOn() const
{
  return (attributeBits.asUnsignedLong() & statusTextOn.asUnsignedLong()) != 0;
}

IBase::Boolean INotebook::PageSettings::isMajorTab() const
{
  return (attributeBits.asUnsignedLong() & majorTab.asUnsignedLong()) != 0;
}

IBase::Boolean INotebook::PageSettings::isMinorTab() const
{
  return (attributeBits.asUnsignedLong() & minorTab.asUnsignedLong()) != 0;
}

// ---- Cursor ----------------------------------------------------------------------

INotebook::Cursor::Cursor(const INotebook& notebook) : notebook(&notebook) {}

INotebook::Cursor::~Cursor() = default;

IBase::Boolean INotebook::Cursor::setToFirst()
{
  // Asked first so that an empty notebook ends in an invalid cursor and the answer false.
  if (notebook->isEmpty()) {
    invalidate();
    return false;
  }
  page = static_cast<std::uint32_t>(notebook->firstPage().asUnsigned());
  // Taking the present count makes the cursor valid again after pages were inserted or removed;
  // setToLast() does the same.
  snapshot = notebook->changeCount;
  return true;
}

IBase::Boolean INotebook::Cursor::setToLast()
{
  if (notebook->isEmpty()) {
    invalidate();
    return false;
  }
  page = static_cast<std::uint32_t>(notebook->lastPage().asUnsigned());
  snapshot = notebook->changeCount;
  return true;
}

IBase::Boolean INotebook::Cursor::setToNext()
{
  // Steps from the stored page, and a cursor on no page stays on none: it does not start at the
  // first page by itself.
  const IPageHandle found = notebook->nextPage(IPageHandle(page));
  if (found.asUnsigned() == 0) {
    // Running off the end forgets the position, so setToPrevious() cannot lead back from there;
    // setToFirst() or setToLast() has to come next.
    invalidate();
    return false;
  }
  // The snapshot is not renewed by a step. A cursor outdated by an insertion or removal stays
  // invalid until it is set to the first or last page.
  page = static_cast<std::uint32_t>(found.asUnsigned());
  return true;
}

IBase::Boolean INotebook::Cursor::setToPrevious()
{
  const IPageHandle found = notebook->previousPage(IPageHandle(page));
  if (found.asUnsigned() == 0) {
    invalidate();
    return false;
  }
  page = static_cast<std::uint32_t>(found.asUnsigned());
  return true;
}

IPageHandle INotebook::Cursor::first()
{
  // The null handle marks the end, so a loop can run from first() through next() until the handle
  // is 0.
  return setToFirst() ? current() : IPageHandle();
}

IPageHandle INotebook::Cursor::next()
{
  return setToNext() ? current() : IPageHandle();
}

IPageHandle INotebook::Cursor::previous()
{
  return setToPrevious() ? current() : IPageHandle();
}

IPageHandle INotebook::Cursor::last()
{
  return setToLast() ? current() : IPageHandle();
}

IPageHandle INotebook::Cursor::current() const
{
  // An outdated cursor answers the null handle and never its stored page, which may have been
  // removed since.
  return isValid() ? IPageHandle(page) : IPageHandle();
}

IBase::Boolean INotebook::Cursor::isValid() const
{
  // With a snapshot of 3, one added page raises the count to 4 and the cursor is invalid, even if
  // its own page still exists. The notebook is read through a pointer here, so it must outlive the
  // cursor.
  return page != 0 && snapshot == notebook->changeCount;
}

void INotebook::Cursor::invalidate()
{
  // Page 0 is enough for isValid() to answer false, whatever the snapshot holds.
  page = 0;
}

INotebook::Cursor& INotebook::Cursor::setCurrent(const IPageHandle& current)
{
  // Moves the position without touching the snapshot, so validity still depends on the count taken
  // earlier.
  page = static_cast<std::uint32_t>(current.asUnsigned());
  return *this;
}

// ---- Tab-bitmap records ------------------------------------------------------------

INotebook::TabBitmapRecord::TabBitmapRecord(const IBitmapHandle& bitmap, const IPageHandle& page)
    : held(bitmap), pageHandle(page)
{
}

// Does not delete the next record; the notebook's destructor walks the chain and frees each one.
INotebook::TabBitmapRecord::~TabBitmapRecord() = default;

INotebook::TabBitmapRecord& INotebook::TabBitmapRecord::setNext(TabBitmapRecord* record)
{
  following = record;
  return *this;
}

// ---- Help handler --------------------------------------------------------------------

INotebookHelpHandler::INotebookHelpHandler() = default;
INotebookHelpHandler::~INotebookHelpHandler() = default;

// Passes a help request that reached a window without the focus on to its parent. A false answer
// leaves the event to further processing.
IBase::Boolean INotebookHelpHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_HELP)
    return false;
  IWindow* window = event.window();
  // The window with the focus is the one the help is about, so its request is not passed on.
  if (!window || window->hasFocus())
    return false;
  IWindow* parent = window->parent();
  if (!parent)
    return false;
  // Posted and not sent: the parent deals with the request from its queue, after this handler has
  // returned. Both parameters go along unchanged.
  parent->handle().postEvent(WM_HELP, event.parameter1(), event.parameter2());
  // Reports the event as handled, so that this window does not answer the same request a second
  // time.
  return true;
}
