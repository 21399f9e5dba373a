// inotebk.hpp: INotebook, the window system's notebook (class 40): a stack of
// pages, each with an optional window shown as its content, optional major
// or minor tabs with text or a bitmap, an optional status line and a user
// data word. Pages are named by IPageHandle values, described by
// INotebook::PageSettings and walked with INotebook::Cursor.
//
// The notebook keeps every tab bitmap it was given referenced until it is
// destroyed, and counts page insertions and deletions so that its cursors
// can tell that they went stale. Every notebook carries the shared
// INotebookHelpHandler, which passes help requests on to its parent while
// the notebook does not have the focus.
//
// At the keyboard, with the focus on the notebook itself (its tabs), the
// arrow keys turn to the previous or next page that has a tab, and Tab goes
// into the top page's window; Alt with PageUp or PageDown turns to the
// previous or next page, from the tabs or from inside a page, whose focus
// then comes back to the tabs. A page window that is a canvas, owned by the
// notebook, hands on what it does not keep: back-tab from its first item
// comes back to the tabs, Tab from its last goes on to the notebook's next
// item.
#ifndef INOTEBK_HPP
#define INOTEBK_HPP

#include <icolor.hpp>
#include <icontrol.hpp>
#include <ihandler.hpp>
#include <ireshdl.hpp>
#include <ireslib.hpp>
#include <istring.hpp>

#include <cstdint>

// The window system's id of a notebook page; 0 means no page.
class IPageHandle {
public:
  IPageHandle(unsigned long id = 0) : id(static_cast<std::uint32_t>(id)) {}
  operator unsigned long() const { return id; }
  unsigned long asUnsigned() const { return id; }
  bool operator==(const IPageHandle& other) const = default;

private:
  std::uint32_t id;
};

class INotebookHelpHandler : public IHandler {
public:
  INotebookHelpHandler();
  ~INotebookHelpHandler() override;

protected:
  // WM_HELP reaching a notebook without the focus goes to its parent.
  Boolean dispatchHandlerEvent(IEvent& event) override;
};

class INotebook : public IControl {
public:
  using Style = IControl::Style;
  static const Style spiralBinding;         // 0x400
  static const Style solidBinding;          // 0
  static const Style backPagesBottomRight;  // 0x1
  static const Style backPagesBottomLeft;   // 0x2
  static const Style backPagesTopRight;     // 0x4
  static const Style backPagesTopLeft;      // 0x8
  static const Style majorTabsRight;        // 0x10
  static const Style majorTabsLeft;         // 0x20
  static const Style majorTabsTop;          // 0x40
  static const Style majorTabsBottom;       // 0x80
  static const Style squareTabs;            // 0
  static const Style roundedTabs;           // 0x100
  static const Style polygonTabs;           // 0x200
  static const Style statusTextLeft;        // 0
  static const Style statusTextRight;       // 0x1000
  static const Style statusTextCenter;      // 0x2000
  static const Style tabTextLeft;           // 0
  static const Style tabTextRight;          // 0x4000
  static const Style tabTextCenter;         // 0x8000
  static const Style classDefaultStyle;     // 0x80008011
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum Binding { spiral, solid };
  enum Orientation {
    tabsRightPagesBottomRight,
    tabsRightPagesTopRight,
    tabsLeftPagesBottomLeft,
    tabsLeftPagesTopLeft,
    tabsTopPagesTopRight,
    tabsTopPagesTopLeft,
    tabsBottomPagesBottomRight,
    tabsBottomPagesBottomLeft
  };
  enum TabShape { square, rounded, polygon };
  enum TextAlignment { left, right, center };
  enum ColorArea {
    pageBackground,
    majorTabBackground,
    majorTabForeground,
    minorTabBackground,
    minorTabForeground,
    background,
    border,
    foreground,
    highlightBackground
  };

  class PageSettings : public IVBase {
  public:
    class Attribute {
    public:
      constexpr explicit Attribute(unsigned long value = 0) : word(static_cast<std::uint32_t>(value)) {}
      constexpr unsigned long asUnsignedLong() const { return word; }
      constexpr Attribute operator|(const Attribute& other) const { return Attribute(word | other.word); }
      Attribute& operator|=(const Attribute& other)
      {
        word |= other.word;
        return *this;
      }

