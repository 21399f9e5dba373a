// icnrctl.hpp: ICnrCtl, the window system's container control (class 37).
//
// A container shows container objects (ICnrObj) as a tree of records. It
// holds records, not copies: one object may be in several containers, each
// with its own tree and its own emphasis of the object. The container's
// settings live in the window system's information record, of which the
// control keeps a copy that it refreshes before changing one field.
//
// Every container of the process is in one set (for the object operations
// that act "in every container"); a container leaves it when its window is
// destroyed or its object deleted, whichever comes first, after the
// close-time clean-up (objects removed, and deleted when so set).
#ifndef ICNRCTL_HPP
#define ICNRCTL_HPP

#include <icnrcol.hpp>
#include <icnrcoll.hpp>
#include <icnrobj.hpp>
#include <icolor.hpp>
#include <icontrol.hpp>
#include <ireshdl.hpp>
#include <ihandler.hpp>
#include <ipoint.hpp>
#include <irect.hpp>

#include <cstdint>
#include <memory>

class IResourceId;
class IPrivateResource;
struct CNRINFO;

class ICnrCtl : public IControl {
public:
  using Style = IControl::Style;
  static const Style extendedSelection;  // 0x01
  static const Style multipleSelection;  // 0x02
  static const Style singleSelection;    // 0x04
  static const Style autoPosition;       // 0x08
  static const Style verifyPointers;     // 0x10
  static const Style readOnly;           // 0x20
  static const Style classDefaultStyle;  // visible, single selection
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // Window attributes: the view and what the container shows.
  class Attribute {
  public:
    constexpr explicit Attribute(unsigned long value = 0) : word(static_cast<std::uint32_t>(value)) {}
    constexpr unsigned long asUnsignedLong() const { return word; }
    constexpr Attribute operator|(const Attribute& other) const { return Attribute(word | other.word); }
    constexpr Attribute operator|(unsigned long other) const { return Attribute(word | other); }

  private:
    std::uint32_t word;
  };
  static const Attribute textView, nameView, iconView, detailsView, flowedView, miniIconsView,
      treeView, containerTitle, titleSeparator, leftTitle, rightTitle, centerTitle, ownerDraw,
      detailsViewTitles, orderedTargetEmphasis, readOnlyTitle, ownerPaintBackground,
      mixedTargetEmphasis, treeLine;
  static const Attribute classDefaultAttribute;  // icon view, titles, ordered emphasis, tree lines
  static Attribute defaultAttribute();
  static void setDefaultAttribute(const Attribute& attribute);

  // Areas 1 to 5; any other reads and writes presentation colour 0.
  enum ColorArea { background = 1, foreground, border, highlightBackground, highlightForeground };
  enum TitleAlignment { left, right, center };

  using ContainerSet = ICnrCtlContainerSet;
  using ObjectList = ICnrCtlObjectList;

  class ObjectFn : public IVBase {
  public:
    // False stops the walk.
    virtual Boolean applyTo(ICnrObj* object) = 0;
  };
  class FilterFn : public IVBase {
  public:
    // True shows the object.
    virtual Boolean isMemberOf(ICnrObj* object, ICnrCtl& container) const = 0;
  };
  class CompareFn : public IVBase {
  public:
    // Negative when the first comes first, 0 when equal, positive otherwise.
    virtual int isEqual(ICnrObj* first, ICnrObj* second, ICnrCtl& container) const = 0;
  };
  class AcceptAllFilter : public FilterFn {
  public:
    Boolean isMemberOf(ICnrObj* object, ICnrCtl& container) const override;
  };
  class IconTextCompare : public CompareFn {
  public:
    explicit IconTextCompare(Boolean ascending = true) : ascending(ascending) {}
    int isEqual(ICnrObj* first, ICnrObj* second, ICnrCtl& container) const override;

  private:
    Boolean ascending;
  };

