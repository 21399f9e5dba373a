// catalogue: a container of catalogue items. The frame's client is a
// container that shows the items as icons or as a details view of columns;
// the View menu sorts the items by name and filters them; each item has a
// pop-up menu whose Rename edits its name in place. Settings... opens a
// notebook of two pages: a set canvas with a list box, a combo box and
// check boxes, and a multi-cell canvas with a slider and a spin button.
//
// The program plays its user and writes pictures along the way into the
// folder given on the command line (else the working folder); it ends with
// 1 when something did not happen as it should.
#include <voskui.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include "snapshot.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace {

enum Commands : unsigned long {
  showIcons = 101, showDetails = 102, sortByName = 103, onlyBooks = 104, allItems = 105,
  openSettings = 110, itemMenu = 2, renameItem = 201, deleteItem = 202
};
enum Icons : unsigned long { bookIcon = 11, discIcon = 12, gameIcon = 13 };

// One item of the catalogue: its name and icon are the container object's
// own; its kind and price are fields that columns of the details view show.
class Item : public ICnrObj {
public:
  Item(const char* name, const char* kind, unsigned long icon, unsigned long price)
    : ICnrObj(IString(name), icon), kind(kind), price(price)
  {
  }

  IString kind;
  unsigned long price;

  // Where a field lies in the object: a column's data offset.
  unsigned long offsetOf(const void* field) const
  {
    return static_cast<const char*>(field) - reinterpret_cast<const char*>(static_cast<const ICnrObj*>(this));
  }
};

// Shows only the books.
class BooksOnly : public ICnrCtl::FilterFn {
public:
  Boolean isMemberOf(ICnrObj* object, ICnrCtl&) const override
  {
    return static_cast<Item*>(object)->kind == "Book";
  }
};

// The pop-up menu of the item under the pointer; its commands go to the
// frame, which remembers the item they are for.
class ItemMenus : public ICnrMenuHandler {
public:
  ICnrObj* chosen = nullptr;
  std::unique_ptr<IPopUpMenu> menu;

protected:
  Boolean contextMenuRequest(IMenuEvent& event) override
  {
    chosen = popupMenuObject();
    if (!chosen)
      return false;
    menu = std::make_unique<IPopUpMenu>(IResourceId(itemMenu), event.window());
    menu->show(event.mousePosition());
    return true;
  }
};

// The settings dialog: a frame whose client is a notebook of two pages,
// each laid out by canvases. A canvas lays each child out at its minimum
// size, so the list box and the combo box are given one.
class SettingsDialog {
public:
  explicit SettingsDialog(IFrameWindow& owner)
    : frame("Catalogue Settings", IResourceId(0),
            IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder |
                IFrameWindow::dialogBackground),
      notebook(1, &frame, &frame, IRectangle()),
      // Page 1: a multi-cell canvas holding a set canvas, which stacks its
      // controls in one column and draws itself as a group box.
      viewPage(2, &notebook, &notebook, IRectangle()),
      viewSet(3, &viewPage, &viewPage, IRectangle()),
      viewLabel(4, &viewSet, &viewSet, IRectangle()),
      views(5, &viewSet, &viewSet, IRectangle()),
      sortLabel(6, &viewSet, &viewSet, IRectangle()),
      sortOrder(7, &viewSet, &viewSet, IRectangle(), IComboBox::dropDownListType | IWindow::visible),
      showTitles(8, &viewSet, &viewSet, IRectangle()),
      showPrices(9, &viewSet, &viewSet, IRectangle()),
      // Page 2: labels on the left, their controls on the right.
      sizePage(10, &notebook, &notebook, IRectangle()),
      iconSizeLabel(11, &sizePage, &sizePage, IRectangle()),
      iconSize(12, &sizePage, &sizePage, IRectangle(), 5, 0, ISlider::defaultStyle()),
      perRowLabel(13, &sizePage, &sizePage, IRectangle()),
      perRow(14, &sizePage, &sizePage, IRectangle(),
             ISpinButton::numericOnly | ISpinButton::master | IWindow::visible)
  {
    frame.setOwner(&owner);
    frame.setClient(&notebook);

    viewSet.setDeckOrientation(ISetCanvas::columns).setDeckCount(1);
    viewSet.setPad(ISize(6, 6)).setMargin(ISize(10, 10)).setText("Showing the items");
    viewLabel.setText("View:");
    for (const char* view : {"Icons", "Details", "Text"})
      views.addAsLast(view);
    views.setMinimumSize(ISize(180, 60));
    sortLabel.setText("Sort by:");
    for (const char* order : {"Name", "Price", "Kind"})
      sortOrder.addAsLast(order);
    sortOrder.setMinimumSize(ISize(180, 24));
    showTitles.setText("Show column titles");
    showPrices.setText("Show prices");
    viewPage.addToCell(&viewSet, 2, 2);

    iconSizeLabel.setText("Icon size:");
    iconSize.setMinimumSize(ISize(200, 56));
    const char* ticks[] = {"16", "24", "32", "40", "48"};
    for (unsigned long tick = 0; tick < 5; ++tick)
      iconSize.setTickLength(tick, 6).setTickText(tick, ticks[tick]);
    perRowLabel.setText("Items per row:");
    perRow.setRange(IRange(1, 8)).spinTo(4);  // a numeric spin button takes a range
    perRow.setMinimumSize(ISize(80, 24));
    sizePage.addToCell(&iconSizeLabel, 2, 2).addToCell(&iconSize, 4, 2);
    sizePage.addToCell(&perRowLabel, 2, 4).addToCell(&perRow, 4, 4);

    using Page = INotebook::PageSettings;
    viewPageHandle = notebook.addLastPage(Page("View", "What the catalogue shows", Page::autoPageSize), &viewPage);
    sizePageHandle = notebook.addLastPage(Page("Sizes", "How large it shows it", Page::autoPageSize), &sizePage);
    frame.moveSizeTo(IRectangle(IPoint(520, 40), ISize(420, 340)));  // beside the catalogue
  }

