// nexa/gpi.h: drawing calls on presentation spaces (WinGetPS in win.h),
// memory device contexts and bitmaps.
//
// Bitmaps hold 32-bit pixels 0x00RRGGBB; their rows go from the bottom up,
// as every coordinate of the system does. A memory device context with a
// presentation space on it draws into the bitmap selected into that space.
//
// A presentation space draws with colour indexes through a colour table. The
// device's table (the display's palette) has 16 entries, indexes 0 to 15;
// the negative indexes below and the system colours (SYSCLR_, win.h) are
// understood by every space.
#ifndef NEXA_GPI_H
#define NEXA_GPI_H

#include <nexa/base.h>

// Colour indexes.
#define CLR_DEFAULT (-3L)    // the default foreground: the window-text system colour
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L    // the default background
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L       // the default neutral colour
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

#define GPI_ALTERROR (-1L)  // the failure answer of calls that answer a number

// Options of the colour queries: the realised colour is the one asked for,
// since the display shows every RGB value.
#define LCOLOPT_REALIZED 0x0001u

// The RGB value (red bits 16-23, green 8-15, blue 0-7) of a colour index;
// GPI_ALTERROR for an index the space does not know.
LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColor);
// The index 0 to 15 of the table entry nearest to the RGB value (the lowest
// index among equally near ones); GPI_ALTERROR for a value outside
// 0..0xFFFFFF.
LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor);

// ---- Fonts -----------------------------------------------------------------
// Fonts come from a built-in catalogue with fixed metrics, so that every
// measurement is repeatable. Bitmap fonts have one size at one device
// resolution; outline fonts draw at any size through the space's character
// box. Every space starts with a default font: the font named by its
// window's font presentation parameter ("size.name", PP_FONTNAMESIZE,
// inherited), else "System Proportional" at 10 points. Logical fonts
// (GpiCreateLogFont) are selected by local identifier 1 to 254; identifier 0
// is the default font.
typedef LONG FIXED;  // 16.16 fixed point

// Error codes of the font calls (low word of the error id).
#define PMERR_INVALID_SETID 0x1201u      // no logical font of that identifier, or outside 1..254
#define PMERR_SETID_IN_USE 0x1202u       // the identifier is taken, or deleted while selected
#define PMERR_INVALID_HDC 0x1203u        // no such device context
#define PMERR_INVALID_LENGTH 0x1204u     // a record length or count the call cannot take
#define PMERR_INVALID_CHAR_MODE 0x1205u
#define PMERR_INVALID_DIRECTION 0x1206u

#define GPI_ERROR 0L
#define GPI_OK 1L

// FONTMETRICS: what the system knows of one font. Lengths in device units
// (pixels); sizes in tenths of a point.
struct FONTMETRICS {
  CHAR szFamilyname[32];
  CHAR szFacename[32];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  SHORT sNominalPointSize;
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;  // names the font in the catalogue: positive, stable
  LONG lFamilyNameAtom;
  LONG lFaceNameAtom;
  BYTE abClassification[12];
};
typedef FONTMETRICS* PFONTMETRICS;

#define FM_TYPE_FIXED 0x0001u   // fsType: fixed pitch
#define FM_DEFN_OUTLINE 0x0001u  // fsDefn: outline font (else bitmap)

// FATTRS: the attributes that request a logical font.
struct FATTRS {
  USHORT usRecordLength;  // sizeof(FATTRS)
  USHORT fsSelection;     // FATTR_SEL_ emphasis bits
  LONG lMatch;            // 0, or a catalogue font's lMatch
  CHAR szFacename[32];    // 31 characters and the terminating zero
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;   // bitmap fonts: the height wanted (0: any)
  LONG lAveCharWidth;     // bitmap fonts: the average width wanted (0: any)
  USHORT fsType;
  USHORT fsFontUse;       // FATTR_FONTUSE_
};
typedef FATTRS* PFATTRS;

#define FATTR_SEL_ITALIC 0x0001u
#define FATTR_SEL_UNDERSCORE 0x0002u
#define FATTR_SEL_OUTLINE 0x0008u
#define FATTR_SEL_STRIKEOUT 0x0010u
#define FATTR_SEL_BOLD 0x0020u
#define FATTR_FONTUSE_NOMIX 0x0002u
#define FATTR_FONTUSE_OUTLINE 0x0004u

#define FONT_DEFAULT 1L  // GpiCreateLogFont: no catalogue font fits; the default font stands in
#define FONT_MATCH 2L    // GpiCreateLogFont: a catalogue font fits