  // Walks the objects of a container by asking the window system at each
  // step; valid while the container's object change count equals the one
  // taken when the cursor was last positioned.
  class ObjectCursor : public IVBase {
  public:
    // Emphasis filter bits (any makes a cursor of the objects with all of them).
    enum { cursored = 1, inUse = 2, selected = 4 };
    ObjectCursor(const ICnrCtl& container, unsigned long emphasis = 0, Boolean zOrder = false);
    ObjectCursor(const ICnrCtl& container, const ICnrObj* parent, Boolean allDescendents = false);
    ~ObjectCursor() override;

    virtual Boolean setToFirst();
    virtual Boolean setToNext();
    virtual Boolean setToLast();
    virtual Boolean setToPrevious();
    virtual ICnrObj* first();
    virtual ICnrObj* next();
    virtual ICnrObj* previous();
    virtual ICnrObj* last();
    virtual ICnrObj* current() const;
    virtual Boolean isValid() const;
    virtual void invalidate();

    ObjectCursor& setCurrent(const ICnrObj* object);
    // The object after the given one in a depth-first walk of the tree.
    ICnrObj* nextObject(const ICnrObj* objectAfter) const;

  private:
    enum Kind : std::uint32_t { allObjects = 1, children = 2, withEmphasis = 4, descendents = 8 };
    ICnrObj* query(const ICnrObj* from, unsigned long command, unsigned long order) const;
    ICnrObj* emphasisAfter(const ICnrObj* from) const;
    ICnrObj* deepestLast(ICnrObj* object) const;
    Boolean place(ICnrObj* object);
    Boolean hasEmphasis(const ICnrObj* object) const;

    ICnrObj* currentObject = 0;
    ICnrObj* parentObject = 0;
    std::uint32_t snapshot = 0;
    const ICnrCtl* container;
    std::uint32_t emphasisMask = 0;
    std::uint32_t order = 1;
    std::uint32_t kind = allObjects;
  };

  // Walks the details view's columns, all or the visible ones; valid while
  // the container's column change count equals the one taken when the
  // cursor was last positioned.
  class ColumnCursor : public IVBase {
  public:
    ColumnCursor(const ICnrCtl& container, Boolean visibleOnly = false);
    ~ColumnCursor() override;

    virtual Boolean setToFirst();
    virtual Boolean setToNext();
    virtual Boolean setToLast();
    virtual Boolean setToPrevious();
    virtual IContainerColumn* first();
    virtual IContainerColumn* next();
    virtual IContainerColumn* previous();
    virtual IContainerColumn* last();
    virtual IContainerColumn* current() const;
    virtual Boolean isValid() const;
    virtual void invalidate();

    // Any column, unchecked.
    ColumnCursor& setCurrent(const IContainerColumn* column);

  private:
    Boolean place(IContainerColumn* column);

    IContainerColumn* currentColumn = 0;
    std::uint32_t snapshot = 0;
    const ICnrCtl* container;
    Boolean visibleOnly;
  };

  // Walks the objects whose text matches a search text, as the window
  // system searches in the view the container showed when the cursor was
  // made: the text at the start (prefix) or anywhere, with or without case,
  // the whole text or only its first line. An empty search text finds
  // nothing. Valid as an object cursor is.
  class TextCursor : public IVBase {
  public:
    TextCursor(const ICnrCtl& container, const IString& searchText, Boolean caseSensitive = true,
               Boolean prefix = false, Boolean wholeText = true);
    ~TextCursor() override;

    virtual Boolean setToFirst();
    virtual Boolean setToNext();
    virtual Boolean setToLast();
    virtual Boolean setToPrevious();
    virtual ICnrObj* first();
    virtual ICnrObj* next();
    virtual ICnrObj* previous();
    virtual ICnrObj* last();
    virtual ICnrObj* current() const;
    virtual Boolean isValid() const;
    virtual void invalidate();

    // Any object, unchecked.
    TextCursor& setCurrent(const ICnrObj* object);

  private:
    // The first match after the object, or from the first when 0.
    ICnrObj* searchAfter(const ICnrObj* object) const;
    Boolean place(ICnrObj* object);

