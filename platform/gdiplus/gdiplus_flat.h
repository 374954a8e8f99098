#pragma once
// The flat interface of our graphics library (the shared library vantrel-gdiplus, loaded as
// "gdiplus.dll"). Names, arguments and status codes are those of the GDI+ flat API.
//
// Ownership:
// - Every object made by a Gdip*Create*/Gdip*Get*Context call belongs to the caller until it
//   is passed to its delete or dispose call. Handles are opaque and checked: a handle of 0, a
//   stale handle (already deleted) or a foreign one answers a status (InvalidParameter, or
//   GdiplusNotInitialized without a session), never a crash.
// - GdiplusShutdown frees every object still alive; their handles stop working.
// - Buffers the caller passes (encoder lists, parameter lists) stay the caller's; memory from
//   GdipAlloc is freed with GdipFree.
// - Bitmaps own their pixel memory unless made from a caller's scan0, which must outlive them.
// - A bitmap made on a caller's scan0 shows recorded fills in that memory once they are
//   resolved: on any read through the library, GdipFlush, GdipDeleteGraphics of a context on
//   it, GdipDisposeImage or GdiplusShutdown.
// - A multi-page save (TIFF with EncoderSaveFlag MultiFrame) holds a reference on its stream
//   until GdipSaveAdd with EncoderValueFlush, or until the bitmap goes.
// - Paths, matrices and pens are plain values of the library: nothing else refers to them, so
//   deleting one never changes another (a clone is a copy). Where a matrix or pen is
//   optional, a handle of 0 means none.
// - Arrays the caller passes are read or filled within the count given; a null array with a
//   count above 0, or a negative count, answers InvalidParameter.
// Statuses beyond InvalidParameter: an encoder CLSID that is not listed answers
// UnknownImageFormat; a locked bitmap, or GdipSaveAdd without a multi-page save, WrongState;
// a stream or file that fails to take the bytes Win32Error (AccessDenied for permissions);
// exhausted memory OutOfMemory. No exception leaves the library. Saving BMP, and GIF of more
// than 256 colours, needs the companion module libvantrel-gdiplus-qt.so beside the library;
// without it those saves answer GenericError and everything else works.
// Encoder parameters: JPEG takes EncoderQuality (Long, 0-100, default 75); TIFF takes
// EncoderCompression, EncoderColorDepth (1, 8 grey, 24, 32) and EncoderSaveFlag; the others
// take only EncoderSaveFlag, and ignore it. Any other parameter answers InvalidParameter.
// Windows handles (HBITMAP, HICON, HPALETTE) come from the GDI stand-in libvantrel-gdi.so
// (platform/gdi/gdi_objects.h), which the library shares with its callers; GDI+ handle calls
// are listed with their rules in gdiplus_flat_functions.inc. GdipCreateBitmapFromResource
// always answers Win32Error: our modules are ELF files without Windows resources.
// Limits: a bitmap is 1 to 65,535 pixels a side and at most 2^28 pixels in all.
// Threads: calls come from one thread at a time (the library keeps no locks).
#include <cstddef>
#include <cstdint>

#include "platform/com/com_types.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi_types.h"