// GpiQueryFonts options: public fonts are the catalogue's; there are no
// private fonts.
#define QF_PUBLIC 0x0001u
#define QF_PRIVATE 0x0002u

// Answers the number of catalogue fonts with the face name (null: every
// font; names compare without regard to case) that were not copied: with
// *plReqFonts 0 that is how many there are. Copies at most *plReqFonts
// records of lMetricsLength bytes each (cut to that length), in catalogue
// order, and answers in *plReqFonts the number copied. GPI_ALTERROR on
// failure.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                   LONG lMetricsLength, PFONTMETRICS afmMetrics);
// The metrics of the space's current font, cut to lMetricsLength bytes.
// An outline font answers for the current character box.
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);

typedef CHAR STR8[8];
#define LCID_DEFAULT 0L
#define LCIDT_FONT 6L

// Makes logical font lLcid (1..254, not in use) from the attributes
// (usRecordLength must be sizeof(FATTRS)): the catalogue font lMatch names
// when it has the face name; else for FATTR_FONTUSE_OUTLINE the outline
// font of the face; else the face's bitmap font at the device's resolution
// whose lMaxBaselineExt and lAveCharWidth equal the wanted ones (0: any;
// the first in catalogue order), else its outline font. Answers FONT_MATCH,
// FONT_DEFAULT when nothing fits (the default font stands in), or GPI_ERROR.
// The name is not kept.
LONG GpiCreateLogFont(HPS hps, STR8* pName, LONG lLcid, const FATTRS* pfat);
// Selects logical font lLcid, or the default font for 0.
BOOL GpiSetCharSet(HPS hps, LONG lLcid);
LONG GpiQueryCharSet(HPS hps);
// Deletes a logical font; the selected one cannot be deleted.
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
// The number of logical fonts of the space, GPI_ALTERROR on failure.
LONG GpiQueryNumberSetIds(HPS hps);
// Copies the first lCount logical fonts, lowest identifier first: their type
// (LCIDT_FONT), an empty name, and identifier. Null arrays are not written.
BOOL GpiQuerySetIds(HPS hps, LONG lCount, PLONG alTypes, STR8* aNames, PLONG allcids);

// The character box: the em square of outline fonts in 16.16 device units.
// Starts as the default font's em height and width.
struct SIZEF {
  FIXED cx;
  FIXED cy;
};
typedef SIZEF* PSIZEF;
BOOL GpiSetCharBox(HPS hps, const SIZEF* psizfxBox);
BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxBox);

// The character mode, angle, shear and direction are kept for the space;
// text measurement does not use them.
#define CM_DEFAULT 0L
#define CM_MODE1 1L
#define CM_MODE2 2L
#define CM_MODE3 3L
struct GRADIENTL {
  LONG x;
  LONG y;
};
typedef GRADIENTL* PGRADIENTL;
#define CHDIRN_DEFAULT 0L
#define CHDIRN_LEFTRIGHT 1L
#define CHDIRN_TOPBOTTOM 2L
#define CHDIRN_RIGHTLEFT 3L
#define CHDIRN_BOTTOMTOP 4L
BOOL GpiSetCharMode(HPS hps, LONG lMode);
LONG GpiQueryCharMode(HPS hps);
BOOL GpiSetCharAngle(HPS hps, const GRADIENTL* pgradlAngle);
BOOL GpiSetCharShear(HPS hps, const POINTL* pptlShear);
BOOL GpiSetCharDirection(HPS hps, LONG lDirection);
LONG GpiQueryCharDirection(HPS hps);

// The advance widths of lCount characters from lFirstChar (0..255) in the
// current font.
BOOL GpiQueryWidthTable(HPS hps, LONG lFirstChar, LONG lCount, PLONG alData);

// The box of a text drawn at (0, 0) in the current font: the corners and
// the point where a following text starts. Needs lCount2 of at least
// TXTBOX_COUNT points; top = the maximal ascender, bottom = minus the
// maximal descender, right = the sum of the advance widths.
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints);

// ---- Devices -------------------------------------------------------------------
// The display's device context: the device of every window's space.
#define HDC_DISPLAY ((HDC)0x0D000001u)
// The device context the space draws to.
HDC GpiQueryDevice(HPS hps);

// Device capabilities by index.
#define CAPS_HORIZONTAL_FONT_RES 37L  // dots per inch for fonts: 96 on the display
#define CAPS_VERTICAL_FONT_RES 38L
// Copies lCount capabilities from index lStart; the capabilities the device
// does not model read 0.
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);

