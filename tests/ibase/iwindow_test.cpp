// The window object: binding and adopting, the window set, the end of the
// window and of the object, relatives and the primary rule, the quit that
// the last primary window posts, layout bits, texts.
#include "wincorefix.hpp"

#include <iexcept.hpp>
#include <irect.hpp>

#include <nexa/sim.h>

#include <memory>
#include <regex>

using namespace wincore;

namespace {

using Names = std::vector<std::string>;

// These tests bind IWindow objects to windows made by the fixture and follow them to the end of
// the window or of the object. Binding puts the library's window procedure in place of the
// window's own and enters the object in a set that windowWithHandle() searches; deleting the
// object undoes both. Failures are forced with failNextCall(), to show that a failed step leaves
// no stale entry in the set. The QuitRule tests then post messages and run the thread's message
// loop, to see when destroying windows makes it return.
TEST_F(WindowCore, BindingSubclassesAndEntersTheSet)
{
  HWND hwnd = makeWindow(HWND_DESKTOP, 0, 5);
  // The braces matter: with parentheses this line would declare a function taking an IWindowHandle
  // named hwnd, and no window would be bound.
  IWindow window{IWindowHandle(hwnd)};
  EXPECT_EQ(IWindow::windowWithHandle(hwnd), &window);
  EXPECT_EQ(window.id(), 5u);
  // The window's procedure is now the library's, which is how its messages reach the object.
  EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(hwnd, QWP_PFNWP)), &_pfnwpZUWinProc);
  EXPECT_TRUE(window.isPrimaryWindow());
  EXPECT_FALSE(window.isAutoDestroyWindow());
  EXPECT_TRUE(window.isLayoutDistorted(IWindow::layoutBound));
  EXPECT_TRUE(std::regex_match(std::string(static_cast<const char*>(window.shortText())),
                               std::regex("IWindowHandle\\(([0-9A-F]{2})+\\), Id\\(5\\)")));

  // A second object for the same handle on the same thread is refused.
  try {
    IWindow second{IWindowHandle(hwnd)};
    FAIL() << "bound twice";
  } catch (const IInvalidParameter& exception) {
    // The exception's text quotes the precondition that failed, so this also tells the double
    // binding from other invalid parameters.
    EXPECT_TRUE(IString(exception.text()).includes(
      "(windowHandle!=0 && windowWithHandle(windowHandle)==0)"));
  }
  // The refused constructor must not remove the entry that belongs to the first object.
  EXPECT_EQ(IWindow::windowWithHandle(hwnd), &window);
  EXPECT_THROW(IWindow{IWindowHandle(0)}, IInvalidParameter);
}

