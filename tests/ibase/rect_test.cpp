// Rectangles: normalising constructors, half-open and closed containment,
// strict intersection, the empty check after expanding and intersecting,
// scaling and the texts.
#include <gtest/gtest.h>
#include <voskui.hpp>

#include <functional>
#include <sstream>
#include <string>

namespace {

// Checks rectangles by their short text, so that one string comparison covers all four coordinates
// and shows them on failure. Rows that change a rectangle go through checkChanges, which holds the
// in-place method and its copying twin to the same expected text; queries and relations have
// tables of their own. Coordinates read as left, bottom, right, top. The constructors put the
// corners in order, but later operations may leave them inverted, and expanding, shrinking or
// intersecting gives (0,0,0,0) only when both coordinates are inverted.
const long int32Max = 2147483647L;
const long int32Min = -2147483648L;

// A rectangle's four coordinates as written in its short text.
std::string coordinates(const IRectangle& rectangle)
{
  return std::string(rectangle.shortText());
}

struct ChangeCase {
  const char* what;
  IRectangle before;
  std::function<IRectangle&(IRectangle&)> inPlace;
  std::function<IRectangle(const IRectangle&)> copy;
  const char* expected;
};

// The in-place form changes and returns the object; the copying form leaves
// the object alone and gives the same result.
void checkChanges(const ChangeCase* cases, std::size_t count)
{
  for (std::size_t i = 0; i < count; ++i) {
    const ChangeCase& c = cases[i];
    IRectangle copied = c.copy(c.before);
    EXPECT_EQ(coordinates(copied), c.expected) << c.what << " (copy)";
    IRectangle target = c.before;
    IRectangle& result = c.inPlace(target);
    EXPECT_EQ(&result, &target) << c.what;
    EXPECT_EQ(coordinates(target), c.expected) << c.what;
  }
}

}  // namespace