namespace vantrel::platform::gdiplus {

using INT = std::int32_t;
using UINT = std::uint32_t;
using UINT32 = std::uint32_t;
using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using REAL = float;
using ARGB = std::uint32_t;
using ULONG_PTR = std::uintptr_t;
using WCHAR = char16_t;
using PixelFormat = INT;

enum GpStatus : INT {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

// Pixel formats: bits per pixel in bits 8-15, flags above.
inline constexpr PixelFormat PixelFormatIndexed = 0x00010000;
inline constexpr PixelFormat PixelFormatGDI = 0x00020000;
inline constexpr PixelFormat PixelFormatAlpha = 0x00040000;
inline constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
inline constexpr PixelFormat PixelFormatExtended = 0x00100000;
inline constexpr PixelFormat PixelFormatCanonical = 0x00200000;
inline constexpr PixelFormat PixelFormatUndefined = 0;
inline constexpr PixelFormat PixelFormatDontCare = 0;
inline constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
inline constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
inline constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
inline constexpr PixelFormat PixelFormat16bppGrayScale = 0x00101004;
inline constexpr PixelFormat PixelFormat16bppRGB555 = 0x00021005;
inline constexpr PixelFormat PixelFormat16bppRGB565 = 0x00021006;
inline constexpr PixelFormat PixelFormat16bppARGB1555 = 0x00061007;
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
inline constexpr PixelFormat PixelFormat48bppRGB = 0x0010300C;
inline constexpr PixelFormat PixelFormat64bppARGB = 0x0034400D;
inline constexpr PixelFormat PixelFormat64bppPARGB = 0x001C400E;

enum ImageLockMode : UINT {
  ImageLockModeRead = 1,
  ImageLockModeWrite = 2,
  ImageLockModeUserInputBuf = 4,
};

// Pixel access through GdipBitmapLockBits: Scan0 and Stride describe the locked rectangle in
// the requested format; with ImageLockModeUserInputBuf the caller fills Scan0 and Stride.
struct BitmapData {
  UINT Width = 0;
  UINT Height = 0;
  INT Stride = 0;
  INT PixelFormat = 0;  // a PixelFormat value
  void* Scan0 = nullptr;
  ULONG_PTR Reserved = 0;
};

struct GpRect {
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
};

enum FlushIntention : INT { FlushIntentionFlush = 0, FlushIntentionSync = 1 };

enum GpFillMode : INT { FillModeAlternate = 0, FillModeWinding = 1 };

enum SmoothingMode : INT {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};

enum InterpolationMode : INT {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

enum CompositingQuality : INT {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4,
};

// Opaque handle types. GpBitmap is an image, GpSolidFill a brush, CGpEffect an effect.
struct CGpEffect;
struct GpImage;
struct GpBitmap;
struct GpGraphics;
struct GpBrush;
struct GpSolidFill;
struct GpPath;
struct GpMatrix;
struct GpPen;

struct GpPointF {
  REAL X = 0;
  REAL Y = 0;
};

struct GpPoint {
  INT X = 0;
  INT Y = 0;
};

struct GpRectF {
  REAL X = 0;
  REAL Y = 0;
  REAL Width = 0;
  REAL Height = 0;
};

// A path's points and their type bytes, in arrays the caller provides.
struct GpPathData {
  INT Count = 0;
  GpPointF* Points = nullptr;
  BYTE* Types = nullptr;
};

// A path point's type byte: the kind in the low three bits, flags above.
enum PathPointType : BYTE {
  PathPointTypeStart = 0,
  PathPointTypeLine = 1,
  PathPointTypeBezier = 3,
  PathPointTypePathTypeMask = 0x07,
  PathPointTypeDashMode = 0x10,
  PathPointTypePathMarker = 0x20,
  PathPointTypeCloseSubpath = 0x80,
};

enum GpBrushType : INT {
  BrushTypeSolidColor = 0,
  BrushTypeHatchFill = 1,
  BrushTypeTextureFill = 2,
  BrushTypePathGradient = 3,
  BrushTypeLinearGradient = 4,
};

enum GpMatrixOrder : INT { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum WarpMode : INT { WarpModePerspective = 0, WarpModeBilinear = 1 };

enum GpUnit : INT {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};

enum GpLineCap : INT {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
  LineCapNoAnchor = 0x10,
  LineCapSquareAnchor = 0x11,
  LineCapRoundAnchor = 0x12,
  LineCapDiamondAnchor = 0x13,
  LineCapArrowAnchor = 0x14,
  LineCapCustom = 0xFF,
};

enum GpDashCap : INT { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

enum GpLineJoin : INT {
  LineJoinMiter = 0,
  LineJoinBevel = 1,
  LineJoinRound = 2,
  LineJoinMiterClipped = 3,
};

enum GpDashStyle : INT {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5,
};

enum GpPenAlignment : INT { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

using DebugEventProc = void (*)(INT level, char* message);

struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = 0;
  BOOL SuppressExternalCodecs = 0;
};

struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

// One encoder as GdipGetImageEncoders describes it; the strings and signature bytes live in
// the same caller-supplied buffer, after the records.
struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  UINT32 Flags;
  UINT32 Version;
  UINT32 SigCount;
  UINT32 SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

enum EncoderParameterValueType : UINT32 {
  EncoderParameterValueTypeByte = 1,
  EncoderParameterValueTypeASCII = 2,
  EncoderParameterValueTypeShort = 3,
  EncoderParameterValueTypeLong = 4,
  EncoderParameterValueTypeRational = 5,
  EncoderParameterValueTypeLongRange = 6,
  EncoderParameterValueTypeUndefined = 7,
  EncoderParameterValueTypeRationalRange = 8,
};

struct EncoderParameter {
  GUID Guid;
  UINT32 NumberOfValues;
  UINT32 Type;
  void* Value;
};

// Count, then Count parameters (the array runs past its declared length of 1).
struct EncoderParameters {
  UINT32 Count;
  EncoderParameter Parameter[1];
};

// Image file formats (GdipGetImageRawFormat, ImageCodecInfo::FormatID).
inline constexpr GUID ImageFormatMemoryBMP{
    0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatBMP{
    0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatJPEG{
    0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatPNG{
    0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatGIF{
    0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatTIFF{
    0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatIcon{
    0xB96B3CB5, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Encoder class identifiers (ImageCodecInfo::Clsid).
inline constexpr CLSID EncoderClsidBMP{
    0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID EncoderClsidJPEG{
    0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID EncoderClsidGIF{
    0x557CF402, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID EncoderClsidTIFF{
    0x557CF405, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID EncoderClsidPNG{
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Encoder parameter identifiers (EncoderParameter::Guid).
inline constexpr GUID EncoderCompression{
    0xE09D739D, 0xCCD4, 0x44EE, {0x8E, 0xBA, 0x3F, 0xBF, 0x8B, 0xE4, 0xFC, 0x58}};
inline constexpr GUID EncoderColorDepth{
    0x66087055, 0xAD66, 0x4C7C, {0x9A, 0x18, 0x38, 0xA2, 0x31, 0x0B, 0x83, 0x37}};
inline constexpr GUID EncoderQuality{
    0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};
inline constexpr GUID EncoderSaveFlag{
    0x292266FC, 0xAC40, 0x47BF, {0x8C, 0xFC, 0xA8, 0x5B, 0x89, 0xA6, 0x55, 0xDE}};

enum EncoderValue : INT {
  EncoderValueColorTypeCMYK = 0,
  EncoderValueColorTypeYCCK = 1,
  EncoderValueCompressionLZW = 2,
  EncoderValueCompressionCCITT3 = 3,
  EncoderValueCompressionCCITT4 = 4,
  EncoderValueCompressionRle = 5,
  EncoderValueCompressionNone = 6,
  EncoderValueScanMethodInterlaced = 7,
  EncoderValueScanMethodNonInterlaced = 8,
  EncoderValueVersionGif87 = 9,
  EncoderValueVersionGif89 = 10,
  EncoderValueRenderProgressive = 11,
  EncoderValueRenderNonProgressive = 12,
  EncoderValueTransformRotate90 = 13,
  EncoderValueTransformRotate180 = 14,
  EncoderValueTransformRotate270 = 15,
  EncoderValueTransformFlipHorizontal = 16,
  EncoderValueTransformFlipVertical = 17,
  EncoderValueMultiFrame = 18,
  EncoderValueLastFrame = 19,
  EncoderValueFlush = 20,
  EncoderValueFrameDimensionTime = 21,
  EncoderValueFrameDimensionResolution = 22,
  EncoderValueFrameDimensionPage = 23,
};

using gdi::BITMAPINFO;
using gdi::HBITMAP;
using gdi::HICON;
using gdi::HINSTANCE;
using gdi::HPALETTE;
using gdi::RECT;
using WORD = std::uint16_t;
using PROPID = std::uint32_t;

enum ImageType : INT { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

enum ImageFlags : UINT {
  ImageFlagsNone = 0,
  ImageFlagsScalable = 0x0001,
  ImageFlagsHasAlpha = 0x0002,
  ImageFlagsHasTranslucent = 0x0004,
  ImageFlagsPartiallyScalable = 0x0008,
  ImageFlagsColorSpaceRGB = 0x0010,
  ImageFlagsColorSpaceCMYK = 0x0020,
  ImageFlagsColorSpaceGRAY = 0x0040,
  ImageFlagsColorSpaceYCBCR = 0x0080,
  ImageFlagsColorSpaceYCCK = 0x0100,
  ImageFlagsHasRealDPI = 0x1000,
  ImageFlagsHasRealPixelSize = 0x2000,
  ImageFlagsReadOnly = 0x00010000,
  ImageFlagsCaching = 0x00020000,
};

// A turn by a multiple of 90 degrees clockwise, then optionally a flip.
enum RotateFlipType : INT {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
  RotateNoneFlipY = Rotate180FlipX,
  Rotate90FlipY = Rotate270FlipX,
  Rotate180FlipY = RotateNoneFlipX,
  Rotate270FlipY = Rotate90FlipX,
  RotateNoneFlipXY = Rotate180FlipNone,
  Rotate90FlipXY = Rotate270FlipNone,
  Rotate180FlipXY = RotateNoneFlipNone,
  Rotate270FlipXY = Rotate90FlipNone,
};

enum PaletteFlags : UINT {
  PaletteFlagsHasAlpha = 0x0001,
  PaletteFlagsGrayScale = 0x0002,
  PaletteFlagsHalftone = 0x0004,
};

// Flags, Count, then Count colours (the array runs past its declared length of 1).
struct ColorPalette {
  UINT Flags;
  UINT Count;
  ARGB Entries[1];
};

// A property item as the library hands it out: Value points at Length bytes, which the
// library places in the caller's buffer after the item records. Read the value through the
// pointer; its offset in the buffer is the library's business.
struct PropertyItem {
  PROPID id;
  UINT length;
  WORD type;
  void* value;
};

enum PropertyTagType : WORD {
  PropertyTagTypeByte = 1,
  PropertyTagTypeASCII = 2,
  PropertyTagTypeShort = 3,
  PropertyTagTypeLong = 4,
  PropertyTagTypeRational = 5,
  PropertyTagTypeUndefined = 7,
  PropertyTagTypeSLONG = 9,
  PropertyTagTypeSRational = 10,
};

inline constexpr PROPID PropertyTagFrameDelay = 0x5100;
inline constexpr PROPID PropertyTagLoopCount = 0x5101;

using GetThumbnailImageAbort = BOOL (*)(void* callbackData);

// Frame dimensions (GdipImageGetFrameDimensionsList).
inline constexpr GUID FrameDimensionTime{
    0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
inline constexpr GUID FrameDimensionResolution{
    0x84236F7B, 0x3BD3, 0x428F, {0x8D, 0xAB, 0x4E, 0xA1, 0x43, 0x9C, 0xA3, 0x15}};
inline constexpr GUID FrameDimensionPage{
    0x7462DC86, 0x6180, 0x4C7E, {0x8E, 0x3F, 0xEE, 0x73, 0x33, 0xA7, 0xA4, 0x83}};

// Effects (GdipCreateEffect); their parameter records are in gdiplus_effects.h.
inline constexpr GUID BlurEffectGuid{
    0x633C80A4, 0x1843, 0x482B, {0x9E, 0xF2, 0xBE, 0x28, 0x34, 0xC5, 0xFD, 0xD4}};
inline constexpr GUID SharpenEffectGuid{
    0x63CBF3EE, 0xC526, 0x402C, {0x8F, 0x71, 0x62, 0xC5, 0x40, 0xBF, 0x51, 0x42}};
inline constexpr GUID ColorMatrixEffectGuid{
    0x718F2615, 0x7933, 0x40E3, {0xA5, 0x11, 0x5F, 0x68, 0xFE, 0x14, 0xDD, 0x74}};
inline constexpr GUID ColorLUTEffectGuid{
    0xA7CE72A9, 0x0F7F, 0x40D7, {0xB3, 0xCC, 0xD0, 0xC0, 0x2D, 0x5C, 0x32, 0x12}};
inline constexpr GUID BrightnessContrastEffectGuid{
    0xD3A1DBE1, 0x8EC4, 0x4C17, {0x9F, 0x4C, 0xEA, 0x97, 0xAD, 0x1C, 0x34, 0x3D}};
inline constexpr GUID HueSaturationLightnessEffectGuid{
    0x8B2DD6C3, 0xEB07, 0x4D87, {0xA5, 0xF0, 0x71, 0x08, 0xE2, 0x6A, 0x9C, 0x5F}};
inline constexpr GUID LevelsEffectGuid{
    0x99C354EC, 0x2A31, 0x4F3A, {0x8C, 0x34, 0x17, 0xA8, 0x03, 0xB3, 0x3A, 0x25}};
inline constexpr GUID TintEffectGuid{
    0x1077AF00, 0x2848, 0x4441, {0x94, 0x89, 0x44, 0xAD, 0x4C, 0x2D, 0x7A, 0x2C}};
inline constexpr GUID ColorBalanceEffectGuid{
    0x537E597D, 0x251E, 0x48DA, {0x96, 0x64, 0x29, 0xCA, 0x49, 0x6B, 0x70, 0xF8}};
inline constexpr GUID RedEyeCorrectionEffectGuid{
    0x74D29D05, 0x69A4, 0x4266, {0x95, 0x49, 0x3C, 0xC5, 0x28, 0x36, 0xB6, 0x32}};
inline constexpr GUID ColorCurveEffectGuid{
    0xDD6A0022, 0x58E4, 0x4A67, {0x9D, 0x9B, 0xD4, 0x8E, 0xB8, 0x81, 0xA5, 0x3D}};

// The library's exported entry points; everything else in it is hidden.
#define VANTREL_GDIPLUS_API __attribute__((visibility("default")))

extern "C" {

#define VANTREL_GDIPLUS_FUNCTION(result, name, parameters, arguments) \
  VANTREL_GDIPLUS_API result name parameters;
#include "platform/gdiplus/gdiplus_flat_functions.inc"
#undef VANTREL_GDIPLUS_FUNCTION

}  // extern "C"

}  // namespace vantrel::platform::gdiplus

// The effects' parameter records.
#include "platform/gdiplus/gdiplus_effects.h"
