// The pictures of the system's pointers and icons: an arrow, an I-beam, an
// hourglass, sizing arrows, the message box's information, question, warning
// and error signs, a page, pages, a folder, a program and an application
// window. Each is drawn with a few shapes on a 32-unit square, y down, and
// sampled at the image's pixels, so the same picture serves any size.
#include "gpi/images.hpp"

#include <nexa/win.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace nexa::gpi {
namespace {

struct Point {
  double x, y;
};

using Inside = std::function<bool(double, double)>;

constexpr ULONG kClear = 0x00000000u;
constexpr ULONG kBlack = 0xFF000000u;
constexpr ULONG kWhite = 0xFFFFFFFFu;
constexpr ULONG kGrey = 0xFF808080u;
constexpr ULONG kDarkGrey = 0xFF404040u;
constexpr ULONG kLightGrey = 0xFFD0D0D0u;
constexpr ULONG kTitleBlue = 0xFF1040A0u;

Inside rect(double x0, double y0, double x1, double y1)
{
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Inside disc(double cx, double cy, double r)
{
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// Inside a closed polygon, by the even-odd rule.
Inside polygon(std::initializer_list<Point> corners)
{
  std::vector<Point> p(corners);
  return [p](double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
      if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
        inside = !inside;
    return inside;
  };
}

// Within half the width of the segment from a to b.
Inside stroke(Point a, Point b, double width)
{
  return [=](double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    return ex * ex + ey * ey <= width * width / 4;
  };
}

// Within the width of a line through the points.
Inside polyline(std::initializer_list<Point> points, double width)
{
  std::vector<Inside> parts;
  for (auto p = points.begin(); p + 1 != points.end(); ++p)
    parts.push_back(stroke(*p, *(p + 1), width));
  return [parts](double x, double y) {
    for (const Inside& part : parts)
      if (part(x, y))
        return true;
    return false;
  };
}

// Paints shapes one over another on an image.
class Painter {
public:
  explicit Painter(Image& image) : image(image) {}

  void paint(ULONG argb, const Inside& inside)
  {
    for (ULONG row = 0; row < image.cy; ++row)
      for (ULONG column = 0; column < image.cx; ++column) {
        const double x = (column + 0.5) * 32.0 / image.cx, y = (row + 0.5) * 32.0 / image.cy;
        if (inside(x, y))
          image.pixels[std::size_t(image.cy - 1 - row) * image.cx + column] = argb;
      }
  }
  // A shape with an edge: the outer shape in the edge colour, the inner one
  // (the same shape drawn smaller) in the fill.
  void framed(ULONG edge, const Inside& outer, ULONG fill, const Inside& inner)
  {
    paint(edge, outer);
    paint(fill, inner);
  }
  // A double-headed arrow from a to b.
  void doubleArrow(Point a, Point b, ULONG argb)
  {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length;  // along
    const double nx = -uy, ny = ux;                   // across
    paint(argb, stroke({a.x + 4 * ux, a.y + 4 * uy}, {b.x - 4 * ux, b.y - 4 * uy}, 2.5));
    for (const auto& [tip, sign] : {std::pair{a, 1.0}, std::pair{b, -1.0}}) {
      const Point base{tip.x + sign * 8 * ux, tip.y + sign * 8 * uy};
      paint(argb, polygon({tip, {base.x + 5 * nx, base.y + 5 * ny}, {base.x - 5 * nx, base.y - 5 * ny}}));
    }
  }

private:
  Image& image;
};

// A round sign: a disc with a darker rim.
void sign(Painter& p, ULONG rim, ULONG face)
{
  p.framed(rim, disc(16, 16, 15), face, disc(16, 16, 13.5));
}

// A page with its top-right corner folded, its left edge at x.
void page(Painter& p, double x, double top)
{
  p.framed(kDarkGrey, polygon({{x, top}, {x + 13, top}, {x + 19, top + 6}, {x + 19, top + 26}, {x, top + 26}}),
           kWhite, polygon({{x + 1, top + 1}, {x + 12.6, top + 1}, {x + 18, top + 6.4}, {x + 18, top + 25}, {x + 1, top + 25}}));
  p.paint(kLightGrey, polygon({{x + 13, top}, {x + 13, top + 6}, {x + 19, top + 6}}));
  for (double line = top + 10; line < top + 24; line += 3.5)
    p.paint(kGrey, rect(x + 3, line, x + 16, line + 1.2));
}

// A window: an edge, a title bar and a body.
void window(Painter& p, ULONG body)
{
  p.framed(kDarkGrey, rect(2, 4, 30, 28), body, rect(3, 5, 29, 27));
  p.paint(kTitleBlue, rect(3, 5, 29, 10));
  p.paint(kLightGrey, rect(4, 6, 8, 9));  // the system menu
}

void drawInformation(Painter& p)
{
  sign(p, 0xFF103080u, 0xFF2F6FD0u);
  p.paint(kWhite, disc(16, 9, 2.3));
  p.paint(kWhite, rect(14.2, 13, 17.8, 24));
  p.paint(kWhite, rect(12, 22.5, 20, 24.5));
}

void drawQuestion(Painter& p)
{
  sign(p, 0xFF302080u, 0xFF6040B8u);
  p.paint(kWhite, polyline({{11, 11.5}, {13, 8.5}, {16, 7.5}, {19, 8.5}, {21, 11.5}, {20, 14.5}, {16, 17.5}, {16, 20.5}}, 3.4));
  p.paint(kWhite, disc(16, 25, 2.2));
}

void drawWarning(Painter& p)
{
  p.framed(kBlack, polygon({{16, 1.5}, {31, 29.5}, {1, 29.5}}), 0xFFF8D020u,
           polygon({{16, 5}, {28.4, 28}, {3.6, 28}}));
  p.paint(kBlack, rect(14.5, 11, 17.5, 21.5));
  p.paint(kBlack, disc(16, 24.8, 1.9));
}

void drawError(Painter& p)
{
  sign(p, 0xFF800000u, 0xFFD02020u);
  p.paint(kWhite, stroke({10.5, 10.5}, {21.5, 21.5}, 4));
  p.paint(kWhite, stroke({21.5, 10.5}, {10.5, 21.5}, 4));
}

void drawFolder(Painter& p)
{
  constexpr ULONG edge = 0xFF806010u;
  p.framed(edge, polygon({{2, 6}, {12, 6}, {14.5, 9}, {30, 9}, {30, 27}, {2, 27}}), 0xFFE0B030u,
           polygon({{3, 7}, {11.5, 7}, {14, 10}, {29, 10}, {29, 26}, {3, 26}}));
  p.framed(edge, rect(2, 13, 30, 27), 0xFFF8D060u, rect(3, 14, 29, 26));
}

void drawArrowPointer(Painter& p)
{
  const Inside arrow = polygon({{1, 1}, {1, 24}, {6.5, 18.5}, {10.5, 27.5}, {14, 26}, {10, 17.5}, {17, 17.5}});
  p.paint(kWhite, arrow);
  p.paint(kBlack, polyline({{1, 1}, {1, 24}, {6.5, 18.5}, {10.5, 27.5}, {14, 26}, {10, 17.5}, {17, 17.5}, {1, 1}}, 1.3));
}

void drawIllegal(Painter& p)
{
  p.paint(0xFFD02020u, disc(16, 16, 14));
  p.paint(kClear, disc(16, 16, 10.5));
  p.paint(0xFFD02020u, stroke({8, 8}, {24, 24}, 3.5));
}

// The picture of a system pointer or icon number; false for a number
// without one.
bool drawPointer(ULONG number, Painter& p)
{
  switch (number) {
    case SPTR_ARROW: drawArrowPointer(p); return true;
    case SPTR_TEXT:
      p.paint(kBlack, polyline({{12, 4}, {20, 4}}, 2));
      p.paint(kBlack, polyline({{12, 28}, {20, 28}}, 2));
      p.paint(kBlack, stroke({16, 4}, {16, 28}, 2));
      return true;
    case SPTR_WAIT:  // an hourglass
      p.paint(kBlack, rect(7, 2, 25, 5));
      p.paint(kBlack, rect(7, 27, 25, 30));
      p.framed(kBlack, polygon({{9, 5}, {23, 5}, {17, 16}, {23, 27}, {9, 27}, {15, 16}}), 0xFFF0E0A0u,
               polygon({{11, 6}, {21, 6}, {15.8, 16}, {21, 26}, {11, 26}, {16.2, 16}}));
      return true;
    case SPTR_MOVE:
      p.doubleArrow({16, 1}, {16, 31}, kBlack);
      p.doubleArrow({1, 16}, {31, 16}, kBlack);
      return true;
    case SPTR_SIZENWSE: p.doubleArrow({3, 3}, {29, 29}, kBlack); return true;
    case SPTR_SIZENESW: p.doubleArrow({29, 3}, {3, 29}, kBlack); return true;
    case SPTR_SIZEWE: p.doubleArrow({1, 16}, {31, 16}, kBlack); return true;
    case SPTR_SIZENS: p.doubleArrow({16, 1}, {16, 31}, kBlack); return true;
    case SPTR_APPICON: window(p, kWhite); return true;
    case SPTR_ICONINFORMATION: drawInformation(p); return true;
    case SPTR_ICONQUESTION: drawQuestion(p); return true;
    case SPTR_ICONERROR: drawError(p); return true;
    case SPTR_ICONWARNING: drawWarning(p); return true;
    case SPTR_ILLEGAL: drawIllegal(p); return true;
    case SPTR_FILE: page(p, 6.5, 3); return true;
    case SPTR_MULTFILE:
      page(p, 3, 1);
      page(p, 10, 5);
      return true;
    case SPTR_FOLDER: drawFolder(p); return true;
    case SPTR_PROGRAM:
      window(p, 0xFF202020u);
      p.paint(0xFF40E040u, polyline({{7, 14}, {11, 17}, {7, 20}}, 1.6));
      p.paint(0xFF40E040u, rect(13, 20, 19, 21.5));
      return true;
    default:
      return false;
  }
}

}  // namespace

bool drawSystemPointer(ULONG number, Image& image)
{
  Painter painter(image);
  return drawPointer(number, painter);
}

}  // namespace nexa::gpi
