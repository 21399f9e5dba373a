// The item family of the list box and the combo box, compiled once for each.
#include <ilistbx2.hpp>

#include <icombobx.hpp>
#include <iexchelp.hpp>
#include <ilistbox.hpp>

#include <nexa/win.h>

#include <vector>

namespace {

// Turns the item operations of two controls into window messages: insertion, text, handles,
// selection, search and a cursor over all or only the selected items. Most overloads narrow down
// to a few members that send the message, with resource strings loaded on the way. The control and
// its cursors share one counter, changes: adding and removing items raise it, and a cursor whose
// snapshot differs from it is no longer valid. An operation that takes a cursor and alters the
// list must therefore set the cursor again afterwards, which is what setIndex is for.
constexpr const char* source = "ilistbx2";
// Differs from noneFound so that an unset cursor cannot be mistaken for a query's answer.
constexpr std::uint32_t noItem = 0xFFFFFFFDu;     // the cursor's "no current item"
constexpr std::uint32_t noneFound = 0xFFFFFFFFu;  // the 32-bit -1 of a query

// The low 16 bits of a reply read as a signed number: the list's failure
// replies (LIT_NONE, LIT_MEMERROR, LIT_ERROR).
short low16(const IEventResult& reply)
{
  // Narrowing to a signed 16-bit value lets a reply such as 0x0000FFFE compare as -2; an index up
  // to 32,767 stays non-negative and cannot look like a failure.
  return static_cast<short>(reply.lowNumber());
}

std::uint32_t word32(const IEventResult& reply)
{
  return static_cast<std::uint32_t>(reply.asULong());
}

// The pointer travels as a number, so the text must stay alive until sendEvent returns.
IEventParameter2 textParameter(const char* text)
{
  return IEventParameter2(reinterpret_cast<std::uintptr_t>(text));
}

// The next selected index after `after` (0xFFFFFFFF: from the start), or
// noneFound.
std::uint32_t nextSelected(const IWindowHandle& list, std::uint32_t after)
{
  return word32(list.sendEvent(LM_QUERYSELECTION, after, 0));
}

void throwListError(const char* message, const std::string& signature)
{
  ITHROWGUIERROR(message, source, signature.c_str(), IExceptionHelper::accessError,
                 IException::recoverable);
}

// Loads from the library the id itself carries. Callers turn the returned string into a const
// char* within one full expression, which keeps the temporary alive until the call it is passed to
// has finished.
IString loaded(const IResourceId& text)
{
  return text.resourceLibrary().loadString(text.id());
}

}  // namespace

template <class Control, class Base>
const unsigned long IListFamily<Control, Base>::first = 0xFFFFFFFFu;
template <class Control, class Base>
const unsigned long IListFamily<Control, Base>::notFound = 0xFFFFFFFFu;

// The template serves two controls, so the class name in an error's location comes from the
// control's familyName, as in "IListBox::removeAll()".
template <class Control, class Base>
std::string IListFamily<Control, Base>::signature(const char* member)
{
  return std::string(Control::familyName) + "::" + member;
}