// ---- Drawing into windows ------------------------------------------------------
// A space of WinGetPS / WinBeginPaint draws into the desktop's one frame
// buffer of 32-bit pixels (0x00RRGGBB), in its window's coordinates, clipped
// to the part of the window that lies inside all its ancestors, to its clip
// region and, during WinBeginPaint, to the update rectangle. Siblings that
// overlap are painted over in paint order. A window under the object window
// draws nothing.

// Mix modes: how a drawn pixel combines with the one there.
#define FM_DEFAULT 0L      // as FM_OVERPAINT
#define FM_OVERPAINT 2L    // replaces it
#define FM_XOR 4L          // exclusive or of the RGB values
#define FM_LEAVEALONE 5L   // leaves it
#define FM_INVERT 10L      // inverts it, whatever colour is drawn

// The foreground colour (an index, as GpiQueryRGBColor takes) for text.
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);  // GPI_ALTERROR on failure
BOOL GpiSetMix(HPS hps, LONG lMixMode);
// The background colour: what a monochrome bitmap's 0 bits are copied as.
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);  // GPI_ALTERROR on failure

// The colour table. LCOLF_RGB with no entries puts the space in RGB mode:
// every colour it is given from then on (GpiSetColor, GpiSetBackColor,
// WinFillRect, WinDrawText) is an RGB value 0..0xFFFFFF; the negative
// indexes keep their meaning. LCOLF_INDRGB (nexa/win.h) with no entries
// goes back to the device's table. Other tables are refused
// (PMERR_INVALID_PARAMETER). Until a space is in RGB mode, GpiSetColor,
// GpiSetBackColor and WinFillRect refuse an RGB value above 15: they answer
// FALSE (PMERR_INVALID_COLOR_INDEX) and change or draw nothing, which a
// caller that does not look at the answer never sees.
#define LCOL_RESET 0x0001u
#define LCOLF_RGB 3L
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            const LONG* alTable);

// One-pixel lines: GpiMove sets the current position, GpiLine draws from it
// to the point, both ends included, in the foreground colour and the mix,
// and leaves the current position there. Lines need not be straight up or
// across. GpiLine answers GPI_OK or GPI_ERROR.
BOOL GpiMove(HPS hps, const POINTL* pptlPoint);
LONG GpiLine(HPS hps, const POINTL* pptlEndPoint);
// Fills the whole window, within the clipping, with CLR_BACKGROUND.
BOOL GpiErase(HPS hps);

// Text in the space's current font (GpiCreateLogFont, GpiSetCharSet): each
// byte advances by its width (GpiQueryWidthTable); a byte other than a blank
// or a control character draws a solid block from one column inside its
// cell's left edge to one column inside its right edge, and from the
// baseline up to the font's x height. The baseline starts at the point and
// the current position moves to the end. Answers GPI_OK or GPI_ERROR.
LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, LONG cch, PCSZ pchString);

// ---- Regions ------------------------------------------------------------------
// A region is a set of rectangles (the space's coordinates). Complexities:
// RGN_ERROR, RGN_NULL, RGN_RECT, RGN_COMPLEX (nexa/win.h).
#define HRGN_ERROR ((HRGN)0xFFFFFFFFu)
// A region of the count rectangles (count 0: empty); 0 on failure.
HRGN GpiCreateRegion(HPS hps, LONG count, const RECTL* arclRectangles);
// Refused for a space's clip region (PMERR_REGION_IS_CLIP_REGION).
BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
// Makes hrgn (0: none) the space's clip region; the space owns it from then
// on and destroys it when the space is released. The previous one goes to
// *phrgnOld (null accepted; 0 for none) and belongs to the caller again.
// Answers the new clip region's complexity (RGN_NULL for none), or
// RGN_ERROR with *phrgnOld set to HRGN_ERROR.
LONG GpiSetClipRegion(HPS hps, HRGN hrgn, HRGN* phrgnOld);

#define HBM_ERROR ((HBITMAP)0xFFFFFFFFu)  // GpiSetBitmap's failure answer

// ---- Device contexts --------------------------------------------------------
// Device types of DevOpenDC: only memory contexts are made.
#define OD_QUEUED 2L
#define OD_DIRECT 5L
#define OD_INFO 6L
#define OD_METAFILE 7L
#define OD_MEMORY 8L

// The open data of DevOpenDC: `count` of its fields are given, in order.
struct DEVOPENSTRUC {
  PCSZ pszLogAddress;
  PCSZ pszDriverName;  // "DISPLAY" for a memory context on the display
  PVOID pdriv;
  PCSZ pszDataType;
  PCSZ pszComment;
};
typedef DEVOPENSTRUC* PDEVOPENSTRUC;

