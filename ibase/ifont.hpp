// ifont.hpp: a font the application asks for and the font the system
// matched for it.
//
// An IFont holds a request (face name, point size, bitmap or outline, fixed
// pitch, emphasis, direction, angle and shear) as the window system's
// font-attributes record, and the metrics and character widths of the font
// the system matched, which it queries on demand and caches. It can put
// itself into a presentation space (beginUsingFont, endUsingFont) and onto a
// window as its font presentation parameter (setWindowFont).
//
// Operations taking a presentation space use the desktop's (borrowed and
// released again) when given 0. Nothing guards a font object that two
// threads use at once.
#ifndef IFONT_HPP
#define IFONT_HPP

#include <ibase.hpp>
#include <ihandle.hpp>
#include <ipoint.hpp>
#include <istring.hpp>

#include <cstdint>
#include <memory>

struct FATTRS;
struct FONTMETRICS;
class IWindow;
class IFontDialog;

class IFont : public IVBase {
public:
  enum Direction {
    defaultDirection = 0,
    leftToRight = 1,
    topToBottom = 2,
    rightToLeft = 3,
    bottomToTop = 4
  };

  // The number of entries of the character width table.
  static const unsigned long iCharArrayWidth = 256;

  // The font of a window (its space's font and the emphasis its font
  // presentation parameter names), or of the desktop when window is 0.
  IFont(const IWindow* window = 0);
  // The current font of a presentation space.
  IFont(const IPresSpaceHandle& hps);
  // A request by name and size, matched against the fonts of the space's
  // device.
  IFont(const char* faceName, unsigned long pointSize, Boolean useFixedFont = false,
        Boolean useVectorFont = false, const IPresSpaceHandle& hps = 0);
  IFont(const IFont& font);
  IFont& operator=(const IFont& font);
  ~IFont() override;

  // ---- The request ----
  long pointSize() const;
  Boolean isBitmap() const;
  Boolean isVector() const;
  Boolean isFixed() const;
  Boolean isBold() const;
  Boolean isItalic() const;
  Boolean isUnderscore() const;
  Boolean isStrikeout() const;
  Boolean isOutline() const;

  IFont& setName(const char* faceName, const IPresSpaceHandle& hps = 0);
  IFont& setPointSize(unsigned long points, const IPresSpaceHandle& hps = 0);
  // Outline use only; ignored for a bitmap request.
  IFont& setCharWidth(unsigned long points, const IPresSpaceHandle& hps = 0);
  IFont& setCharHeight(unsigned long points, const IPresSpaceHandle& hps = 0);
  IFont& setCharSize(const ISize& points, const IPresSpaceHandle& hps = 0);
  IFont& setCharAngle(const IPoint& angle);
  IFont& setCharShear(const IPoint& shear);
  IFont& setDirection(Direction direction);
  IFont& useVectorFont(Boolean vectorFont = true, const IPresSpaceHandle& hps = 0);
  IFont& useBitmapFont(Boolean bitmapFont = true, const IPresSpaceHandle& hps = 0);
  IFont& useFixedFont(Boolean fixedFont = true, const IPresSpaceHandle& hps = 0);
  IFont& setBold(Boolean bold = true);
  IFont& setItalic(Boolean italic = true);
  IFont& setUnderscore(Boolean underscore = true);
  IFont& setStrikeout(Boolean strikeout = true);
  IFont& setOutline(Boolean outline = true);
  IFont& setAllEmphasis(Boolean enable = true);
  // The font the user chose in the dialog, matched again for the space.
  IFont& setFromDialog(const IFontDialog& dialog, const IPresSpaceHandle& hps = 0);

  // ---- Use ----
  // Creates the font in the space and selects it; when no local identifier
  // is free the space keeps its current font. Always pair with endUsingFont
  // on the same space.
  IFont& beginUsingFont(const IPresSpaceHandle& hps);
  IFont& endUsingFont(const IPresSpaceHandle& hps);
  // Sets the window's font presentation parameter ("10.Helv.Bold").
  const IFont& setWindowFont(IWindow* window) const;
  // The matched face name.
  IString name() const;
  // The window system's font-attributes record of the request.
  const FATTRS& fontAttributes() const;

  // ---- Metrics of the matched font ----
  unsigned long avgCharWidth() const;
  ISize maxCharSize() const;
  unsigned long maxCharHeight() const;
  ISize emSize() const;
  unsigned long emHeight() const;
  unsigned long xHeight() const;
  unsigned long maxAscender() const;
  unsigned long maxDescender() const;
  unsigned long maxLowercaseAscender() const;
  unsigned long maxLowercaseDescender() const;
  unsigned long internalLeading() const;
  unsigned long externalLeading() const;
  ISize subscriptSize() const;
  IPoint subscriptOffset() const;
  ISize superscriptSize() const;
  IPoint superscriptOffset() const;
  Boolean matchIsBitmap() const;
  Boolean matchIsFixedPitch() const;

  // ---- Text measurement ----
  unsigned long charWidth(char character) const;
  // 0 for a null text.
  unsigned long textWidth(const char* text) const;
  // The widest word (runs between white space); 0 for a null text.
  unsigned long minTextWidth(const char* text) const;
  // The lines the text needs when wrapped at word boundaries to width: 0
  // when width is 0 or a word is wider; 1 for an empty text.
  unsigned long textLines(const char* text, unsigned long width) const;
  // Copies the first count widths (4 bytes each); count at most
  // iCharArrayWidth.
  IFont& copyWidthsArray(char* buffer, unsigned long count);

private:
  enum RequestFlag : std::uint32_t {
    bitmapWanted = 0x01,
    outlineWanted = 0x02,
    fixedWanted = 0x04,
    outlineNeeded = 0x08
  };

  void initFromPresSpace(const IPresSpaceHandle& hps);
  void initSize(unsigned long points, const IPresSpaceHandle& hps);
  void computeCharBox(unsigned long points, const IPresSpaceHandle& hps);
  void matchFont(const IPresSpaceHandle& hps);
  void discardMetrics() const;
  void updateOutlineFlag(Boolean wanted);
  void loadMetrics(const IPresSpaceHandle& hps) const;
  // beginUsingFont and endUsingFont, also for the queries that fill the
  // caches.
  void selectInto(std::uint32_t space) const;
  void deselectFrom(std::uint32_t space) const;
  void loadWidths(const IPresSpaceHandle& hps) const;
  void copyName(const char* faceName);
  void setFlag(std::uint32_t flag, Boolean on);
  IFont& setEmphasis(unsigned short bit, Boolean on);
  Boolean hasEmphasis(unsigned short bit) const;
  const FONTMETRICS& metricsRecord() const;
  const std::int32_t* widthTable() const;

  std::uint32_t flags = 0;
  mutable std::unique_ptr<FONTMETRICS> metrics;
  std::unique_ptr<FATTRS> attributes;
  std::int32_t angleX = 1, angleY = 0;
  std::int32_t shearX = 0, shearY = 1;
  mutable std::unique_ptr<std::int32_t[]> widths;
  std::uint32_t pointSizeFixed = 0;  // 16.16
  std::int32_t charBoxHeight = 0;    // 16.16 device units
  std::int32_t charBoxWidth = 0;
  std::uint32_t direction = defaultDirection;
  mutable std::uint32_t localId = 0;
};

#endif