// ---- Insertion ----

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::add(unsigned long index, const char* text)
{
  // Counted before the message is sent, so existing cursors become invalid even if the insertion
  // then fails.
  ++changes;
  // Past the end appends; the special indexes are negative and pass as they are.
  const auto n = static_cast<std::int32_t>(count());
  // The comparison is signed on purpose. In a list of 3 items, index 10 becomes 3, while
  // 0xFFFFFFFF is -1, lies below 3 and goes through unchanged.
  const auto wanted = static_cast<std::int32_t>(index);
  const std::int32_t position = wanted < n ? wanted : n;
  const IEventResult reply = this->handle().sendEvent(
      LM_INSERTITEM, static_cast<std::uint32_t>(position), textParameter(text));
  if (low16(reply) == LIT_MEMERROR || low16(reply) == LIT_ERROR)
    throwListError("LM_INSERTITEM", signature("add(unsigned long,const char*)"));
  // The reply is the index the item really got, which differs from the request for appended and
  // sorted items; the cursor overloads depend on it.
  return reply.asULong();
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::add(unsigned long index, const IResourceId& text)
{
  return add(index, static_cast<const char*>(loaded(text)));
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::addAsFirst(const char* text)
{
  return add(0, text);
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::addAsFirst(const IResourceId& text)
{
  return addAsFirst(static_cast<const char*>(loaded(text)));
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::addAsLast(const char* text)
{
  // The special indexes are -1 for the end, -2 for ascending and -3 for descending order; add
  // passes them on and the list works out the position.
  return add(0xFFFFFFFFu, text);
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::addAsLast(const IResourceId& text)
{
  return addAsLast(static_cast<const char*>(loaded(text)));
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::addAscending(const char* text)
{
  return add(0xFFFFFFFEu, text);
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::addAscending(const IResourceId& text)
{
  return addAscending(static_cast<const char*>(loaded(text)));
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::addDescending(const char* text)
{
  return add(0xFFFFFFFDu, text);
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::addDescending(const IResourceId& text)
{
  return addDescending(static_cast<const char*>(loaded(text)));
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::add(const char* text, Cursor& cursor)
{
  IASSERTSTATE(cursor.isValid(), source, signature("add(const char*,Cursor&)").c_str());
  // The insertion has just made the cursor stale; setIndex puts it on the new item with a fresh
  // snapshot. A cursor over selected items is valid there only if the new item is selected.
  cursor.setIndex(add(cursor.index(), text));
  return self();
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::add(const IResourceId& text, Cursor& cursor)
{
  return add(static_cast<const char*>(loaded(text)), cursor);
}

// Needs no valid cursor, since the position does not come from it; the same holds for addAsLast.
template <class Control, class Base>
Control& IListFamily<Control, Base>::addAsFirst(const char* text, Cursor& cursor)
{
  cursor.setIndex(addAsFirst(text));
  return self();
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::addAsFirst(const IResourceId& text, Cursor& cursor)
{
  return addAsFirst(static_cast<const char*>(loaded(text)), cursor);
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::addAsLast(const char* text, Cursor& cursor)
{
  cursor.setIndex(addAsLast(text));
  return self();
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::addAsLast(const IResourceId& text, Cursor& cursor)
{
  return addAsLast(static_cast<const char*>(loaded(text)), cursor);
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::addAsNext(const char* text, Cursor& cursor)
{
  IASSERTSTATE(cursor.isValid(), source, signature("addAsNext(const char*,Cursor&)").c_str());
  const std::uint32_t current = cursor.current;
  // Behind the last item this asks for an append. In a list of 3, a cursor at 2 sends 0xFFFFFFFF
  // and a cursor at 0 inserts at 1.
  const unsigned long at = current == count() - 1 ? 0xFFFFFFFFu : current + 1;
  cursor.setIndex(add(at, text));
  return self();
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::addAsNext(const IResourceId& text, Cursor& cursor)
{
  return addAsNext(static_cast<const char*>(loaded(text)), cursor);
}

// ---- Replacement, removal, reading ----

template <class Control, class Base>
Control& IListFamily<Control, Base>::replaceAt(const char* text, const Cursor& cursor)
{
  IASSERTSTATE(cursor.isValid(), source, signature("replaceAt(const char*,const Cursor&)").c_str());
  return setItemText(cursor.index(), text);
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::replaceAt(const IResourceId& text, const Cursor& cursor)
{
  return replaceAt(static_cast<const char*>(loaded(text)), cursor);
}

// Changing a text moves no item, so changes is not raised and cursors stay valid.
template <class Control, class Base>
Control& IListFamily<Control, Base>::setItemText(unsigned long index, const char* text)
{
  if (word32(this->handle().sendEvent(LM_SETITEMTEXT, static_cast<std::uint32_t>(index),
                                      textParameter(text))) == 0)
    throwListError("LM_SETITEMTEXT", signature("setItemText(unsigned long,const char*)"));
  return self();
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::setItemText(unsigned long index, const IResourceId& text)
{
  return setItemText(index, static_cast<const char*>(loaded(text)));
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::removeAt(Cursor& cursor)
{
  IASSERTSTATE(cursor.isValid(), source, signature("removeAt(Cursor&)").c_str());
  const std::uint32_t removed = cursor.current;
  // The step has to come before the removal: setToNext needs a valid cursor, and remove makes this
  // one stale. Taking B out of A, B, C moves the cursor from 1 to 2, removes 1 and sets the cursor
  // to 1, where C now is.
  cursor.setToNext();
  // False when the removed item was the last one the cursor could reach; the cursor then stays
  // invalid.
  const bool followed = cursor.isValid();
  remove(removed);
  // The following item moved one place up; setIndex takes the snapshot
  // after the removal, so the cursor stays valid on it.
  if (followed)
    cursor.setIndex(cursor.current - 1);
  return self();
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::remove(unsigned long index)
{
  // Counted whatever the list replies. The reply is handed to the caller and does not raise here.
  ++changes;
  return word32(this->handle().sendEvent(LM_DELETEITEM, static_cast<std::uint32_t>(index), 0));
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::removeAll()
{
  // Unlike remove, this raises on a refusal, and the counter goes up only after success, so a
  // failed call leaves cursors valid.
  if (word32(this->handle().sendEvent(LM_DELETEALL, 0, 0)) == 0)
    throwListError("LM_DELETEALL", signature("removeAll()"));
  ++changes;
  return self();
}

template <class Control, class Base>
IString IListFamily<Control, Base>::elementAt(const Cursor& cursor) const
{
  IASSERTSTATE(cursor.isValid(), source, signature("elementAt(const Cursor&) const").c_str());
  return itemText(cursor.index());
}

template <class Control, class Base>
IString IListFamily<Control, Base>::itemText(unsigned long index) const
{
  const auto item = static_cast<std::uint32_t>(index);
  const IEventResult length = this->handle().sendEvent(LM_QUERYITEMTEXTLENGTH, item, 0);
  // An index the list does not accept is reported as an invalid parameter, with the index in the
  // message.
  if (low16(length) == LIT_ERROR) {
    ITHROWLIBRARYERROR1(154, source, signature("itemText(unsigned long) const").c_str(),
                        IExceptionHelper::invalidParameter, IException::recoverable,
                        static_cast<const char*>(IString(index)));
  }
  // The window writes into a buffer of our own, never into a string's:
  // the room travels in 16 bits.
  const std::uint32_t size = std::min<std::uint32_t>(word32(length), 0xFFFEu);
  // One byte more than the text, for the terminator: a text of 5 characters gets 6 bytes. The
  // limit of 0xFFFE above keeps size + 1 at 0xFFFF or less, so the cast to 16 bits below loses
  // nothing.
  std::vector<char> buffer(size + 1, '\0');
  this->handle().sendEvent(LM_QUERYITEMTEXT,
                           IEventParameter1(static_cast<unsigned short>(item),
                                            static_cast<unsigned short>(size + 1)),
                           textParameter(buffer.data()));
  return IString(buffer.data(), size);
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::count() const
{
  return word32(this->handle().sendEvent(LM_QUERYITEMCOUNT, 0, 0));
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::isEmpty() const
{
  return count() == 0;
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::setItemHandle(unsigned long index, unsigned long handle)
{
  if (word32(this->handle().sendEvent(LM_SETITEMHANDLE, static_cast<std::uint32_t>(index),
                                      static_cast<std::uint32_t>(handle))) == 0)
    throwListError("LM_SETITEMHANDLE", signature("setItemHandle(unsigned long,unsigned long)"));
  return self();
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::itemHandle(unsigned long index) const
{
  return word32(this->handle().sendEvent(LM_QUERYITEMHANDLE, static_cast<std::uint32_t>(index), 0));
}

// ---- Selection ----

template <class Control, class Base>
Control& IListFamily<Control, Base>::select(unsigned long index, Boolean select)
{
  // Selecting does not raise changes. Cursors over all items stay valid, while a cursor over
  // selected items becomes invalid when its own item is deselected, because isValid asks the list
  // again.
  if (word32(this->handle().sendEvent(LM_SELECTITEM, static_cast<std::uint32_t>(index),
                                      select ? 1 : 0)) == 0)
    throwListError("LM_SELECTITEM", signature("select(unsigned long,Boolean)"));
  return self();
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::deselect(unsigned long index)
{
  return select(index, false);
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::isSelected(unsigned long index) const
{
  const auto item = static_cast<std::uint32_t>(index);
  // Asks for the first selected item after the one before. For item 0 the subtraction wraps to
  // 0xFFFFFFFF, which starts the query at the top of the list.
  const std::uint32_t found = nextSelected(this->handle(), item - 1);
  // The first test matters for index 0xFFFFFFFF, which would otherwise equal the "none" answer and
  // count as selected.
  return found != noneFound && found == item;
}

template <class Control, class Base>
long IListFamily<Control, Base>::selection() const
{
  // In a list with several selected items this is the one with the lowest index.
  const std::uint32_t found = nextSelected(this->handle(), noneFound);
  return found == noneFound ? -1 : static_cast<long>(found);
}

// ---- Search and scrolling ----

template <class Control, class Base>
long IListFamily<Control, Base>::locateText(const char* text, Boolean caseSensitive,
                                            SearchType type, long startIndex) const
{
  // With neither prefix nor substring set, the list compares whole texts.
  unsigned short flags = caseSensitive ? LSS_CASESENSITIVE : 0;
  if (type == prefix)
    flags |= LSS_PREFIX;
  else if (type == substring)
    flags |= LSS_SUBSTRING;
  // The start index shares one parameter with the flags and is cut to 16 bits, so -1 travels as
  // 0xFFFF.
  const IEventResult reply = this->handle().sendEvent(
      LM_SEARCHSTRING, IEventParameter1(flags, static_cast<unsigned short>(startIndex)),
      textParameter(text));
  if (low16(reply) == LIT_ERROR)
    throwListError("LM_SEARCHSTRING",
                   signature("locateText(const char*,IBase::Boolean,SearchType,long) const"));
  // Finding nothing is an ordinary answer, not an error. Compare the result with notFound, whose
  // value is converted here.
  if (low16(reply) == LIT_NONE)
    return static_cast<long>(notFound);
  return static_cast<long>(word32(reply));
}

template <class Control, class Base>
long IListFamily<Control, Base>::locateText(const IResourceId& text, Boolean caseSensitive,
                                            SearchType type, long startIndex) const
{
  return locateText(static_cast<const char*>(loaded(text)), caseSensitive, type, startIndex);
}

template <class Control, class Base>
unsigned long IListFamily<Control, Base>::top() const
{
  const IEventResult reply = this->handle().sendEvent(LM_QUERYTOPINDEX, 0, 0);
  if (low16(reply) == -1)
    throwListError("LM_QUERYTOPINDEX", signature("top() const"));
  return word32(reply);
}

template <class Control, class Base>
Control& IListFamily<Control, Base>::setTop(unsigned long index)
{
  // The reply is not looked at, so a refused index passes silently.
  this->handle().sendEvent(LM_SETTOPINDEX, static_cast<std::uint32_t>(index), 0);
  return self();
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::isHorizontalScroll() const
{
  return (this->style() & LS_HORZSCROLL) != 0;
}

// ---- Cursor ----

template <class Control, class Base>
IListFamily<Control, Base>::Cursor::Cursor(const Control& list, Filter filter)
    : list(&list), current(noItem), filter(filter != selectedItems)
{
}

template <class Control, class Base>
IListFamily<Control, Base>::Cursor::~Cursor() = default;

template <class Control, class Base>
void IListFamily<Control, Base>::Cursor::invalidate()
{
  current = noItem;
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::Cursor::setIndex(unsigned long index)
{
  // An index out of range leaves the cursor as it was and answers false. Whether the item is
  // selected is not checked, even for a cursor over selected items.
  if (index >= list->count())
    return false;
  current = static_cast<std::uint32_t>(index);
  // Taking the current count of changes makes a stale cursor valid again.
  snapshot = static_cast<const IListFamily*>(list)->changes;
  return true;
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::Cursor::isValid() const
{
  // The unset case is tested first, before the list is asked for its selection.
  if (current == noItem || current >= list->count())
    return false;
  // As in isSelected, the item before is the starting point, and index 0 wraps to a query from the
  // top.
  if (!filter && nextSelected(list->handle(), current - 1) != current)
    return false;
  // An index still in range may belong to another item after an insertion or removal, so any
  // counted change makes the cursor invalid until it is set again.
  return snapshot == static_cast<const IListFamily*>(list)->changes;
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::Cursor::setToFirst()
{
  // On an empty list, or with nothing selected, the cursor is left untouched, whereas setToNext
  // and setToPrevious invalidate it when they run out.
  if (list->isEmpty())
    return false;
  std::uint32_t found = 0;
  if (!filter) {
    found = nextSelected(list->handle(), noneFound);
    if (found == noneFound)
      return false;
  }
  current = found;
  snapshot = static_cast<const IListFamily*>(list)->changes;
  return true;
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::Cursor::setToNext()
{
  // A valid cursor implies at least one item, so count() - 1 cannot wrap here. Loops can use
  // isValid as their end test, because stepping past the last item invalidates the cursor.
  if (!isValid() || current >= list->count() - 1) {
    invalidate();
    return false;
  }
  if (filter) {
    // The snapshot is not renewed when stepping: isValid has just shown that it matches.
    ++current;
    return true;
  }
  const std::uint32_t found = nextSelected(list->handle(), current);
  // An answer equal to the current item would keep a loop in place for ever, so it counts as the
  // end.
  if (found == noneFound || found == current) {
    invalidate();
    return false;
  }
  current = found;
  return true;
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::Cursor::setToPrevious()
{
  if (!isValid() || current == 0) {
    invalidate();
    return false;
  }
  if (filter) {
    --current;
    return true;
  }
  // The selected item just before this one, walking from the first.
  std::uint32_t previous = noItem;
  // The list can only be asked for the next selected item, so going back means walking from the
  // start, at the cost of several messages for each selected item passed. With 1, 4 and 7
  // selected, a cursor at 7 ends at 4, and one at 1 finds nothing and is invalidated.
  Cursor walker(*list, selectedItems);
  for (walker.setToFirst(); walker.isValid() && walker.current < current; walker.setToNext())
    previous = walker.current;
  if (previous == noItem) {
    invalidate();
    return false;
  }
  current = previous;
  return true;
}

template <class Control, class Base>
IBase::Boolean IListFamily<Control, Base>::Cursor::setToLast()
{
  if (list->isEmpty())
    return false;
  // The empty list has been dealt with above, so the subtraction cannot wrap.
  std::uint32_t found = static_cast<std::uint32_t>(list->count() - 1);
  if (!filter) {
    Cursor walker(*list, selectedItems);
    if (!walker.setToFirst())
      return false;
    // The index is saved before each step, because the step that fails resets the walker's own
    // position.
    do
      found = walker.current;
    while (walker.setToNext());
  }
  current = found;
  snapshot = static_cast<const IListFamily*>(list)->changes;
  return true;
}

// The member bodies are in this file rather than in a header, so each control that uses the family
// needs its own line here to get code to link against.
template class IListFamily<IListBox, IControl>;
template class IListFamily<IComboBox, IEntryField>;