    ICnrObj* currentObject = 0;
    std::uint32_t view;
    std::uint32_t snapshot = 0;
    const ICnrCtl* container;
    IString text;
    Boolean caseSensitive;
    Boolean prefix;
    Boolean wholeText;
  };

  ICnrCtl(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial = IRectangle(),
          const Style& style = defaultStyle(), const Attribute& attribute = defaultAttribute());
  ICnrCtl(const IWindowHandle& handle);
  ICnrCtl(unsigned long id, IWindow* parentDialog);
  ~ICnrCtl() override;

  // Makes sure the calling thread has its hidden container, from which
  // every record is allocated; "WinCreateWindow(WC_CONTAINER-Allocate)".
  static void initialize();
  // The calling thread's hidden container, made again when it was destroyed.
  static IWindowHandle hiddenContainer();
  // Bytes before an object in its record.
  virtual unsigned long recordHeaderSize() const;
  static unsigned long headerSize();

  // ---- Information record and attributes ----
  virtual CNRINFO* containerInfo() const;
  virtual ICnrCtl& setContainerAttributes(unsigned long remove, unsigned long add);
  unsigned long containerAttributes() const;
  virtual ICnrCtl& setDefaultContainer(const Attribute& attribute);
  ICnrCtl& setTitle(const char* title);
  ICnrCtl& setTitle(const IResourceId& titleId);
  IString title() const;
  ICnrCtl& showTitle(Boolean show = true);
  ICnrCtl& hideTitle();
  Boolean isTitleVisible() const;
  ICnrCtl& showTitleSeparator(Boolean show = true);
  ICnrCtl& hideTitleSeparator();
  ICnrCtl& enableTitleEditing(Boolean enable = true);
  ICnrCtl& disableTitleEditing();
  ICnrCtl& setTitleAlignment(TitleAlignment alignment);
  ICnrCtl& showDetailsViewTitles(Boolean show = true);
  ICnrCtl& hideDetailsViewTitles();
  ICnrCtl& enableDrawItem(Boolean enable = true);
  ICnrCtl& disableDrawItem();
  ICnrCtl& enableDrawBackground(Boolean enable = true);
  ICnrCtl& disableDrawBackground();
  ICnrCtl& setMixedTargetEmphasis();
  ICnrCtl& setOrderedTargetEmphasis();
  ICnrCtl& resetTargetEmphasis();
  ICnrCtl& setSingleSelection();
  ICnrCtl& setExtendedSelection();
  ICnrCtl& setMultipleSelection();
  ICnrCtl& setLineSpacing(long spacing);
  long lineSpacing() const;
  IColor color(ColorArea area) const;
  virtual ICnrCtl& setColor(ColorArea area, const IColor& color);

  // ---- Refresh and caching ----
  Boolean isRefreshOn() const { return (containerFlags & refreshOff) == 0; }
  ICnrCtl& enableRefresh(Boolean enable = true);
  ICnrCtl& disableRefresh();
  // Invalidates every record, hides the filtered ones again and repaints.
  ICnrCtl& refresh();
  IWindow& refresh(Boolean immediate) override;
  IWindow& refresh(const IRectangle& area) override;
  ICnrCtl& enableCaching(unsigned long delta = 10);
  ICnrCtl& disableCaching();
  static void refreshAll();
  static ICnrCtl* containerWithHandle(const IWindowHandle& handle);

  // ---- Close-time clean-up ----
  ICnrCtl& setDeleteObjectsOnClose(Boolean deleteObjects = true);
  ICnrCtl& setDeleteColumnsOnClose(Boolean deleteColumns = true);
  Boolean willDeleteObjectsOnClose() const { return (containerFlags & deleteObjectsOnClose) != 0; }
  Boolean willDeleteColumnsOnClose() const { return (containerFlags & deleteColumnsOnClose) != 0; }
  Boolean isRefreshPending() const { return (containerFlags & refreshPending) != 0; }
  ICnrCtl& setRefreshPending(Boolean pending = true);
  unsigned long objectChangeCount() const { return objectChanges; }
  unsigned long columnChangeCount() const { return columnChanges; }
  Boolean operator==(const ICnrCtl& other) const { return this == &other; }
  static void stopDestroyHandler(ICnrCtl* container);

