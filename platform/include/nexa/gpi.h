// nexa/gpi.h: drawing calls on presentation spaces (WinGetPS in win.h).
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

#define GPI_ERROR 0L
#define GPI_OK 1L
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

// The foreground colour (an index, as GpiQueryRGBColor takes) for text.
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);  // GPI_ALTERROR on failure
BOOL GpiSetMix(HPS hps, LONG lMixMode);
// Fills the whole window, within the clipping, with CLR_BACKGROUND.
BOOL GpiErase(HPS hps);

// Text. The built-in face is fixed: every byte is a cell of 8 by 16 pixels,
// 12 above the baseline and 4 below; a byte other than a blank or a control
// character draws a solid block of columns 1-6 and rows 0-9 above the
// baseline. GpiCharStringAt draws cch bytes with the baseline starting at
// the point and moves the current position to the end; answers GPI_OK or
// GPI_ERROR.
LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, LONG cch, PCSZ pchString);
// The text box of cch bytes relative to a start point at (0, 0), in this
// order: top left, bottom left, top right, bottom right, concatenation point
// (where the next text would start). count is at most 5.
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5
BOOL GpiQueryTextBox(HPS hps, LONG cch, PCSZ pchString, LONG count, PPOINTL aptlPoints);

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

#endif
