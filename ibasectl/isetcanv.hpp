// isetcanv.hpp: ISetCanvas, a canvas that lays its children out in decks:
// rows (or columns) of children in creation order, each at its minimum
// size, with a margin around the set, a pad between neighbours, one of three
// packings and one of nine alignments. With a text it draws itself as a
// group box with that title.
//
// Each child is laid out at its minimum size (its calcMinimumSize(), or the
// size given to setMinimumSize()), not at the rectangle it was made with.
//
// A set canvas never looks at its own size: it computes the size it needs
// (its layout size, which is also its minimum size) and lays the children
// out in an area of that size at its bottom-left corner, rows counted from
// that area's top edge. So a canvas taller or wider than its layout size
// shows its children at its bottom left with the extra space above and to
// the right (give it its minimum size, or put it in a canvas that does, to
// have no gap), and a smaller one cuts off the children nearest its top.
#ifndef ISETCANV_HPP
#define ISETCANV_HPP

#include <icanvas.hpp>
#include <ilnseq.hpp>
#include <istring.hpp>

#include <cstdint>

class IResourceId;

class ISetCanvas : public ICanvas {
public:
  // The set-canvas bits of the style (mask 0x7FF) are the library's own: the
  // window never carries them. At most one bit of each group may be given;
  // a group without a bit behaves as its first member.
  static const Style deckRows;      // 0x0001
  static const Style deckColumns;   // 0x0002
  static const Style packNatural;   // 0x0004
  static const Style packGrid;      // 0x0008
  static const Style packUniform;   // 0x0010
  static const Style alignLeft;     // 0x0020
  static const Style alignRight;    // 0x0040
  static const Style alignHMiddle;  // 0x0080
  static const Style alignTop;      // 0x0100
  static const Style alignBottom;   // 0x0200
  static const Style alignVMiddle;  // 0x0400
  static const Style classDefaultStyle;  // visible, rows, natural, left, top
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum DeckOrientation { rows, columns };
  enum PackType { natural, grid, uniform };
  // Row (top, centred, bottom) times 3 plus column (left, centred, right).
  enum Alignment {
    upperLeft, upperMiddle, upperRight,
    middleLeft, middle, middleRight,
    lowerLeft, lowerMiddle, lowerRight
  };
  enum ColorArea { background };

  // One child during one layout: its rectangle (y grows downwards from the
  // top of the layout area until the last step), its window, and for the
  // first child of a deck the deck's extent across the decks.
  class ChildRecord {
  public:
    explicit ChildRecord(IWindow* window);

    IRectangle rectangle() const;
    IPoint position() const;
    ISize size() const;
    ChildRecord& moveTo(const IPoint& position);
    ChildRecord& setX(long x);
    ChildRecord& setY(long y);
    ChildRecord& sizeTo(const ISize& size);
    // Set the one dimension; the other becomes 0.
    ChildRecord& setWidth(long width);
    ChildRecord& setHeight(long height);
    IWindow* window() const { return child; }
    unsigned long firstOfDeck() const { return deckStart; }
    ChildRecord& setFirstOfDeck(unsigned long first);
    long deckExtent() const { return extentAcross; }
    ChildRecord& setDeckExtent(long extent);

  private:
    std::int32_t originX = 0, originY = 0, cornerX = 0, cornerY = 0;
    IWindow* child;
    std::uint32_t deckStart = 0;
    std::int32_t extentAcross = 0;
  };
  typedef ILinkedList<ChildRecord*> ChildList;

  // Library error 43 when a group has two bits.
  ISetCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
             const Style& style = defaultStyle());
  ~ISetCanvas() override;

  // The canvas marks its layout (0x180) whenever a setter changes a value.
  ISetCanvas& setDeckOrientation(DeckOrientation orientation);
  ISetCanvas& setPackType(PackType packType);
  ISetCanvas& setAlignment(Alignment alignment);
  ISetCanvas& setDeckCount(unsigned long decks);
  ISetCanvas& setPad(const ISize& pad);
  ISetCanvas& setMargin(const ISize& margin);
  DeckOrientation deckOrientation() const;
  PackType packType() const;
  Alignment alignment() const;
  unsigned long deckCount() const;
  ISize pad() const;
  ISize margin() const;

  IColor color(ColorArea area) const;
  ISetCanvas& setColor(ColorArea area, const IColor& color);

  // A non-empty text makes the canvas a group box with that title; the
  // null or empty text a plain canvas again.
  virtual ISetCanvas& setText(const char* text);
  virtual ISetCanvas& setText(const IResourceId& text);
  virtual IString text() const;

  // A child's minimum-size change marks the layout (soon, unless a font
  // change is on its way); the canvas's own font change does when it has a
  // text.
  ISetCanvas& setLayoutDistorted(unsigned long layoutAttributesOn,
                                 unsigned long layoutAttributesOff) override;
  ISetCanvas& layout() override;

  // Widens the layout size for the text and adds the title's height.
  ISetCanvas& expandForText();

private:
  unsigned long replaceStyleBits(unsigned long group, unsigned long bits);
  // Fills the list with a record for each child that has a window object,
  // in creation order.
  void collectChildren(ChildList& children);
  // The sizes and positions of one layout; answers the total size.
  ISize placeChildren(ChildList& children);

  std::uint32_t decks = 1;
  std::uint32_t setStyle;
  ISize marginSize;
  ISize padSize;
};

#endif
