#ifndef IELEMCUR_HPP
#define IELEMCUR_HPP

// The abstract cursor of every collection: a position in one collection,
// either on an element or not valid. A cursor belongs to the collection it
// was made for and is not valid until it is set.
class IElementCursor {
public:
  virtual ~IElementCursor();
  virtual bool setToFirst() = 0;
  virtual bool setToNext() = 0;
  virtual bool isValid() const = 0;
  virtual void invalidate() = 0;

protected:
  IElementCursor() noexcept = default;
  IElementCursor(const IElementCursor&) noexcept = default;
  IElementCursor& operator=(const IElementCursor&) noexcept = default;
};

// An object that does one thing to one element; the const instantiation
// serves the operations that reach a constant element.
template <class Element>
class IElementApplicator {
public:
  virtual ~IElementApplicator() = default;
  virtual bool applyTo(Element& element) = 0;
};

#endif