    private:
      std::uint32_t word;
    };
    static const Attribute autoPageSize;  // 0x100: the page window is sized to the page
    static const Attribute statusTextOn;  // 0x1
    static const Attribute majorTab;      // 0x40
    static const Attribute minorTab;      // 0x80
    static const Attribute noAttribute;   // 0

    PageSettings();
    PageSettings(const Attribute& attributes);
    // A status text adds statusTextOn; a tab text adds majorTab unless a
    // tab kind is given. Tabs do not grow to fit their texts: a text wider
    // than its tab is cut at the tab's edge, so make the tabs wide enough
    // with INotebook::setMajorTabSize (setMinorTabSize for minor tabs). A
    // page's window is sized to INotebook::pageSize(), the area a page
    // shows; a window made from a dialog template taller than that loses
    // its top, so fit templates to pageSize().
    PageSettings(const char* tabText, const char* statusText, const Attribute& attributes);
    PageSettings(const IBitmapHandle& tabBitmap, const char* statusText, const Attribute& attributes);
    PageSettings(const PageSettings& other);
    PageSettings& operator=(const PageSettings& other);
    ~PageSettings() override;

    virtual PageSettings& setStatusText(const char* text);
    virtual PageSettings& setStatusText(const IResourceId& id);
    virtual PageSettings& setTabText(const char* text);
    virtual PageSettings& setTabText(const IResourceId& id);
    virtual PageSettings& setTabBitmap(const IBitmapHandle& bitmap);
    virtual PageSettings& setTabBitmap(const IResourceId& id);
    virtual PageSettings& setUserData(unsigned long data);
    virtual IString statusText() const;
    virtual IString tabText() const;
    virtual IBitmapHandle tabBitmap() const;
    virtual unsigned long userData() const;

    Boolean isAutoPageSize() const;
    Boolean isStatusTextOn() const;
    Boolean isMajorTab() const;
    Boolean isMinorTab() const;
    unsigned long attributes() const { return attributeBits.asUnsignedLong(); }

  private:
    friend class INotebook;
    Attribute attributeBits;
    IBitmapHandle bitmap;
    std::uint32_t data = 0;
    IString status;
    IString tab;
  };

  class Cursor : public IVBase {
  public:
    Cursor(const INotebook& notebook);
    ~Cursor() override;

    virtual Boolean setToFirst();
    virtual Boolean setToNext();
    virtual Boolean setToPrevious();
    virtual Boolean setToLast();
    virtual IPageHandle first();
    virtual IPageHandle next();
    virtual IPageHandle previous();
    virtual IPageHandle last();
    virtual IPageHandle current() const;
    virtual Boolean isValid() const;
    virtual void invalidate();

    // Sets the page without renewing the snapshot.
    Cursor& setCurrent(const IPageHandle& page);

  private:
    const INotebook* notebook;
    std::uint32_t page = 0;
    std::uint32_t snapshot = 0;
  };

  class TabBitmapRecord : public IVBase {
  public:
    TabBitmapRecord(const IBitmapHandle& bitmap, const IPageHandle& page);
    ~TabBitmapRecord() override;
    TabBitmapRecord* next() const { return following; }
    TabBitmapRecord& setNext(TabBitmapRecord* record);
    const IBitmapHandle& bitmap() const { return held; }
    IPageHandle page() const { return pageHandle; }

  private:
    IBitmapHandle held;
    IPageHandle pageHandle;
    TabBitmapRecord* following = nullptr;
  };

  INotebook(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
            const Style& style = defaultStyle());
  INotebook(unsigned long id, IWindow* parentAndOwner);
  INotebook(const IWindowHandle& handle);
  ~INotebook() override;

  // ---- Appearance ----
  virtual INotebook& setBinding(Binding binding);
  virtual INotebook& setOrientation(Orientation orientation);
  virtual INotebook& setTabShape(TabShape shape);
  virtual INotebook& setStatusTextAlignment(TextAlignment alignment);
  virtual INotebook& setTabTextAlignment(TextAlignment alignment);
  virtual Binding binding() const;
  virtual Orientation orientation() const;
  virtual TabShape tabShape() const;
  virtual TextAlignment statusTextAlignment() const;
  virtual TextAlignment tabTextAlignment() const;
  virtual INotebook& setMajorTabSize(const ISize& size);
  virtual INotebook& setMinorTabSize(const ISize& size);
  virtual INotebook& setPageButtonSize(const ISize& size);
  virtual INotebook& refreshTabs();
  virtual INotebook& setColor(ColorArea area, const IColor& color);
  virtual IColor color(ColorArea area) const;

