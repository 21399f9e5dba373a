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


#define GPI_ERROR 0L
#define GPI_OK 1L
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

// Raster operations and stretch options of the bit-block transfers.
#define ROP_SRCCOPY 0x00CCL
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
// The same from a bitmap that need not be selected anywhere.
LONG GpiWCBitBlt(HPS target, HBITMAP source, LONG count, const POINTL* points, LONG rop,
                 ULONG options);

#endif