  // ---- Objects ----
  virtual ICnrCtl& addObject(const ICnrObj* newObject, ICnrObj* parentObject = 0);
  virtual ICnrCtl& addObjectAfter(const ICnrObj* newObject, const ICnrObj* afterObject,
                                  ICnrObj* parentObject = 0);
  // All: from every container of the process that holds the object.
  virtual ICnrCtl& removeObject(ICnrObj* object, Boolean all = false);
  virtual ICnrCtl& removeAllObjects();
  Boolean containsObject(const ICnrObj* object) const;
  ICnrObj* cursoredObject() const;
  unsigned long objectCount() const;
  ICnrCtl& applyToObjects(ObjectFn& function, Boolean snapshot = true);
  ObjectList allObjects() const;
  // Remove the cursor's object and leave the cursor on the one after it.
  virtual ICnrCtl& removeObjectAt(ObjectCursor& cursor);
  virtual ICnrCtl& removeObjectAt(TextCursor& cursor);
  // Selected objects: one under single selection. Removing leaves each
  // object's refresh setting as it was.
  virtual ICnrCtl& removeSelectedObjects();
  virtual ICnrCtl& deleteSelectedObjects();
  virtual ICnrCtl& deleteAllObjects();
  // Whether the object can move under the new parent or after the object
  // given, in the target (0: this container).
  virtual Boolean isMoveValid(ICnrObj* object, ICnrObj* newParent, ICnrCtl* target = 0,
                              ICnrObj* afterObject = 0) const;
  // Moves the object with its subtree; false when the move is not valid.
  // It goes after the object given, else under the new parent, else first
  // among the top-level objects.
  virtual Boolean moveObjectTo(ICnrObj* object, ICnrObj* newParent, ICnrCtl* target = 0,
                               ICnrObj* afterObject = 0, const IPoint& iconPosition = IPoint());
  // Position counts from 0 in an all-objects walk; 0 past the end.
  virtual ICnrObj* objectAtIndex(unsigned long index) const;
  virtual ICnrObj* objectAt(const ObjectCursor& cursor) const;
  virtual ICnrObj* objectAt(const TextCursor& cursor) const;
  virtual ICnrObj* parentObject(const ICnrObj* childObject) const;
  // Copies the object and its subtree (objectCopy of each) into the target
  // (0: this container), checking nothing; answers the object's copy. The
  // copy goes under the new parent, else after the object given, else first
  // among the top-level objects.
  ICnrObj* copyObjectTo(ICnrObj* object, ICnrObj* newParent, ICnrCtl* target = 0,
                        ICnrObj* afterObject = 0, const IPoint& iconPosition = IPoint());
  ObjectList immediateDescendentsOf(ICnrObj* parentObject) const;
  // Depth first in item order; sets each one's parent link.
  ObjectList descendentsOf(ICnrObj* parentObject) const;

  // ---- Details-view columns ----
  virtual ICnrCtl& addColumn(const IContainerColumn* column, const IContainerColumn* afterColumn = 0);
  virtual ICnrCtl& removeColumn(const IContainerColumn* column);
  virtual ICnrCtl& removeColumnAt(ColumnCursor& cursor);
  // The first (0x10), last (0x20), previous (0x80) or next (0x100) column
  // from the one given; 0 when none.
  IContainerColumn* column(IContainerColumn* from, unsigned long command, Boolean visibleOnly = false) const;
  IContainerColumn* columnAt(const ColumnCursor& cursor) const;
  IContainerColumn* columnAtIndex(unsigned long index) const;
  unsigned long columnCount() const;
  virtual ICnrCtl& setDetailsViewSplit(const IContainerColumn* lastColumnBeforeSplit, unsigned long position);
  virtual ICnrCtl& hideSplitBar();
  virtual ICnrCtl& showSplitBar(Boolean show = true);
  IContainerColumn* splitColumn() const;
  unsigned long splitPosition() const;
  // Whether the column lies right of the split bar.
  Boolean isColumnRight(const IContainerColumn* column) const;

