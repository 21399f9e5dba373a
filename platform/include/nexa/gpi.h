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

#endif