TEST_F(WindowCore, FailedSubclassingLeavesNoObjectInTheSet)
{
  HWND hwnd = makeWindow();
  // Only the next WinSubclassWindow call fails, so the second binding further down goes through
  // normally.
  nexa::sim::failNextCall("WinSubclassWindow", 0, NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
  EXPECT_THROW(IWindow{IWindowHandle(hwnd)}, IInvalidRequest);
  // A leftover entry would point to an object that was never completed, and would make the next
  // binding fail as a duplicate.
  EXPECT_EQ(IWindow::windowWithHandle(hwnd), nullptr);
  // The window can be bound afterwards.
  IWindow window{IWindowHandle(hwnd)};
  EXPECT_EQ(IWindow::windowWithHandle(hwnd), &window);
}

TEST_F(WindowCore, AdoptingAHandleThatIsNoWindow)
{
  const IWindowHandle bogus(0x7FFF1234);
  {
    // A handle that names no window is still accepted and entered in the set. The object then
    // reports itself as not valid, lacks the layoutBound bit and raises when asked for its handle.
    IWindow window(bogus);
    EXPECT_EQ(IWindow::windowWithHandle(bogus), &window);
    EXPECT_FALSE(window.isValid());
    EXPECT_FALSE(window.isLayoutDistorted(IWindow::layoutBound));
    EXPECT_THROW(window.handle(), IAccessError);
  }
  EXPECT_EQ(IWindow::windowWithHandle(bogus), nullptr);
}

TEST_F(WindowCore, DialogItemIsFoundByIdOrRefused)
{
  IWindow dialog(makeWindow());
  HWND item = makeWindow(dialog.handle(), 0, 12);
  // This constructor looks for the item among the dialog's children by id. An id that no child has
  // raises IAccessError, while id 0 is refused as a parameter.
  IWindow adopted(12, &dialog);
  EXPECT_EQ(adopted.handle(), IWindowHandle(item));
  EXPECT_THROW(IWindow(13, &dialog), IAccessError);
  EXPECT_THROW(IWindow(0, &dialog), IInvalidParameter);
}

TEST_F(WindowCore, DeletingTheObjectDestroysOrGivesBackTheWindow)
{
  // Automatic destruction: WM_DESTROY reaches the still living object, and
  // the window is destroyed once.
  HWND created = makeWindow();
  auto destroying = std::make_unique<IWindow>(IWindowHandle(created));
  destroying->setAutoDestroyWindow();
  // Logging starts after creation and binding, so only the calls made by the deletion are counted.
  nexa::sim::startCallLog();
  destroying.reset();
  ULONG destroys = 0;
  for (const auto& call : nexa::sim::stopCallLog())
    destroys += call.name == "WinDestroyWindow";
  // The WM_DESTROY that comes back while the destructor destroys the window must not lead to a
  // second WinDestroyWindow.
  EXPECT_EQ(destroys, 1u);
  EXPECT_EQ(count(classLog(), WM_DESTROY), 1u);  // through the object's dispatch
  EXPECT_FALSE(WinIsWindow(hab, created));

  // Without it: the window gets its own procedure back.
  HWND kept = makeWindow();
  { IWindow adopted{IWindowHandle(kept)}; }
  EXPECT_TRUE(WinIsWindow(hab, kept));
  // The procedure has to be the class's own again, since the library's would look for an object
  // that no longer exists.
  EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(kept, QWP_PFNWP)), &classProcedure);
  EXPECT_EQ(IWindow::windowWithHandle(kept), nullptr);
}