  IFrameWindow frame;
  INotebook notebook;
  IMultiCellCanvas viewPage;
  ISetCanvas viewSet;
  IStaticText viewLabel;
  IListBox views;
  IStaticText sortLabel;
  IComboBox sortOrder;
  ICheckBox showTitles;
  ICheckBox showPrices;
  IMultiCellCanvas sizePage;
  IStaticText iconSizeLabel;
  ISlider iconSize;
  IStaticText perRowLabel;
  ISpinButton perRow;
  IPageHandle viewPageHandle;
  IPageHandle sizePageHandle;
};

// The frame's commands: the View menu, the items' pop-up menus, Settings.
class CatalogueCommands : public ICommandHandler {
public:
  CatalogueCommands(IFrameWindow& frame, ICnrCtl& container, ItemMenus& menus)
    : frame(frame), container(container), menus(menus)
  {
  }
  std::unique_ptr<SettingsDialog> settings;

protected:
  Boolean command(ICommandEvent& event) override
  {
    switch (event.commandId()) {
      case showIcons: container.showIconView().arrangeIconView(); break;
      case showDetails: container.showDetailsView(); break;
      case sortByName: container.sortByIconText(); break;
      case onlyBooks: container.filter(BooksOnly()); break;
      case allItems: container.filter(ICnrCtl::AcceptAllFilter()); break;
      case renameItem:
        if (menus.chosen)
          container.editObject(menus.chosen);
        break;
      case deleteItem:
        if (menus.chosen) {
          container.removeObject(menus.chosen);
          delete menus.chosen;
          menus.chosen = nullptr;
        }
        break;
      case openSettings:
        settings = std::make_unique<SettingsDialog>(frame);
        settings->frame.show();
        settings->frame.setFocus();
        break;
      default: return false;
    }
    return true;
  }

private:
  IFrameWindow& frame;
  ICnrCtl& container;
  ItemMenus& menus;
};

// The scripted user's gestures.
void settle() { nexa::sim::pumpMessages(); }

void clickAt(POINTL at, int button = 1)
{
  nexa::sim::click(at, button);
  settle();
}