  // ---- Pages ----
  virtual IPageHandle addFirstPage(const PageSettings& settings, IWindow* window = nullptr);
  virtual IPageHandle addLastPage(const PageSettings& settings, IWindow* window = nullptr);
  virtual IPageHandle addPageBefore(const PageSettings& settings, const IPageHandle& reference,
                                    IWindow* window = nullptr);
  virtual IPageHandle addPageBefore(const PageSettings& settings, const Cursor& reference,
                                    IWindow* window = nullptr);
  virtual IPageHandle addPageAfter(const PageSettings& settings, const IPageHandle& reference,
                                   IWindow* window = nullptr);
  virtual IPageHandle addPageAfter(const PageSettings& settings, const Cursor& reference,
                                   IWindow* window = nullptr);
  virtual INotebook& removePage(const IPageHandle& page);
  virtual INotebook& removePage(const Cursor& cursor);
  virtual INotebook& removeAllPages();
  virtual INotebook& removeTabSection(const IPageHandle& page);
  virtual INotebook& removeTabSection(const Cursor& cursor);
  virtual INotebook& turnToPage(const IPageHandle& page);
  virtual INotebook& turnToPage(const Cursor& cursor);
  virtual IPageHandle topPage() const;
  virtual IPageHandle firstPage() const;
  virtual IPageHandle lastPage() const;
  virtual IPageHandle nextPage(const IPageHandle& page) const;
  virtual IPageHandle previousPage(const IPageHandle& page) const;
  virtual IWindow* window(const Cursor& cursor) const;
  virtual IWindow* window(const IPageHandle& page) const;
  virtual INotebook& setStatusText(const IPageHandle& page, const char* text);
  virtual INotebook& setStatusText(const IPageHandle& page, const IResourceId& id);
  virtual INotebook& setTabText(const IPageHandle& page, const char* text);
  virtual INotebook& setTabText(const IPageHandle& page, const IResourceId& id);
  virtual INotebook& setTabBitmap(const IPageHandle& page, const IBitmapHandle& bitmap);
  virtual INotebook& setTabBitmap(const IPageHandle& page, const IResourceId& id);
  virtual INotebook& setUserData(const IPageHandle& page, unsigned long data);
  virtual INotebook& setWindow(const Cursor& cursor, IWindow* window);
  virtual INotebook& setWindow(const IPageHandle& page, IWindow* window);
  virtual ISize pageSize() const;
  virtual ISize notebookSize(const IPageHandle& page) const;
  virtual unsigned long totalPages() const;
  virtual unsigned long pagesToMajorTab(const IPageHandle& page) const;
  virtual unsigned long pagesToMajorTab(const Cursor& cursor) const;
  virtual unsigned long pagesToMinorTab(const IPageHandle& page) const;
  virtual unsigned long pagesToMinorTab(const Cursor& cursor) const;
  virtual unsigned long pagesToEnd(const IPageHandle& page) const;
  virtual unsigned long pagesToEnd(const Cursor& cursor) const;
  virtual Boolean isEmpty() const;

  PageSettings pageSettings(const IPageHandle& page) const;
  PageSettings pageSettings(const Cursor& cursor) const;

protected:
  // The largest notebook size around any page's window; without pages the
  // notebook size around a page of the base minimum size.
  ISize calcMinimumSize() const override;

private:
  friend class Cursor;
  void create(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
              const Style& style);
  void setUp(Boolean setSizes);
  unsigned long insertPage(unsigned long reference, unsigned long attributesAndOrder);
  unsigned long deletePage(unsigned long page, unsigned long what);
  unsigned long queryPage(unsigned long page, unsigned long order) const;
  unsigned long queryPageCount(unsigned long page, unsigned long kind) const;
  IPageHandle insertPageInfo(const PageSettings& settings, const IPageHandle& reference,
                             IWindow* window, unsigned long order);
  void attachWindow(const IPageHandle& page, IWindow* window, const PageSettings& settings);
  INotebook& replaceStyleBits(unsigned long mask, unsigned long bits);
  IRectangle convertRect(const IRectangle& rect, Boolean toPage) const;

  TabBitmapRecord* tabBitmaps = nullptr;
  std::uint32_t changeCount = 0;
};

#endif