  // ---- Attributes and emphasis ----
  virtual unsigned long attributes(const ICnrObj* object) const;
  virtual ICnrCtl& setAttributes(ICnrObj* object, unsigned long remove, unsigned long add);
  virtual ICnrCtl& setEmphasis(ICnrObj* object, unsigned long emphasis, Boolean on = true);
  Boolean isSelected(const ICnrObj* object) const;
  Boolean hasTargetEmphasis(const ICnrObj* object) const;
  Boolean isCursored(const ICnrObj* object) const;
  Boolean isInUse(const ICnrObj* object) const;
  Boolean isVisible(const ICnrObj* object) const;
  using IWindow::isVisible;
  Boolean isDropOnAble(const ICnrObj* object) const;
  Boolean isReadOnly(const ICnrObj* object) const;
  Boolean isExpanded(const ICnrObj* object) const;
  Boolean isCollapsed(const ICnrObj* object) const;
  Boolean hasSourceEmphasis(const ICnrObj* object) const;
  ICnrCtl& setSelected(ICnrObj* object, Boolean select = true);
  ICnrCtl& deselect(ICnrObj* object);
  ICnrCtl& setCursored(ICnrObj* object);
  ICnrCtl& setInUse(ICnrObj* object, Boolean inUse = true);
  ICnrCtl& removeInUse(ICnrObj* object);
  ICnrCtl& enableDropOn(ICnrObj* object, Boolean enable = true);
  ICnrCtl& disableDropOn(ICnrObj* object);
  ICnrCtl& enableEditing(ICnrObj* object, Boolean enable = true);
  ICnrCtl& disableEditing(ICnrObj* object);
  ICnrCtl& showSourceEmphasis(ICnrObj* object, Boolean show = true);
  ICnrCtl& hideSourceEmphasis(ICnrObj* object);
  ICnrCtl& showObject(ICnrObj* object, Boolean show = true);
  ICnrCtl& hideObject(ICnrObj* object);
  ICnrCtl& refreshObject(ICnrObj* object);
  // The container's own source emphasis, also the window's.
  virtual ICnrCtl& showSourceEmphasis(Boolean show = true);
  virtual ICnrCtl& hideSourceEmphasis();
  IWindow& setSourceEmphasis(Boolean show = true) override;
  IWindow& clearSourceEmphasis() override;

  // ---- Filtering and sorting ----
  // Shows the objects the function accepts and hides the others ("CM_FILTER"
  // when refused). An object hidden (or under a hidden parent) is no longer
  // selected: a cursor over the selected objects, and so
  // removeSelectedObjects and deleteSelectedObjects, never take it. The
  // cursor on a hidden object moves to the next object shown (else the one
  // before it). Handlers hear of each change as of any other change of
  // emphasis; an object shown again comes back unselected.
  ICnrCtl& filter(const FilterFn& filterFunction);
  ICnrCtl& filter();
  ICnrCtl& sort(const CompareFn& compareFunction);
  ICnrCtl& sortByIconText(Boolean ascending = true);

  // ---- Views ----
  Boolean isTextView() const;
  Boolean isNameView() const;
  Boolean isIconView() const;
  Boolean isDetailsView() const;
  Boolean isFlowedView() const;
  Boolean isTreeView() const;
  // Replaces the view bits (text, name, icon, details, flowed, tree); the
  // mini-icons bit stays.
  ICnrCtl& setView(unsigned long viewBits);
  ICnrCtl& showTextView();
  ICnrCtl& showNameView();
  ICnrCtl& showIconView();
  ICnrCtl& showDetailsView();
  ICnrCtl& showTreeTextView();
  ICnrCtl& showTreeNameView();
  ICnrCtl& showTreeIconView();
  ICnrCtl& showFlowedTextView();
  ICnrCtl& showFlowedNameView();