TEST(Rectangle, EveryConstructorButTheDefaultNormalises)
{
  // Each coordinate is put in order on its own: from (10,1) and (0,11) only the first is swapped,
  // giving (0,1,10,11). A size is added first, so (5,5) with (-2,3) reaches (3,8) and becomes
  // (3,5,5,8). In the last row 2147483647 + 1 wraps to -2147483648, which then sorts as the left
  // edge.
  struct {
    const char* what;
    IRectangle rectangle;
    const char* expected;
  } const cases[] = {
    {"default", IRectangle(), "IRectangle(0,0,0,0)"},
    {"two points", IRectangle(IPoint(10, 1), IPoint(0, 11)), "IRectangle(0,1,10,11)"},
    {"point and size", IRectangle(IPoint(5, 5), ISize(-2, 3)), "IRectangle(3,5,5,8)"},
    {"four values", IRectangle(10, 10, 0, 0), "IRectangle(0,0,10,10)"},
    {"record", IRectangle(RECTL{4, 8, 2, 1}), "IRectangle(2,1,4,8)"},
    {"corner values", IRectangle(-3, 7), "IRectangle(-3,0,0,7)"},
    {"corner pair", IRectangle(IPair(4, -5)), "IRectangle(0,-5,4,0)"},
    {"size wraps", IRectangle(IPoint(int32Max, 0), ISize(1, 1)),
     "IRectangle(-2147483648,0,2147483647,1)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(coordinates(c.rectangle), c.expected) << c.what;
  RECTL record = IRectangle(1, 2, 3, 4).asRECTL();
  EXPECT_EQ(record.xLeft, 1);
  EXPECT_EQ(record.yBottom, 2);
  EXPECT_EQ(record.xRight, 3);
  EXPECT_EQ(record.yTop, 4);
}

TEST(Rectangle, QueriesOfSizeAndNamedPoints)
{
  // The top edge has the larger second coordinate, so the top left of (0,0,10,20) is (0,20). A
  // centre is the halved sum of the edges: (-3 + 0) / 2 truncates to -1. In the third row the area
  // 2147483647 * 2 wraps to -2. In the last row the width is 2^32 - 1 and wraps to -1, and the sum
  // of the edges, -1, halves to 0.
  struct {
    IRectangle rectangle;
    long width, height, area;
    IPoint center, topLeft, bottomRight, topCenter, bottomCenter, leftCenter, rightCenter;
  } const cases[] = {
    {IRectangle(0, 0, 10, 20), 10, 20, 200, IPoint(5, 10), IPoint(0, 20), IPoint(10, 0),
     IPoint(5, 20), IPoint(5, 0), IPoint(0, 10), IPoint(10, 10)},
    // Halves truncate toward zero.
    {IRectangle(-3, -3, 0, 0), 3, 3, 9, IPoint(-1, -1), IPoint(-3, 0), IPoint(0, -3),
     IPoint(-1, 0), IPoint(-1, -3), IPoint(-3, -1), IPoint(0, -1)},
    // Sums, widths and areas wrap in 32 bits.
    {IRectangle(0, 0, int32Max, 2), int32Max, 2, -2, IPoint(int32Max / 2, 1),
     IPoint(0, 2), IPoint(int32Max, 0), IPoint(int32Max / 2, 2), IPoint(int32Max / 2, 0),
     IPoint(0, 1), IPoint(int32Max, 1)},
    {IRectangle(int32Min, 0, int32Max, 0), -1, 0, 0, IPoint(0, 0), IPoint(int32Min, 0),
     IPoint(int32Max, 0), IPoint(0, 0), IPoint(0, 0), IPoint(int32Min, 0), IPoint(int32Max, 0)},
  };
  for (const auto& c : cases) {
    std::string what = coordinates(c.rectangle);
    EXPECT_EQ(c.rectangle.width(), c.width) << what;
    EXPECT_EQ(c.rectangle.height(), c.height) << what;
    EXPECT_EQ(c.rectangle.size(), ISize(c.width, c.height)) << what;
    EXPECT_EQ(c.rectangle.area(), c.area) << what;
    EXPECT_EQ(c.rectangle.center(), c.center) << what;
    EXPECT_EQ(c.rectangle.topLeft(), c.topLeft) << what;
    EXPECT_EQ(c.rectangle.bottomRight(), c.bottomRight) << what;
    EXPECT_EQ(c.rectangle.topCenter(), c.topCenter) << what;
    EXPECT_EQ(c.rectangle.bottomCenter(), c.bottomCenter) << what;
    EXPECT_EQ(c.rectangle.leftCenter(), c.leftCenter) << what;
    EXPECT_EQ(c.rectangle.rightCenter(), c.rightCenter) << what;
  }
}

TEST(Rectangle, ContainsPointIsHalfOpen)
{
  // The left and bottom edges belong to the square and the right and top edges do not: (0,0) is
  // in, (10,5) and (5,10) are out. Squares laid side by side therefore share no point.
  const IRectangle square(0, 0, 10, 10);
  struct {
    IPoint point;
    bool contained;
  } const cases[] = {
    {IPoint(0, 0), true},   {IPoint(9, 9), true},    {IPoint(10, 5), false},
    {IPoint(5, 10), false}, {IPoint(-1, 5), false},  {IPoint(10, 10), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(square.contains(c.point), c.contained) << std::string(c.point.shortText());
}

TEST(Rectangle, ContainsRectangleIsClosedAndIntersectsIsStrict)
{
  // contains() allows shared edges, so the square contains itself and even the empty rectangle at
  // (10,10), which it does not contain as a point. intersects() needs the edges to pass each other
  // strictly; at a touching edge 10 < 10 fails, so there is no overlap.
  const IRectangle square(0, 0, 10, 10);
  struct {
    IRectangle other;
    bool contained, intersecting;
  } const cases[] = {
    {IRectangle(0, 0, 10, 10), true, true},
    {IRectangle(2, 2, 5, 5), true, true},
    {IRectangle(5, 5, 15, 15), false, true},
    {IRectangle(10, 0, 20, 10), false, false},  // touching edges
    {IRectangle(0, 10, 10, 20), false, false},
    {IRectangle(20, 20, 30, 30), false, false},
    {IRectangle(-5, -5, 20, 20), false, true},
    {IRectangle(10, 10, 10, 10), true, false},  // the corner as an empty rectangle
  };
  for (const auto& c : cases) {
    std::string what = coordinates(c.other);
    EXPECT_EQ(square.contains(c.other), c.contained) << what;
    EXPECT_EQ(square.intersects(c.other), c.intersecting) << what;
    // Intersecting must not depend on which rectangle is asked, unlike containing: (-5,-5,20,20)
    // encloses the square without being contained in it.
    EXPECT_EQ(c.other.intersects(square), c.intersecting) << what;
  }
}

TEST(Rectangle, MovingAndSizing)
{
  // moveTo() puts the origin at the point and keeps the size, so (1,2,3,4), 2 by 2, ends at corner
  // (1,1). centerAt() shifts the centre (5,2) to (0,0). sizeTo() keeps the origin (5,5) and adds
  // (-2,3) without reordering, giving (5,5,3,8), where the constructor from a point and a size
  // would give (3,5,5,8).
  const ChangeCase cases[] = {
    {"moveBy", IRectangle(1, 2, 3, 4), [](IRectangle& r) -> IRectangle& { return r.moveBy(IPair(10, -10)); },
     [](const IRectangle& r) { return r.movedBy(IPair(10, -10)); }, "IRectangle(11,-8,13,-6)"},
    {"moveTo", IRectangle(1, 2, 3, 4), [](IRectangle& r) -> IRectangle& { return r.moveTo(IPoint(-1, -1)); },
     [](const IRectangle& r) { return r.movedTo(IPoint(-1, -1)); }, "IRectangle(-1,-1,1,1)"},
    {"centerAt", IRectangle(0, 0, 10, 4), [](IRectangle& r) -> IRectangle& { return r.centerAt(IPoint(0, 0)); },
     [](const IRectangle& r) { return r.centeredAt(IPoint(0, 0)); }, "IRectangle(-5,-2,5,2)"},
    {"sizeTo keeps an inverted size", IRectangle(5, 5, 6, 6),
     [](IRectangle& r) -> IRectangle& { return r.sizeTo(ISize(-2, 3)); },
     [](const IRectangle& r) { return r.sizedTo(ISize(-2, 3)); }, "IRectangle(5,5,3,8)"},
  };
  checkChanges(cases, std::size(cases));
}

TEST(Rectangle, ExpandAndShrinkEmptyOnlyWhenInvertedInBothCoordinates)
{
  const IRectangle square(0, 0, 10, 10);
  // Shrinking by 5 makes the corners meet in (5,5), which is kept. By 6 they cross to (6,6,4,4),
  // inverted in both coordinates, and the result is (0,0,0,0). By (6,1) only the first coordinate
  // crosses, so (6,1,4,9) stays as it is.
  const ChangeCase cases[] = {
    {"expand by long", square, [](IRectangle& r) -> IRectangle& { return r.expandBy(2L); },
     [](const IRectangle& r) { return r.expandedBy(2L); }, "IRectangle(-2,-2,12,12)"},
    {"expand by pair", square, [](IRectangle& r) -> IRectangle& { return r.expandBy(IPair(1, -1)); },
     [](const IRectangle& r) { return r.expandedBy(IPair(1, -1)); }, "IRectangle(-1,1,11,9)"},
    {"shrink to a point", square, [](IRectangle& r) -> IRectangle& { return r.shrinkBy(5L); },
     [](const IRectangle& r) { return r.shrunkBy(5L); }, "IRectangle(5,5,5,5)"},
    {"shrink past both", square, [](IRectangle& r) -> IRectangle& { return r.shrinkBy(6L); },
     [](const IRectangle& r) { return r.shrunkBy(6L); }, "IRectangle(0,0,0,0)"},
    {"shrink past one stays inverted", square,
     [](IRectangle& r) -> IRectangle& { return r.shrinkBy(IPair(6, 1)); },
     [](const IRectangle& r) { return r.shrunkBy(IPair(6, 1)); }, "IRectangle(6,1,4,9)"},
  };
  checkChanges(cases, std::size(cases));
}

TEST(Rectangle, ScalingAndSizing)
{
  const IRectangle rectangle(10, 10, 21, 31);
  // scaleBy() multiplies all four coordinates, so 21 * 0.5 becomes 10. sizeBy() keeps the origin
  // and multiplies the size: 11 by 21 halved is 5 by 10, and the corner lands on (15,20). A
  // negative factor leaves the rectangle inverted, as in (20,-5,42,-15). In the last row 2^30 * 4
  // is 2^32, whose low 32 bits are 0.
  const ChangeCase cases[] = {
    {"scaleBy double", rectangle, [](IRectangle& r) -> IRectangle& { return r.scaleBy(0.5); },
     [](const IRectangle& r) { return r.scaledBy(0.5); }, "IRectangle(5,5,10,15)"},
    {"scaleBy two doubles", rectangle, [](IRectangle& r) -> IRectangle& { return r.scaleBy(2.0, -0.5); },
     [](const IRectangle& r) { return r.scaledBy(2.0, -0.5); }, "IRectangle(20,-5,42,-15)"},
    {"scaleBy long", rectangle, [](IRectangle& r) -> IRectangle& { return r.scaleBy(3L); },
     [](const IRectangle& r) { return r.scaledBy(3L); }, "IRectangle(30,30,63,93)"},
    {"scaleBy pair", rectangle, [](IRectangle& r) -> IRectangle& { return r.scaleBy(IPair(2, -1)); },
     [](const IRectangle& r) { return r.scaledBy(IPair(2, -1)); }, "IRectangle(20,-10,42,-31)"},
    {"sizeBy double", rectangle, [](IRectangle& r) -> IRectangle& { return r.sizeBy(0.5); },
     [](const IRectangle& r) { return r.sizedBy(0.5); }, "IRectangle(10,10,15,20)"},
    {"sizeBy two doubles", rectangle, [](IRectangle& r) -> IRectangle& { return r.sizeBy(1.0, 2.0); },
     [](const IRectangle& r) { return r.sizedBy(1.0, 2.0); }, "IRectangle(10,10,21,52)"},
    {"sizeBy long", rectangle, [](IRectangle& r) -> IRectangle& { return r.sizeBy(2L); },
     [](const IRectangle& r) { return r.sizedBy(2L); }, "IRectangle(10,10,32,52)"},
    {"sizeBy pair", rectangle, [](IRectangle& r) -> IRectangle& { return r.sizeBy(IPair(0, 3)); },
     [](const IRectangle& r) { return r.sizedBy(IPair(0, 3)); }, "IRectangle(10,10,10,73)"},
    {"long factor wraps in integers", IRectangle(0, 0, 1L << 30, 1), [](IRectangle& r) -> IRectangle& { return r.scaleBy(4L); },
     [](const IRectangle& r) { return r.scaledBy(4L); }, "IRectangle(0,0,0,4)"},
  };
  checkChanges(cases, std::size(cases));
}

TEST(Rectangle, IntersectionIsEmptiedOnlyWhenInvertedInBothCoordinates)
{
  // The intersection takes the larger origin and the smaller corner in each coordinate. For
  // (20,20,30,30) that is (20,20,10,10), inverted in both, so it is emptied; for (20,2,30,8) it is
  // (20,2,10,8), inverted only in the first, and is kept. Touching edges give a zero-width result
  // although intersects() says no. The union is the smallest rectangle around both, including
  // space that neither covers.
  struct {
    IRectangle first, second;
    const char* intersection;
    const char* unionOfBoth;
  } const cases[] = {
    {IRectangle(0, 0, 10, 10), IRectangle(5, 5, 15, 15), "IRectangle(5,5,10,10)", "IRectangle(0,0,15,15)"},
    {IRectangle(0, 0, 10, 10), IRectangle(10, 0, 20, 10), "IRectangle(10,0,10,10)", "IRectangle(0,0,20,10)"},
    {IRectangle(0, 0, 10, 10), IRectangle(20, 20, 30, 30), "IRectangle(0,0,0,0)", "IRectangle(0,0,30,30)"},
    {IRectangle(0, 0, 10, 10), IRectangle(20, 2, 30, 8), "IRectangle(20,2,10,8)", "IRectangle(0,0,30,10)"},
  };
  for (const auto& c : cases) {
    std::string what = coordinates(c.first) + " with " + coordinates(c.second);
    EXPECT_EQ(coordinates(c.first & c.second), c.intersection) << what;
    EXPECT_EQ(coordinates(c.first | c.second), c.unionOfBoth) << what;
    IRectangle target = c.first;
    EXPECT_EQ(&(target &= c.second), &target);
    EXPECT_EQ(coordinates(target), c.intersection) << what;
    target = c.first;
    EXPECT_EQ(&(target |= c.second), &target);
    EXPECT_EQ(coordinates(target), c.unionOfBoth) << what;
  }
}

TEST(Rectangle, EqualityAndTexts)
{
  // The constructor has already ordered the second pair of corners, so equality compares (1,2,3,4)
  // with the same values.
  EXPECT_TRUE(IRectangle(1, 2, 3, 4) == IRectangle(3, 4, 1, 2));
  EXPECT_TRUE(IRectangle(1, 2, 3, 4) != IRectangle(1, 2, 3, 5));
  EXPECT_FALSE(IRectangle(1, 2, 3, 4) != IRectangle(IPoint(1, 2), ISize(2, 2)));

  IRectangle rectangle(1, 2, 3, 4);
  EXPECT_STREQ(rectangle.shortText(), "IRectangle(1,2,3,4)");
  // The qualified call gets the base class's part alone, which the rectangle's own text must
  // repeat.
  std::string expected =
    "IRectangle(" + std::string(rectangle.IBase::debugText()) + "origin=(1,2)corner=(3,4)";
  EXPECT_EQ(std::string(rectangle.debugText()), expected);
  std::ostringstream stream;
  stream << IRectangle(-1, -2, 0, 0);
  EXPECT_EQ(stream.str(), "IRectangle(-1,-2,0,0)");
}
