// Pairs: arithmetic that wraps in 32 bits, truncating scaling, the
// both-coordinates relations, zero divisors and the texts.
#include <gtest/gtest.h>
#include <voskui.hpp>

#include <climits>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Checks pair arithmetic, scaling, relations, named pairs and texts, largely through tables whose
// rows hold operands and expected results. checkBinary runs a row through a binary operator and
// then through its in-place form, so the two cannot drift apart unnoticed. expectPair reads the
// coordinates one by one, which keeps these results independent of the pair's own operator==. The
// cases need a 64-bit long, because some arguments and expected values do not fit the 32 bits that
// a coordinate keeps.
const long int32Max = 2147483647L;
const long int32Min = -2147483648L;

struct PairCase {
  const char* what;
  IPair first;
  IPair second;
  IPair expected;
};

void expectPair(const IPair& actual, const IPair& expected, const char* what)
{
  EXPECT_EQ(actual.coord1(), expected.coord1()) << what;
  EXPECT_EQ(actual.coord2(), expected.coord2()) << what;
}

// Each binary operator and its in-place form must agree.
void checkBinary(const PairCase* cases, std::size_t count,
                 const std::function<IPair(const IPair&, const IPair&)>& binary,
                 const std::function<IPair&(IPair&, const IPair&)>& inPlace)
{
  for (std::size_t i = 0; i < count; ++i) {
    const PairCase& c = cases[i];
    expectPair(binary(c.first, c.second), c.expected, c.what);
    IPair target = c.first;
    IPair& result = inPlace(target, c.second);
    // The in-place operator must hand back its left operand itself; a returned copy with equal
    // coordinates would still fail here.
    EXPECT_EQ(&result, &target) << c.what;
    expectPair(target, c.expected, c.what);
  }
}

}  // namespace

TEST(Pair, ConstructionAndCoordinates)
{
  expectPair(IPair(), IPair(0, 0), "default");
  expectPair(IPair(-4), IPair(-4, -4), "one value");
  // A long beyond 32 bits keeps its low 32 bits.
  expectPair(IPair(0x100000005L, -0x100000001L), IPair(5, -1), "low 32 bits");
  IPair pair(1, 2);
  EXPECT_EQ(&pair.setCoord1(7).setCoord2(8), &pair);
  expectPair(pair, IPair(7, 8), "setters");
}

TEST(Pair, AdditionSubtractionMultiplicationWrapIn32Bits)
{
  const PairCase sums[] = {
    {"plain", IPair(1, -2), IPair(10, 20), IPair(11, 18)},
    {"wraps up", IPair(int32Max, 0), IPair(1, 0), IPair(int32Min, 0)},
    {"wraps down", IPair(0, int32Min), IPair(0, -1), IPair(0, int32Max)},
  };
  // The in-place lambda names IPair& as its return type because a deduced type would be a copy,
  // and the address check in checkBinary could not hold.
  checkBinary(sums, std::size(sums), [](auto& a, auto& b) { return a + b; },
              [](IPair& a, auto& b) -> IPair& { return a += b; });

  const PairCase differences[] = {
    {"plain", IPair(1, -2), IPair(10, 20), IPair(-9, -22)},
    {"wraps", IPair(int32Min, int32Max), IPair(1, -1), IPair(int32Max, int32Min)},
  };
  checkBinary(differences, std::size(differences), [](auto& a, auto& b) { return a - b; },
              [](IPair& a, auto& b) -> IPair& { return a -= b; });

  // 65536 * 65536 is 2^32, whose low 32 bits are 0; 2147483647 * 2 is 4294967294, which reads as
  // -2; and -2147483648 * -1 is 2^31, which wraps back to -2147483648.
  const PairCase products[] = {
    {"plain", IPair(3, -4), IPair(5, 6), IPair(15, -24)},
    {"wraps", IPair(65536, int32Max), IPair(65536, 2), IPair(0, -2)},
    {"min times -1", IPair(int32Min, 0), IPair(-1, 0), IPair(int32Min, 0)},
  };
  checkBinary(products, std::size(products), [](auto& a, auto& b) { return a * b; },
              [](IPair& a, auto& b) -> IPair& { return a *= b; });

  expectPair(-IPair(3, -4), IPair(-3, 4), "negation");
  expectPair(-IPair(int32Min, int32Max), IPair(int32Min, -int32Max), "negation wraps");
}