  // ---- Icons ----
  ICnrCtl& setIconSize(const ISize& size);
  ISize iconSize() const;
  ICnrCtl& arrangeIconView();
  // Places a top-level object's icon; an object the container does not
  // hold only has the position stored.
  virtual ICnrCtl& moveIconTo(ICnrObj* object, const IPoint& position);

  // ---- Tree view ----
  virtual ICnrCtl& showTreeLine(long width = 1);
  virtual ICnrCtl& hideTreeLine();
  virtual ICnrCtl& setTreeViewIndent(long indent);
  virtual ICnrCtl& setTreeExpandIconSize(const ISize& size);
  virtual ICnrCtl& setTreeItemIcons(const IPointerHandle& expanded, const IPointerHandle& collapsed);
  virtual ICnrCtl& setTreeItemIcons(const IResourceId& expanded, const IResourceId& collapsed);
  ICnrCtl& expand(ICnrObj* object);
  ICnrCtl& collapse(ICnrObj* object);
  virtual ICnrCtl& expandAll();
  virtual ICnrCtl& collapseAll();

  // ---- Geometry ----
  // Rectangles in window coordinates; empty when the window system has none.
  IRectangle textRectangle(const ICnrObj* object) const;
  IRectangle iconRectangle(const ICnrObj* object, Boolean includeText = false) const;
  IRectangle detailObjectRectangle(const ICnrObj* object, Boolean rightWindow = false) const;
  IRectangle detailObjectRectangle(const ICnrObj* object, const IContainerColumn* column) const;
  // The viewport query: indicator 2 the window's visible part in window
  // coordinates, 4 in workspace coordinates.
  IRectangle viewport(unsigned long indicator, Boolean rightWindow = false) const;
  IRectangle viewportRectangle() const;
  IRectangle workspaceRectangle() const;
  IRectangle workspaceToWindow(const IRectangle& workspace, Boolean rightWindow = false) const;
  IContainerColumn* columnUnderPoint(const IPoint& point) const;
  ICnrObj* objectUnderPoint(const IPoint& point) const;

  // ---- Scrolling ----
  virtual ICnrCtl& scrollVertically(long amount);
  virtual ICnrCtl& scrollHorizontally(long amount, Boolean rightWindow = false);
  virtual ICnrCtl& scroll(long vertical, long horizontal, Boolean rightWindow = false);
  virtual ICnrCtl& scrollDetailsHorizontally(long amount, Boolean rightWindow = false);
  virtual ICnrCtl& scrollToIcon(const ICnrObj* object);
  virtual ICnrCtl& scrollToObject(const ICnrObj* object, const IContainerColumn* column = 0,
                                  Boolean toTopLeft = false);

  // ---- In-place editing ----
  // Each asks the window system to open its edit window over the text
  // ("CM_OPENEDIT" when it refuses: a read-only text, or one not shown);
  // an ICnrEditHandler attached to the container follows the edit and
  // writes the text back. The column of an object's edit names a details
  // datum; without one the object's own text is edited. In the edit
  // window Enter, Tab and Shift+Tab end the edit keeping the text (no tab
  // or line end goes into it) and Esc ends it leaving the text as it was;
  // the focus then goes back to the container.
  virtual ICnrCtl& editContainerTitle();
  virtual ICnrCtl& editColumnTitle(IContainerColumn* column);
  virtual ICnrCtl& editObject(ICnrObj* object, IContainerColumn* column = 0);
  // Ends the open edit, if any ("CM_CLOSEEDIT").
  virtual ICnrCtl& closeEdit();
  // The open edit as the edit handler records it; each 0 when none. The
  // edit column is stored before an object's or a heading's edit opens;
  // an open refused leaves it as the open edit has it (none when no edit
  // is open), so does an edit that has not begun when the open returns
  // (one asked for as another ended: its begin records its column), and a
  // column removed is no longer the edit column.
  virtual ICnrCtl& setEditWindow(IWindow* window);
  virtual ICnrCtl& setEditColumn(IContainerColumn* column);
  virtual ICnrCtl& setEditObject(ICnrObj* object);
  IWindow* editWindow() const { return currentEditWindow; }
  IContainerColumn* editColumn() const { return currentEditColumn; }
  ICnrObj* editObject() const { return currentEditObject; }

protected:
  ISize calcMinimumSize() const override;

private:
  friend class ICnrDestroyHandler;
  friend class ICnrObj;
  friend class IContainerColumn;
  enum : std::uint32_t {
    openFlag = 0x01,
    refreshOff = 0x02,
    deleteObjectsOnClose = 0x08,
    deleteColumnsOnClose = 0x10,
    refreshPending = 0x20
  };
  struct Info;