TEST_F(WindowCore, FailedRestoreRaisesButTheObjectStillLeavesTheSet)
{
  HWND hwnd = makeWindow();
  // A plain pointer, because the destructor is expected to raise. Raised inside a unique_ptr's own
  // destructor, the exception would end the program.
  auto* window = new IWindow(IWindowHandle(hwnd));
  // Set only after the constructor has run, because binding calls WinSubclassWindow too and would
  // use up the failure.
  nexa::sim::failNextCall("WinSubclassWindow", 0, NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
  EXPECT_THROW(delete window, IAccessError);
  EXPECT_EQ(IWindow::windowWithHandle(hwnd), nullptr);
}

TEST_F(WindowCore, RelativesAndThePrimaryRule)
{
  IWindow top(makeWindow());
  IWindow other(makeWindow());
  IWindow child(makeWindow(top.handle()));
  EXPECT_EQ(top.parent(), IWindow::desktopWindow());
  EXPECT_EQ(top.owner(), nullptr);
  EXPECT_EQ(child.parent(), &top);
  EXPECT_FALSE(child.isPrimaryWindow());
  HWND unbound = makeWindow(top.handle());
  // The parent is a real window, but no IWindow is bound to it, so parent() has nothing to return.
  EXPECT_EQ(IWindow(makeWindow(unbound)).parent(), nullptr);  // no object in this thread

  // A window is primary while its parent is the desktop and it has no owner. The steps below take
  // the child through this: moved to the desktop it becomes primary, with an owner it stops being
  // so, and without one it is primary again.
  child.setParent(IWindow::desktopWindow());
  EXPECT_TRUE(child.isPrimaryWindow());
  child.setOwner(&other);
  EXPECT_FALSE(child.isPrimaryWindow());
  EXPECT_EQ(child.owner(), &other);
  child.setOwner(nullptr);
  EXPECT_TRUE(child.isPrimaryWindow());

  HWND object = makeWindow(HWND_OBJECT);
  IWindow underObject{IWindowHandle(object)};
  EXPECT_EQ(underObject.parent(), IWindow::objectWindow());
  // Created under the object window, this one is not primary from the start. A window moved there
  // after binding is treated differently, as the QuitRule test shows.
  EXPECT_FALSE(underObject.isPrimaryWindow());
  EXPECT_THROW(child.setParent(nullptr), IInvalidParameter);
}

TEST_F(WindowCore, WindowWithIdTakesTheFirstMatchInHandleOrder)
{
  IWindow owner(makeWindow());
  IWindow first(makeWindow(HWND_DESKTOP, owner.handle(), 4));
  IWindow second(makeWindow(HWND_DESKTOP, owner.handle(), 4));
  IWindow other(makeWindow(HWND_DESKTOP, 0, 4));
  // The system picks the handle values, so the lower of the two is worked out here and not assumed
  // to be the first one made. The window named other has the same id but no owner, and must not be
  // found.
  IWindow* expected = first.handle() < second.handle() ? &first : &second;
  EXPECT_EQ(IWindow::windowWithId(4, &owner), expected);
  EXPECT_EQ(IWindow::windowWithId(5, &owner), nullptr);
  EXPECT_THROW(IWindow::handleWithId(4, 0), IInvalidParameter);
}

TEST_F(WindowCore, LayoutBitsReachTheParentUnderTheFontRule)
{
  IWindow parent(makeWindow());
  IWindow inherits(makeWindow(parent.handle(), parent.handle()));
  IWindow ownFont(makeWindow(parent.handle(), parent.handle()));
  IWindow notOwned(makeWindow(parent.handle()));
  EXPECT_TRUE(parent.isLayoutDistorted(IWindow::layoutChildBound));

  const unsigned long childFont = IWindow::layoutChildFontChanged;
  char font[] = "10.Mono";
  // Three children get a font parameter in turn. The parent's bit stays clear for the child that
  // has PP_FONTNAMESIZE set and for the one without an owner; only the owned child without that
  // parameter sets it.
  WinSetPresParam(ownFont.handle(), PP_FONTNAMESIZE, sizeof font, font);
  EXPECT_FALSE(parent.isLayoutDistorted(childFont));
  WinSetPresParam(notOwned.handle(), 16, sizeof font, font);
  EXPECT_FALSE(parent.isLayoutDistorted(childFont));
  // Set by hand beforehand, so that the check after the change can show it being cleared.
  inherits.setLayoutDistorted(childFont, 0);
  WinSetPresParam(inherits.handle(), 16, sizeof font, font);
  EXPECT_TRUE(parent.isLayoutDistorted(childFont));
  EXPECT_FALSE(inherits.isLayoutDistorted(childFont));  // its own font changed

  EXPECT_FALSE(parent.isLayoutDistorted(IWindow::layoutChildMinimumSizeChanged));
  // The size is kept as given, -1 included, and the parent is only marked: its own minimum stays
  // at 100 by 100.
  inherits.setMinimumSize(ISize(-1, 5));
  EXPECT_TRUE(parent.isLayoutDistorted(IWindow::layoutChildMinimumSizeChanged));
  EXPECT_EQ(inherits.minimumSize(), ISize(-1, 5));
  EXPECT_EQ(parent.minimumSize(), ISize(100, 100));

  {
    IWindow leaving(makeWindow(parent.handle()));
  }
  EXPECT_TRUE(parent.isLayoutDistorted(IWindow::layoutChildDestroying));
}

TEST_F(WindowCore, CreateRaisesWithTheIdAndClass)
{
  struct Made : IWindow {
  } made;
  const IWindowHandle hwnd = made.create(3, "t", 0, className, HWND_DESKTOP, 0,
                                         IRectangle(1, 2, 11, 22), nullptr, nullptr,
                                         IWindow::behindSiblings);
  EXPECT_NE(hwnd, IWindowHandle(0));
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 3u);
  EXPECT_EQ(IWindow::windowWithHandle(hwnd), nullptr);  // created, not bound
  try {
    made.create(9, "t", 0, WC_PREDEFINED(999), HWND_DESKTOP, 0, IRectangle(), nullptr, nullptr,
                IWindow::onTopOfSiblings);
    FAIL() << "created";
  } catch (const IAccessError& exception) {
    // Searching backwards from position 0 can match only at the very start, so the text has to
    // begin with these words.
    EXPECT_EQ(std::string(exception.text()).rfind("WinCreateWindow: Id=9 Class=999", 0), 0u)
      << exception.text();
  }
}