TEST(Pair, IntegerDivisionAndRemainderTruncateTowardZero)
{
  // -7 / 2 is -3.5 and becomes -3, not the floor -4. Dividing -2147483648 by -1 gives 2^31, which
  // 32 bits cannot hold, so the expected result wraps; a plain 32-bit division would overflow,
  // which C++ leaves undefined.
  const PairCase quotients[] = {
    {"signs", IPair(7, -7), IPair(2, 2), IPair(3, -3)},
    {"negative divisor", IPair(7, -7), IPair(-2, -2), IPair(-3, 3)},
    {"min by -1 wraps", IPair(int32Min, 6), IPair(-1, -1), IPair(int32Min, -6)},
  };
  checkBinary(quotients, std::size(quotients), [](auto& a, auto& b) { return a / b; },
              [](IPair& a, auto& b) -> IPair& { return a /= b; });

  // The remainder follows the dividend: -7 is -2 * 3 - 1, so -7 % 3 is -1, and the divisor's sign
  // plays no part. -2147483648 % -1 must be 0 although the matching quotient overflows.
  const PairCase remainders[] = {
    {"sign of dividend", IPair(7, -7), IPair(3, 3), IPair(1, -1)},
    {"negative divisor", IPair(7, -7), IPair(-3, -3), IPair(1, -1)},
    {"min by -1", IPair(int32Min, 5), IPair(-1, 5), IPair(0, 0)},
  };
  checkBinary(remainders, std::size(remainders), [](auto& a, auto& b) { return a % b; },
              [](IPair& a, auto& b) -> IPair& { return a %= b; });

  struct {
    IPair pair;
    long modulus;
    IPair expected;
  } const byLong[] = {
    {IPair(7, -7), 3, IPair(1, -1)},
    {IPair(int32Min, 9), -1, IPair(0, 0)},
    {IPair(10, 11), 0x100000004L, IPair(2, 3)},  // the low 32 bits of the long
  };
  for (const auto& c : byLong) {
    expectPair(c.pair % c.modulus, c.expected, "% long");
    IPair target = c.pair;
    expectPair(target %= c.modulus, c.expected, "%= long");
  }
}

TEST(Pair, ScalingByADoubleTruncatesAndKeepsTheLow32Bits)
{
  // The result is truncated first and then cut to its low 32 bits: 2^30 * 3 is 3221225472, and
  // less 2^32 that is -1073741824, or -2^30. In the last row 5 / 0.0 is infinite and must become
  // 0, so unlike the integer operators a zero factor raises nothing.
  struct {
    const char* what;
    IPair pair;
    double factor;
    IPair product;   // pair * factor
    IPair quotient;  // pair / factor
  } const cases[] = {
    {"halves", IPair(7, -7), 0.5, IPair(3, -3), IPair(14, -14)},
    {"toward zero", IPair(7, -7), 2.0, IPair(14, -14), IPair(3, -3)},
    {"fraction", IPair(10, -10), 0.3, IPair(3, -3), IPair(33, -33)},
    {"2^32 wraps to 0", IPair(int32Min, 1L << 30), -2.0, IPair(0, int32Min), IPair(1L << 30, -(1L << 29))},
    {"low 32 bits", IPair(1L << 30, -(1L << 30)), 3.0, IPair(-(1L << 30), 1L << 30), IPair(357913941, -357913941)},
    {"not finite gives 0", IPair(5, -5), 0.0, IPair(0, 0), IPair(0, 0)},
  };
  for (const auto& c : cases) {
    expectPair(c.pair * c.factor, c.product, c.what);
    expectPair(c.pair / c.factor, c.quotient, c.what);
    IPair target = c.pair;
    expectPair(target *= c.factor, c.product, c.what);
    target = c.pair;
    expectPair(target /= c.factor, c.quotient, c.what);
    // The factor 1.0 must leave the second coordinate alone, which shows that each coordinate uses
    // its own factor.
    expectPair(c.pair.scaledBy(c.factor, 1.0), IPair(c.product.coord1(), c.pair.coord2()), c.what);
  }
  IPair pair(9, 9);
  EXPECT_EQ(&pair.scaleBy(1.5, -1.5), &pair);
  expectPair(pair, IPair(13, -13), "scaleBy in place");
}

TEST(Pair, ZeroDivisorIsRefusedAndChangesNothing)
{
  // One zero coordinate is enough to refuse, and a long divisor counts with its low 32 bits, so
  // 0x100000000 is zero too. The function text is also the name the exception must carry; the
  // binary forms report their own name, not that of the in-place form.
  struct {
    const char* function;
    std::function<void(IPair&)> divide;
  } const cases[] = {
    {"IPair::operator/=(const IPair&)", [](IPair& p) { p /= IPair(1, 0); }},
    {"IPair::operator%=(const IPair&)", [](IPair& p) { p %= IPair(0, 1); }},
    {"IPair::operator%=(long)", [](IPair& p) { p %= 0x100000000L; }},
    {"operator/(const IPair&,const IPair&)", [](IPair& p) { p = p / IPair(0, 0); }},
    {"operator%(const IPair&,const IPair&)", [](IPair& p) { p = p % IPair(2, 0); }},
    {"operator%(const IPair&,long)", [](IPair& p) { p = p % 0L; }},
  };
  for (const auto& c : cases) {
    IPair pair(6, 8);
    try {
      c.divide(pair);
      ADD_FAILURE() << c.function << " did not raise";
    } catch (const IInvalidParameter& error) {
      EXPECT_EQ(error.errorId(), 1u);
      ASSERT_EQ(error.locationCount(), 1u);
      EXPECT_STREQ(error.locationAtIndex(0)->fileName(), "ipoint");
      EXPECT_STREQ(error.locationAtIndex(0)->functionName(), c.function);
    }
    // Divisors must be checked before either coordinate is written: for (6,8) %= (0,1) the second
    // coordinate alone would already have become 0.
    expectPair(pair, IPair(6, 8), c.function);
  }
}

