// ilistbx2.hpp: the item family that IListBox and IComboBox share: items
// inserted, replaced, removed and read over the window system's list
// messages, their handles, the selection, searching, the top item, and the
// nested Cursor that walks all items or only the selected ones.
//
// It is written once, as a base between each class and that class's own
// base, and compiled for both in ilistbx2.cpp; errors name the class
// ("IListBox::add(unsigned long,const char*)") and the file "ilistbx2".
//
// Items are numbered from 0. Every insertion, removal and removal of all
// items made through the object counts as a change, also when the window
// refuses it; a cursor is valid from its positioning until the next change,
// until a move fails, or, walking the selected items, until its item is
// deselected. Changes sent to the window by other means are seen only
// through the cursor's index and selection checks.
#ifndef ILISTBX2_HPP
#define ILISTBX2_HPP

#include <ireslib.hpp>
#include <istring.hpp>
#include <ibase.hpp>

#include <cstdint>
#include <string>

template <class Control, class Base>
class IListFamily : public Base {
public:
  using Boolean = IBase::Boolean;

  // As a start index of locateText: from the beginning of the list.
  static const unsigned long first;     // 0xFFFFFFFF
  // locateText's answer when nothing matches.
  static const unsigned long notFound;  // 0xFFFFFFFF

  enum SearchType { prefix, substring, exactMatch };

  class Cursor : public IVBase {
  public:
    enum Filter { selectedItems, allItems };

    Cursor(const Control& list, Filter filter);
    ~Cursor() override;

    void invalidate();
    unsigned long index() const { return current; }
    // Makes an existing item the current one and the cursor valid again.
    Boolean setIndex(unsigned long index);
    Boolean isValid() const;
    // setToFirst and setToLast leave the cursor as it was when they find
    // nothing; a failed move invalidates it.
    Boolean setToFirst();
    Boolean setToNext();
    Boolean setToPrevious();
    Boolean setToLast();

  private:
    friend class IListFamily;
    const Control* list;
    std::uint32_t current;
    unsigned char filter;  // 0: the selected items, else all
    std::uint32_t snapshot = 0;
  };

  // ---- Insertion: each answers the new item's index ----
  // An index past the end appends; 0xFFFFFFFF appends, 0xFFFFFFFE and
  // 0xFFFFFFFD insert in ascending and descending order. A list holds at
  // most 32,767 items: adding to a full one raises IAccessError
  // "LM_INSERTITEM:The list box is full. It holds at most 32767 items.".
  unsigned long add(unsigned long index, const char* text);
  unsigned long add(unsigned long index, const IResourceId& text);
  unsigned long addAsFirst(const char* text);
  unsigned long addAsFirst(const IResourceId& text);
  unsigned long addAsLast(const char* text);
  unsigned long addAsLast(const IResourceId& text);
  unsigned long addAscending(const char* text);
  unsigned long addAscending(const IResourceId& text);
  unsigned long addDescending(const char* text);
  unsigned long addDescending(const IResourceId& text);
  // The cursor forms move the cursor to the new item. add inserts before
  // the cursor's item, addAsNext after it; both want a valid cursor.
  Control& add(const char* text, Cursor& cursor);
  Control& add(const IResourceId& text, Cursor& cursor);
  Control& addAsFirst(const char* text, Cursor& cursor);
  Control& addAsFirst(const IResourceId& text, Cursor& cursor);
  Control& addAsLast(const char* text, Cursor& cursor);
  Control& addAsLast(const IResourceId& text, Cursor& cursor);
  Control& addAsNext(const char* text, Cursor& cursor);
  Control& addAsNext(const IResourceId& text, Cursor& cursor);

  // ---- Replacement, removal, reading ----
  Control& replaceAt(const char* text, const Cursor& cursor);
  Control& replaceAt(const IResourceId& text, const Cursor& cursor);
  Control& setItemText(unsigned long index, const char* text);
  Control& setItemText(unsigned long index, const IResourceId& text);
  // Leaves the cursor on the item that followed the removed one, or invalid
  // when there was none.
  Control& removeAt(Cursor& cursor);
  // Answers the number of items left; the reply is not checked.
  unsigned long remove(unsigned long index);
  Control& removeAll();
  IString elementAt(const Cursor& cursor) const;
  // Library error 154 for an index that names no item.
  IString itemText(unsigned long index) const;
  unsigned long count() const;
  Boolean isEmpty() const;
  Control& setItemHandle(unsigned long index, unsigned long handle);
  unsigned long itemHandle(unsigned long index) const;

  // ---- Selection ----
  Control& select(unsigned long index, Boolean select = true);
  Control& deselect(unsigned long index);
  Boolean isSelected(unsigned long index) const;
  // The first selected index, or -1.
  long selection() const;

  // ---- Search and scrolling ----
  // Searches after the start index and round to it; notFound when nothing
  // matches.
  long locateText(const char* text, Boolean caseSensitive = true, SearchType type = exactMatch,
                  long startIndex = first) const;
  long locateText(const IResourceId& text, Boolean caseSensitive = true,
                  SearchType type = exactMatch, long startIndex = first) const;
  // Raises "LM_QUERYTOPINDEX" for an empty list.
  unsigned long top() const;
  Control& setTop(unsigned long index);
  Boolean isHorizontalScroll() const;

protected:
  IListFamily() = default;
  ~IListFamily() override = default;

  Control& self() { return static_cast<Control&>(*this); }
  // The member's signature under the class's name, for error locations.
  static std::string signature(const char* member);

private:
  std::uint32_t changes = 0;
};

#endif