// ---- The last primary window and the message loop -----------------------

constexpr ULONG destroyRequest = WM_USER + 40;
constexpr ULONG marker = WM_USER + 41;

// One handler serves all windows a test attaches. It destroys windows from inside the running
// loop, as the quit rule needs, and counts the markers that show the loop is still alive.
class QuitRule : public WindowCore {
protected:
  // Handlers of the frame window destroy a window named in mp1 when asked,
  // and note the marker.
  void attach(IWindow& window)
  {
    handler->action = [this](IEvent& event) {
      if (event.id() == destroyRequest)
        WinDestroyWindow(static_cast<HWND>(event.parameter1().asULong()));
      // Adds 1 for a marker and 0 for other messages.
      markers += event.id() == marker;
      return true;
    };
    handler->handleEventsFor(&window);
  }
  // Held through a pointer: a fixture's destructor may not raise.
  std::unique_ptr<Recorder> handler = std::make_unique<Recorder>("frame", log);
  int markers = 0;
};

TEST_F(QuitRule, LastPrimaryWindowEndsTheLoop)
{
  IWindow frame(makeWindow());
  attach(frame);
  // Posted before the loop starts, so it is waiting when processMsgs() looks for its first
  // message.
  WinPostMsg(frame.handle(), destroyRequest, frame.handle(), 0);
  IThread::current().processMsgs();  // returns only after WM_QUIT
  EXPECT_FALSE(frame.isValid());
}

TEST_F(QuitRule, ObjectWindowKeepsTheLoopGoing)
{
  IWindow frame(makeWindow());
  // A window bound while a child of the desktop and then moved under the
  // object window stays primary, as the library's object windows do.
  IWindow objectWindow(makeWindow());
  WinSetParent(objectWindow.handle(), HWND_OBJECT, FALSE);
  attach(frame);
  attach(objectWindow);
  const HWND frameHandle = frame.handle(), objectHandle = objectWindow.handle();
  // The order of the three messages is the test: the frame goes first, the marker is handled only
  // if the loop goes on without it, and the last message removes the window that kept the loop
  // alive.
  WinPostMsg(frameHandle, destroyRequest, frameHandle, 0);
  WinPostMsg(objectHandle, marker, 0, 0);
  WinPostMsg(objectHandle, destroyRequest, objectHandle, 0);
  IThread::current().processMsgs();
  EXPECT_EQ(markers, 1);  // the loop went on after the frame was destroyed
  EXPECT_FALSE(objectWindow.isValid());
}

TEST_F(QuitRule, OutsideTheLoopNothingIsPosted)
{
  IWindow frame(makeWindow());
  WinDestroyWindow(frame.handle());
  QMSG message{};
  // The filter lets through WM_QUIT alone. One left in the queue here would end a later loop at
  // once.
  EXPECT_FALSE(WinPeekMsg(hab, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(WindowCore, EventOfANullWindowMakesNoCall)
{
  nexa::sim::startCallLog();
  // The cast picks the constructor that takes a window. A null one gives handle 0 and a result of
  // 0 without a call to the platform.
  IEvent event(static_cast<IWindow*>(nullptr), WM_USER, 1, 2);
  EXPECT_TRUE(nexa::sim::stopCallLog().empty());
  EXPECT_EQ(event.handle(), IWindowHandle(0));
  EXPECT_EQ(event.result().asULong(), 0u);

  // Its default procedure is the system's.
  HWND plain = makeWindow();
  IEvent toPlain(IWindowHandle(plain), WM_USER, 0, 0);
  Recorder handler("h", log);
  EXPECT_EQ(toPlain.window(), nullptr);
  EXPECT_EQ(handler.defaultProcedure(toPlain).asULong(), 0u);
  IWindow bound{IWindowHandle(plain)};
  // The event finds its window when asked: the same event answered null before the binding and
  // gives the new object after it. Its default procedure changes in the same way, from the
  // system's, which answers 0, to the class's, which answers classReply.
  EXPECT_EQ(toPlain.window(), &bound);
  EXPECT_EQ(handler.defaultProcedure(toPlain).asULong(), classReply);
  EXPECT_EQ(toPlain.result().asULong(), classReply);
}

}  // namespace
