#pragma once
// Bitmaps, icons and palettes in the shape of the gdi32/user32 calls, in the shared library
// libvantrel-gdi.so: one table of objects per process, shared by the graphics library and
// every other caller, so a handle made by one is good for the other.
//
// Handles are opaque numbers, never addresses. A handle of 0, one already deleted, one of
// another kind (a palette given as a bitmap) or one that no call here made is refused with the
// Win32 answer: null, 0 or FALSE, never a crash. Every object belongs to its caller until it
// is deleted: bitmaps and palettes with DeleteObject, icons with DestroyIcon.
//
// Bitmaps: every bitmap is held as a DIB (see dib_layout.h for the formats taken).
// - CreateDIBSection makes a DIB section, whose memory the caller reaches through ppvBits or
//   GetObject's bmBits; zero-filled. Its colour table is the one given, padded with black to
//   2^bits entries. There are no device contexts yet: hdc is not read, only DIB_RGB_COLORS is
//   taken, and hSection (file mappings) must be null.
// - CreateBitmap makes a device-dependent bitmap: 1 bit per pixel gives a monochrome bitmap
//   (black 0, white 1), any other count of 4 to 32 a 32-bit one, as on a true-colour screen.
//   Initial bits, rows top-down and each padded to 2 bytes, are taken for 1 and 32 bits only.
//   Its memory is not the caller's: GetObject answers a BITMAP with bmBits null, and GetDIBits
//   reads it. A size of 0 is refused (Windows would give its 1 x 1 stock bitmap).
// - Every bitmap is 1 to 65,535 pixels a side and at most 2^28 pixels.
// - GetDIBits reads any bitmap, rows in the order the caller's biHeight asks. With biBitCount
//   0 it only fills the header. Otherwise it takes the bitmap's own format (then it also fills
//   the colour table, 2^bits entries, and the BI_BITFIELDS masks at byte 40 of the info), or 32
//   bits BI_RGB (converted; the fourth byte is 0 unless the bitmap is itself 32-bit); biWidth
//   and |biHeight| must be the bitmap's. start and lines count rows in the caller's order.
//   Unlike Windows, it answers 0 for any other format; hdc is not read.
// Icons: CreateIconIndirect keeps copies of the mask and colour bitmaps (the caller still owns
// and deletes its own); GetIconInfo hands out new copies, which the caller deletes. The mask
// must be as large as the colour bitmap, or, without one, twice as high (AND over XOR).
// GetObject does not take icons, as on Windows.
// Palettes: CreatePalette takes version 0x300 and 1 to 65,535 entries.
// Threads: any thread may call; one lock guards the table. Pixel memory reached through a
// DIB section's bits is the caller's to guard.
#include "platform/gdi/gdi_types.h"

#define VANTREL_GDI_API __attribute__((visibility("default")))

namespace vantrel::platform::gdi {

VANTREL_GDI_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage,
                                         void** ppvBits, HANDLE hSection, DWORD offset);
VANTREL_GDI_API HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                     const void* lpBits);
// Bytes written: sizeof(DIBSECTION) for a DIB section given that much room, else
// sizeof(BITMAP) for a bitmap, sizeof(WORD) (the entry count) for a palette; 0 when the room
// is too small or the handle is bad. With pv null, the bytes it would write.
VANTREL_GDI_API int GetObject(HGDIOBJ h, int c, void* pv);
// Rows copied (or, with lpvBits null, nonzero once the info is filled); 0 on failure.
VANTREL_GDI_API int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, void* lpvBits,
                              BITMAPINFO* lpbmi, UINT usage);
// Bitmaps and palettes; FALSE for anything else, icons included.
VANTREL_GDI_API BOOL DeleteObject(HGDIOBJ ho);

VANTREL_GDI_API HICON CreateIconIndirect(const ICONINFO* piconinfo);
VANTREL_GDI_API BOOL GetIconInfo(HICON hIcon, ICONINFO* piconinfo);
VANTREL_GDI_API BOOL DestroyIcon(HICON hIcon);

VANTREL_GDI_API HPALETTE CreatePalette(const LOGPALETTE* plpal);
// Entries copied from iStart on; with pPalEntries null, the palette's entry count.
VANTREL_GDI_API UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                                       PALETTEENTRY* pPalEntries);

}  // namespace vantrel::platform::gdi