POINTL pointOn(const ICnrCtl& container, const ICnrObj* object)
{
  const IRectangle r = container.iconRectangle(object);
  return nexa::sim::screenPoint(container.handle(), POINTL{LONG(r.center().x()), LONG(r.center().y())});
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string pictures = example::pictureFolder(argc, argv);
  example::Checks check;
  bool wrote = true;
  auto snapshot = [&](const IWindow& window, const char* name) {
    wrote = example::snapshot(window.handle(), pictures, name) && wrote;
  };

  IFrameWindow frame(IResourceId(1), nullptr, nullptr, IRectangle(IPoint(40, 40), ISize(460, 340)),
                     IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::menuBar |
                         IFrameWindow::minimizeButton | IFrameWindow::maximizeButton |
                         IFrameWindow::sizingBorder);
  ICnrCtl container(FID_CLIENT, &frame, &frame, IRectangle());
  frame.setClient(&container);
  container.setDeleteObjectsOnClose().setDeleteColumnsOnClose();
  container.setTitle("My catalogue").showTitle();

  // The items, each made with `new`: the container deletes them on closing.
  struct Entry {
    const char* name;
    const char* kind;
    unsigned long icon;
    unsigned long price;
  };
  const Entry entries[] = {{"Sea Charts", "Book", bookIcon, 24},  {"Night Songs", "Music", discIcon, 12},
                           {"Chess Master", "Game", gameIcon, 30}, {"Atlas", "Book", bookIcon, 45},
                           {"Rain Album", "Music", discIcon, 9},    {"Ballads", "Book", bookIcon, 15}};
  Item* items[6] = {};
  for (int i = 0; i < 6; ++i) {
    items[i] = new Item(entries[i].name, entries[i].kind, entries[i].icon, entries[i].price);
    container.addObject(items[i]);
    container.enableEditing(items[i]);  // objects start read-only
  }

  // The details view's columns: the icon, the name, the kind and the price.
  const Item& any = *items[0];
  auto* iconColumn = new IContainerColumn(IContainerColumn::iconSource, IContainerColumn::defaultHeadingStyle(),
                                          IContainerColumn::icon);
  auto* nameColumn = new IContainerColumn(IContainerColumn::iconTextSource);
  auto* kindColumn = new IContainerColumn(any.offsetOf(&any.kind));
  auto* priceColumn = new IContainerColumn(any.offsetOf(&any.price), IContainerColumn::defaultHeadingStyle(),
                                           IContainerColumn::number | IContainerColumn::right |
                                               IContainerColumn::verticallyCentered | IContainerColumn::readOnlyData);
  iconColumn->setHeadingText("");
  nameColumn->setHeadingText("Name");
  kindColumn->setHeadingText("Kind");
  priceColumn->setHeadingText("Price");
  for (IContainerColumn* column : {iconColumn, nameColumn, kindColumn, priceColumn})
    container.addColumn(column);
  container.showDetailsViewTitles();

  ItemMenus menus;
  menus.handleEventsFor(&container);
  ICnrEditHandler editing;
  editing.handleEventsFor(&container);
  CatalogueCommands commands(frame, container, menus);
  commands.handleEventsFor(&frame);

  frame.show();
  container.setFocus();
  container.showIconView().arrangeIconView();
  settle();
  snapshot(frame, "catalogue-icons.png");

  const HWND menuBar = frame.frameControlHandle(IFrameWindow::menuBar);
  auto choose = [&](unsigned long item) {
    check.expect(nexa::sim::chooseMenuItem(menuBar, item), "every menu item can be chosen");
    settle();
  };

  // Details, sorted by name: Atlas comes first.
  choose(showDetails);
  choose(sortByName);
  check.expect(container.isDetailsView(), "the details view shows");
  check.expect(container.objectAtIndex(0) == items[3], "sorting by name puts Atlas first");
  snapshot(frame, "catalogue-details.png");

  // Only the books, then all items again.
  choose(onlyBooks);
  int shown = 0;
  for (Item* item : items)
    shown += container.isVisible(item) ? 1 : 0;
  check.expect(shown == 3, "the filter leaves the three books");
  snapshot(frame, "catalogue-books.png");
  choose(allItems);
  check.expect(container.isVisible(items[1]), "all items show again");

  // Back to the icons; the pop-up menu of Sea Charts; Rename; a new name.
  choose(showIcons);
  clickAt(pointOn(container, items[0]), 2);
  check.expect(menus.chosen == items[0] && menus.menu, "button 2 on an item shows its pop-up menu");
  snapshot(frame, "catalogue-popup.png");
  if (menus.menu) {
    check.expect(nexa::sim::chooseMenuItem(menus.menu->handle(), renameItem), "Rename can be chosen");
    settle();
  }
  check.expect(container.editObject() == items[0], "Rename opens the in-place edit");
  nexa::sim::typeText("Charts of the Sea");
  settle();
  snapshot(frame, "catalogue-rename.png");
  clickAt(nexa::sim::screenPoint(container.handle(), POINTL{8, 8}));  // a click elsewhere ends the edit
  check.expect(items[0]->iconText() == "Charts of the Sea", "the edit renames the item");

  // The settings notebook: the user picks Details, sorts by price and ticks
  // a check box on the first page, then sets the sizes on the second.
  choose(openSettings);
  SettingsDialog* dialog = commands.settings.get();
  check.expect(dialog != nullptr, "Settings... opens the dialog");
  if (dialog) {
    dialog->views.select(1);
    dialog->sortOrder.select(1);
    clickAt(nexa::sim::screenPoint(dialog->showPrices.handle()));
    check.expect(dialog->showPrices.isSelected(), "a click ticks the check box");
    check.expect(dialog->views.selection() == 1 && dialog->sortOrder.selection() == 1,
                 "the list box and the combo box hold the choices");
    snapshot(dialog->frame, "catalogue-settings-view.png");

    dialog->notebook.turnToPage(dialog->sizePageHandle);
    settle();
    dialog->iconSize.moveArmToTick(2);
    const ISize spin = dialog->perRow.size();  // its up arrow: right, upper half
    clickAt(nexa::sim::screenPoint(dialog->perRow.handle(),
                                   POINTL{LONG(spin.width() - 4), LONG(spin.height() * 3 / 4)}));
    check.expect(dialog->iconSize.armTickOffset() == 2, "the slider's arm is on 32");
    check.expect(dialog->perRow.value() == 5, "the up arrow spins the number up");
    snapshot(dialog->frame, "catalogue-settings-sizes.png");
    commands.settings.reset();
  }

  commands.stopHandlingEventsFor(&frame);
  editing.stopHandlingEventsFor(&container);
  menus.stopHandlingEventsFor(&container);
  check.expect(wrote, "every picture is written");
  return check.exitCode();
}