// Opens a device context. Only OD_MEMORY is supported (PMERR_INVALID_PARAMETER
// for another type); the token, the open data and the compatible context are
// accepted and not consulted. Answers 0 on failure.
HDC DevOpenDC(HAB hab, LONG type, PCSZ token, LONG count, const DEVOPENSTRUC* data, HDC compatible);
// Closes a context with no presentation space associated with it any more;
// answers DEV_OK or DEV_ERROR (PMERR_INVALID_HDC for an unknown context,
// PMERR_INVALID_PARAMETER while a space is associated with it).
#define DEV_ERROR 0L
#define DEV_OK 1L
LONG DevCloseDC(HDC hdc);

// ---- Presentation spaces on device contexts -----------------------------------
// Options of GpiCreatePS.
#define PU_PELS 0x0008u
#define GPIF_DEFAULT 0x0000u
#define GPIT_MICRO 0x1000u
#define GPIT_NORMAL 0x0000u
#define GPIA_ASSOC 0x4000u
#define GPIA_NOASSOC 0x0000u
// Makes a presentation space associated with the memory context hdc
// (GPIA_ASSOC is required, and a context takes one space). Its size is not
// consulted: the space draws into its selected bitmap.
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL size, ULONG options);
// Destroys a space made by GpiCreatePS; its bitmap is deselected.
BOOL GpiDestroyPS(HPS hps);

// ---- Bitmaps ---------------------------------------------------------------------
struct BITMAPINFOHEADER {
  ULONG cbFix;  // sizeof(BITMAPINFOHEADER)
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;    // 1
  USHORT cBitCount;  // 32
};
typedef BITMAPINFOHEADER* PBITMAPINFOHEADER;

// The longer header: the caller sets cbFix to the bytes it wants filled (at
// least the fields up to cBitCount, at most sizeof(BITMAPINFOHEADER2)).
struct BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;    // 1
  USHORT cBitCount;  // 32
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
};
typedef BITMAPINFOHEADER2* PBITMAPINFOHEADER2;

// Loads bitmap resource `id` of the module (0: the executable) as a new
// bitmap, scaled to width x height when both are above 0 (else at its own
// size). The space must be valid; the bitmap is not selected into it.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE module, ULONG id, LONG width, LONG height);
// Makes a bitmap of the header's size, all pixels 0. Options must be 0 and
// the initial data null: nothing else is supported.
HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* header, ULONG options,
                        const BYTE* data, PVOID info);
// Deletes a bitmap that no space has selected (PMERR_BITMAP_IS_SELECTED).
BOOL GpiDeleteBitmap(HBITMAP hbm);
// Selects the bitmap into a memory space (0 deselects) and answers the one
// selected before (0 for none), or HBM_ERROR. A bitmap is selected in one
// space at a time.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER header);
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 header);
// The bitmap's width and height in pixels (PMERR_INVALID_HBITMAP for a
// handle that names no bitmap).
BOOL GpiQueryBitmapDimension(HBITMAP hbm, PSIZEL size);

// Raster operations and stretch options of the bit-block transfers.
#define ROP_SRCCOPY 0x00CCL
#define ROP_SRCAND 0x0088L     // source and destination
#define ROP_SRCPAINT 0x00EEL   // source or destination
#define ROP_SRCINVERT 0x0066L  // source exclusive-or destination
#define BBO_OR 0L
#define BBO_AND 1L
#define BBO_IGNORE 2L
// Copies pixels into the bitmap selected into the target space. The points:
// target lower-left, target upper-right (exclusive), source lower-left, and
// with count 4 the source upper-right (exclusive): the source rectangle is
// then scaled to the target's (nearest pixel). With count 3 the source has
// the target's size. Only ROP_SRCCOPY is supported. Parts outside either
// bitmap are not copied. Answers GPI_OK or GPI_ERROR.
LONG GpiBitBlt(HPS target, HPS source, LONG count, const POINTL* points, LONG rop, ULONG options);
// The same from a bitmap that need not be selected anywhere, into a memory
// space or a window's space (window coordinates, within its clipping), but
// with the target's upper-right corner inclusive (world coordinates). Into
// a window it takes the four raster operations above. A monochrome bitmap
// (a pointer's mask, WinQueryPointerInfo) copies its 1 bits as the space's
// foreground colour and its 0 bits as its background colour.
LONG GpiWCBitBlt(HPS target, HBITMAP source, LONG count, const POINTL* points, LONG rop,
                 ULONG options);

#endif