  void construct();
  void cleanUp();
  void closeOpenEdit();
  ICnrCtl& sendInfo(unsigned long mask) const;
  // The cached information record, as last queried or written.
  CNRINFO& cachedInfo() const;
  ICnrCtl& toggleAttribute(const Attribute& attribute, Boolean on);
  ICnrCtl& setSelectionStyle(unsigned long bit);
  static unsigned long normalisedStyle(unsigned long style);
  void cursorChanged() { ++objectChanges; }
  // Takes a column being deleted out of the container.
  void forgetColumn(IContainerColumn* column);
  void forgetSplitAndEditOf(const IContainerColumn* column);
  void removeAllColumnsOnClose();
  void removeSelected(Boolean deleteThem);
  IRectangle recordRectangle(const ICnrObj* object, Boolean rightWindow, unsigned long extent,
                             const char* signature) const;
  IRectangle windowViewport(Boolean rightWindow) const;
  ICnrCtl& openEdit(FIELDINFO* field, MINIRECORDCORE* record, unsigned long id, const char* signature);
  ICnrCtl& openColumnEdit(IContainerColumn* column, MINIRECORDCORE* record, unsigned long id,
                          const char* signature);
  IPoint workspaceOrigin(Boolean rightWindow) const;
  // The window-x span of the column in its split window; false for a
  // hidden one.
  Boolean columnSpan(const IContainerColumn* column, long& left, long& right) const;

  std::unique_ptr<Info> info;
  IContainerColumn* lastColumnBeforeSplit = 0;
  IContainerColumn* currentEditColumn = 0;
  ICnrObj* currentEditObject = 0;
  IWindow* currentEditWindow = 0;
  std::int32_t splitBarPosition = -1;
  std::uint32_t containerFlags = 0;
  IBitmapHandle backgroundBitmap;
  std::uint32_t objectChanges = 0;
  std::uint32_t columnChanges = 0;

public:
  // ---- For the library ----
  // Every container of the process: a copy taken under the set's lock.
  static ContainerSet allContainers();
  static unsigned long containerCount();
  // Repaints the visible containers with refresh on that wait for one.
  static void refreshPendingContainers();
  // The shared setter of a normalised selection style, for tests of the rule.
  static unsigned long selectionStyleOf(unsigned long style) { return normalisedStyle(style); }
};

// Runs the close-time clean-up of a container when its window is destroyed
// before its object; one for the process.
class ICnrDestroyHandler : public IHandler {
public:
  static ICnrDestroyHandler& instance();
  ICnrDestroyHandler& handleEventsFor(ICnrCtl* container);
  ICnrDestroyHandler& stopHandlingEventsFor(ICnrCtl* container);
  // Window-pointer forms: nothing.
  IHandler& handleEventsFor(IWindow* window) override;
  IHandler& stopHandlingEventsFor(IWindow* window) override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
};

// The locale comparison of two texts: 0 equal, -1 less, 1 greater or failure.
int ICnrCompareText(const char* first, const char* second);

#endif
