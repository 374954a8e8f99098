// NOT YET BUILT: answers UnknownImageFormat until its owner builds it.
#include "platform/gdiplus/decoding/image_decoders.h"

namespace vantrel::platform::gdiplus {

GpStatus DecodeGif(const DecodeRequest&, std::unique_ptr<Bitmap>&) { return UnknownImageFormat; }

}  // namespace vantrel::platform::gdiplus
