#pragma once
// The effects of our graphics library: their parameter records, as GDI+ lays them out, and how
// the effect calls of the flat interface treat them. The GUIDs are in gdiplus_flat.h.
//
// Ownership:
// - GdipCreateEffect makes an effect that belongs to the caller until GdipDeleteEffect. Its
//   handle is checked like every other: 0, stale or foreign answers InvalidParameter.
//   GdiplusShutdown frees effects still alive.
// - GdipSetEffectParameters copies the record (red-eye areas included); the caller's memory
//   stays the caller's. A new effect holds the parameters that change nothing (blur and sharpen
//   radius 0, levels highlight 100, colour matrix and lookup tables the identity, the rest 0).
// - Auxiliary data from GdipBitmapApplyEffect (useAuxData TRUE) is memory from GdipAlloc that
//   the caller frees with GdipFree. Whenever the call is given the two output pointers it first
//   sets them to null and 0, so they never name memory the caller already owns.
// Sizes: GdipSetEffectParameters and GdipGetEffectParameters take exactly the size
// GdipGetEffectParameterSize answers (red-eye: the record plus numberOfAreas RECTs); any other
// size, or a value out of its documented range below, answers InvalidParameter and keeps the
// parameters as they were.
// Application:
// - The effect sees the region of interest (RECT; null means the whole bitmap; clipped to the
//   bitmap; empty after clipping answers InvalidParameter) as its whole input: filters sample
//   nothing outside it. Pixels are read and written as straight 32bppARGB whatever the
//   bitmap's format; filters that mix neighbours work on premultiplied colour, so transparent
//   pixels lend no colour to their neighbours.
// - Point effects (brightness/contrast, levels, colour balance, colour curve, colour lookup
//   table) are four lookup tables, one per channel. With useAuxData they hand them out: 1024
//   bytes, 256 for blue, then green, red and alpha (the order of ColorLUTParams); entry v is
//   what a straight channel value v becomes. The other effects hand out nothing.
// - GdipBitmapCreateApplyEffect takes exactly one input bitmap and makes a new 32bppARGB
//   bitmap (the input's resolution) of the effect over the input's region of interest; the
//   input is not changed. outputRect, when given, receives the part of the input's plane the
//   new bitmap covers: the clipped region, grown on each side by the blur's kernel reach
//   (ceil(radius)) when the blur expands its edges.
// - Red-eye correction can be made and given its areas, but applying it answers
//   NotImplemented: this library has no red-eye detection.
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

// Gaussian blur. radius 0-255 pixels: the reach of the kernel. expandEdge TRUE: the world
// outside the image is transparent, so edges go soft (and GdipBitmapCreateApplyEffect grows
// the result by the reach); FALSE: edge pixels extend outwards and the size stays.
struct BlurParams {
  REAL radius;
  BOOL expandEdge;
};

// Unsharp mask. radius 0-255 pixels (of the blur it subtracts), amount 0-100 percent.
struct SharpenParams {
  REAL radius;
  REAL amount;
};

// hue -180..180 on the GDI+ colour wheel (0 blue, 60 cyan, 120 green, +-180 yellow,
// -120 red, -60 magenta); amount -100..100 strengthens (or, below 0, weakens) that hue.
struct TintParams {
  INT hue;
  INT amount;
};

// Areas in bitmap pixels. Applying answers NotImplemented.
struct RedEyeCorrectionParams {
  UINT numberOfAreas;
  RECT* areas;
};

// A colour is the row (r, g, b, a, 1), each in 0..1, multiplied by m on the right.
struct ColorMatrix {
  REAL m[5][5];
};

struct ColorLUTParams {
  BYTE lutB[256];
  BYTE lutG[256];
  BYTE lutR[256];
  BYTE lutA[256];
};

// brightnessLevel -255..255 is added to every colour channel; contrastLevel -100..100
// stretches (above 0) or flattens (below 0) around mid-grey.
struct BrightnessContrastParams {
  INT brightnessLevel;
  INT contrastLevel;
};

// hueLevel -180..180 degrees (above 0 counter-clockwise: red towards yellow);
// saturationLevel and lightnessLevel -100..100 (-100 grey or black, +100 lightness white).
struct HueSaturationLightnessParams {
  INT hueLevel;
  INT saturationLevel;
  INT lightnessLevel;
};

// Each -100..100: above 0 more red, green or blue; below 0 more cyan, magenta or yellow.
struct ColorBalanceParams {
  INT cyanRed;
  INT magentaGreen;
  INT yellowBlue;
};

// highlight 0-100: channels at or above that percent of full become full (100: no change);
// shadow 0-100: channels at or below that percent become 0; midtone -100..100 lightens
// (above 0) or darkens the middle of the range.
struct LevelsParams {
  INT highlight;
  INT midtone;
  INT shadow;
};

enum CurveAdjustments : INT {
  AdjustExposure = 0,         // -255..255
  AdjustDensity = 1,          // -255..255
  AdjustContrast = 2,         // -100..100
  AdjustHighlight = 3,        // -100..100
  AdjustShadow = 4,           // -100..100
  AdjustMidtone = 5,          // -100..100
  AdjustWhiteSaturation = 6,  // 0..255, 255 changes nothing
  AdjustBlackSaturation = 7,  // 0..255, 0 changes nothing
};

enum CurveChannel : INT {
  CurveChannelAll = 0,
  CurveChannelRed = 1,
  CurveChannelGreen = 2,
  CurveChannelBlue = 3,
};

struct ColorCurveParams {
  CurveAdjustments adjustment;
  CurveChannel channel;
  INT adjustValue;
};

}  // namespace vantrel::platform::gdiplus
