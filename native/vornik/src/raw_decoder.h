// Camera raw files through LibRaw: the largest embedded preview, or a half-size raw decode where
// a file has none.
#pragma once

#include "format_decoders.h"

namespace vornik {

// For a raw whose preview is a JPEG, the JPEG's bytes are handed back undecoded in `jpeg` so
// that the caller can decode it at the scale it wants; otherwise the grey image is in `image`.
struct RawPicture {
    std::vector<std::uint8_t> jpeg;
    GreyImage image;
};

// False when LibRaw does not recognise the file (a plain TIFF, say) or cannot decode it.
bool decodeCameraRaw(Bytes bytes, RawPicture& out);

} // namespace vornik