TEST(Pair, RelationsHoldOnlyForBothCoordinates)
{
  // (1,5) and (2,3) disagree, since 1 < 2 but 5 > 3, so no relation but != holds. (1,3) and (2,3)
  // satisfy <= without satisfying < or ==, so <= cannot be written as "< or ==", nor as the
  // negation of >.
  struct {
    IPair first, second;
    bool less, greater, lessOrEqual, greaterOrEqual, equal;
  } const cases[] = {
    {IPair(1, 5), IPair(2, 3), false, false, false, false, false},
    {IPair(1, 2), IPair(2, 3), true, false, true, false, false},
    {IPair(2, 3), IPair(1, 2), false, true, false, true, false},
    {IPair(1, 3), IPair(2, 3), false, false, true, false, false},
    {IPair(2, 3), IPair(2, 3), false, false, true, true, true},
    {IPair(int32Min, -1), IPair(int32Max, 0), true, false, true, false, false},
  };
  for (const auto& c : cases) {
    std::string what = std::string(c.first.shortText()) + " vs " + std::string(c.second.shortText());
    EXPECT_EQ(c.first < c.second, c.less) << what;
    EXPECT_EQ(c.first > c.second, c.greater) << what;
    EXPECT_EQ(c.first <= c.second, c.lessOrEqual) << what;
    EXPECT_EQ(c.first >= c.second, c.greaterOrEqual) << what;
    EXPECT_EQ(c.first == c.second, c.equal) << what;
    EXPECT_EQ(c.first != c.second, !c.equal) << what;
  }
}

TEST(Pair, MinimumMaximumDistanceDotProductTranspose)
{
  IPair a(1, 8), b(5, -2);
  expectPair(a.minimum(b), IPair(1, -2), "minimum");
  expectPair(a.maximum(b), IPair(5, 8), "maximum");
  EXPECT_DOUBLE_EQ(IPair(0, 0).distanceFrom(IPair(3, -4)), 5.0);
  EXPECT_EQ(a.dotProduct(b), 5 - 16);
  // Far-apart coordinates give the true values, not wrapped squares.
  EXPECT_DOUBLE_EQ(IPair(int32Min, 0).distanceFrom(IPair(int32Max, 0)), 4294967295.0);
  // The square, 4611686014132420609, fits a 64-bit long, so the product must be formed there and
  // not in 32 bits.
  EXPECT_EQ(IPair(int32Max, 0).dotProduct(IPair(int32Max, 0)), int32Max * int32Max);
  expectPair(a.transposed(), IPair(8, 1), "transposed");
  EXPECT_EQ(&a.transpose(), &a);
  expectPair(a, IPair(8, 1), "transpose");
}

TEST(Pair, NamedPairsAndPlatformRecords)
{
  IPoint point(POINTL{3, -4});
  EXPECT_EQ(point.x(), 3);
  EXPECT_EQ(point.y(), -4);
  EXPECT_EQ(&point.setX(10).setY(20), &point);
  POINTL pointl = point.asPOINTL();
  EXPECT_EQ(pointl.x, 10);
  EXPECT_EQ(pointl.y, 20);

  ISize fromRecord(RECTL{10, 20, 15, 50});
  EXPECT_EQ(fromRecord.width(), 5);
  EXPECT_EQ(fromRecord.height(), 30);
  ISize size(SIZEL{7, 9});
  size.setWidth(size.width() + 1).setHeight(-1);
  SIZEL sizel = size.asSIZEL();
  EXPECT_EQ(sizel.cx, 8);
  EXPECT_EQ(sizel.cy, -1);

  IRange range(-2, 4);
  EXPECT_TRUE(range.includes(-2));
  EXPECT_TRUE(range.includes(4));
  EXPECT_FALSE(range.includes(5));
  EXPECT_FALSE(range.includes(-3));
  // The lower bound passes the old upper bound of 4 for a moment, so the setters must accept
  // bounds in either order.
  range.setLowerBound(5).setUpperBound(6);
  EXPECT_EQ(range.lowerBound(), 5);
  EXPECT_EQ(range.upperBound(), 6);

  // Every pair operation works on the named pairs too.
  IPoint moved = IPoint(1, 2) + ISize(10, 20);
  EXPECT_EQ(moved.x(), 11);
  EXPECT_EQ(moved.y(), 22);
}

TEST(Pair, Texts)
{
  EXPECT_STREQ(IPair(3, -4).shortText(), "(3,-4)");
  EXPECT_STREQ(IPoint(int32Min, int32Max).shortText(), "(-2147483648,2147483647)");
  IPair pair(3, -4);
  // The qualified call takes the base class's own text, which the pair's text must carry after its
  // opening.
  std::string expected =
    "IPair(" + std::string(pair.IBase::debugText()) + "coord1=3coord2=-4";
  EXPECT_EQ(std::string(pair.debugText()), expected);
  std::ostringstream stream;
  stream << IPoint(1, 2) << ISize(3, 4);
  EXPECT_EQ(stream.str(), "(1,2)(3,4)");
}
