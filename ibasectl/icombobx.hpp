// icombobx.hpp: IComboBox, the window system's combo box (class 2): an
// entry field with a list. Its entry part has every operation of
// IEntryField; its list part the items, cursor and search of the shared item
// family (ilistbx2.hpp). The list of a simple combo box always shows; the
// drop-down kinds drop it down on request, and a drop-down list shows only
// the selected item in its entry part. IShowListHandler hears that a combo
// box's list is about to drop down.
//
// isEmpty() is the list's (no items); the entry part's text is empty when
// IEntryField::isEmpty() says so.
//
// At the keyboard Up and Down move the list's selection; F4, Alt+Down and
// Alt+Up drop the list down or take it up, with the list-shown notice a
// click on the button gives (IShowListHandler). Esc takes a dropped list up
// with the choice and text it had before it dropped down, and cancels
// nothing; Enter on a dropped list chooses the item and takes the list up.
// Enter on a closed list (or a simple combo box) is the enter event
// (ISelectHandler::enter) and then goes on to the owner, so that a dialog
// or canvas presses its default push button. In a drop-down list letters
// typed select the item they begin, as in a list box, and Home and End
// select the first and the last item; in the other kinds letters are typed
// into the entry part and Home and End move in its text.
#ifndef ICOMBOBX_HPP
#define ICOMBOBX_HPP

#include <ictlevt.hpp>
#include <ientryfd.hpp>
#include <ihandler.hpp>
#include <ilistbx2.hpp>

class IComboBox : public IListFamily<IComboBox, IEntryField> {
public:
  using Style = IControl::Style;
  static const Style simpleType;        // 0x1: the list always shows below the entry part
  static const Style dropDownType;      // 0x2: the list drops down on request
  static const Style dropDownListType;  // 0x4: as dropDownType; the entry part shows the selection
  static const Style horizontalScroll;  // 0x8
  static const Style anyData;           // 0x200: removed before the window sees it
  static const Style sbcsData;          // 0x1000
  static const Style dbcsData;          // 0x2000
  static const Style mixedData;         // 0x4000: the window gets 0x3000 in its place
  // The default carries simpleType, and a style with two type bits is a
  // simple combo box (type()): for another kind, take the default's type
  // bit out, as in (defaultStyle() & ~simpleType) | dropDownListType.
  static const Style classDefaultStyle;  // visible, anyData, simpleType
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ControlType { simple, dropDown, dropDownList };

  // The style needs one of the three type bits.
  IComboBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
            const Style& style = defaultStyle());
  IComboBox(unsigned long id, IWindow* parent);
  IComboBox(const IWindowHandle& handle);
  ~IComboBox() override;

  // Exactly dropDownType or dropDownListType; any other combination is simple.
  ControlType type() const;
  // Nothing for a simple combo box, whose list always shows.
  IComboBox& showList(Boolean show = true);
  IComboBox& hideList();
  Boolean isListShowing() const;

  // Deselects the selected item; a combo box selects at most one.
  IComboBox& deselectAll();
  unsigned long numberOfSelections() const;

  using IListFamily<IComboBox, IEntryField>::isEmpty;

protected:
  // The entry field's, five times as tall.
  ISize calcMinimumSize() const override;

private:
  friend class IListFamily<IComboBox, IEntryField>;
  static constexpr const char* familyName = "IComboBox";
};

extern template class IListFamily<IComboBox, IEntryField>;

// Offered the control notifications of its windows or of the windows they
// own; answers listShown for a combo box's "list about to show" (code 6).
class IShowListHandler : public IHandler {
public:
  IShowListHandler();
  ~IShowListHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean listShown(IControlEvent& event) = 0;
};

#endif
