// Decoders from an encoded file in memory to grey, one per format, each refusing images over
// the pixel limit before it allocates. A failure of any kind yields an empty image.
#pragma once

#include "grey_image.h"

#include <cstdint>
#include <span>
#include <string>

namespace vornik {

class OpenedFile;
using Bytes = std::span<const std::uint8_t>;

// JPEG with DCT scaling: `scaleDenominator` is 1, 2, 4 or 8, and the image comes out that many
// times smaller on each side (rounded up), at a fraction of the full decode's cost. A stream
// that libjpeg decodes only in part (cut short, corrupt entropy data) still gives an image, with
// what was lost in grey; `damage`, when given, then receives libjpeg's words for it, else "".
GreyImage decodeJpeg(Bytes bytes, int scaleDenominator, std::string* damage = nullptr);
// The same, read from the file piece by piece. A file that shrinks between reads decodes as one
// cut short.
GreyImage decodeJpeg(const OpenedFile& file, int scaleDenominator, std::string* damage = nullptr);
// The full-size dimensions of a JPEG, read from its header alone; {0, 0} when it has none.
struct Size {
    int width = 0;
    int height = 0;
};
Size jpegSize(Bytes bytes);
Size jpegSize(const OpenedFile& file);

GreyImage decodePng(Bytes bytes);
GreyImage decodeTiff(Bytes bytes);
// WebP with the library's scaled decoder: the image comes out `scaleDenominator` times smaller.
GreyImage decodeWebP(Bytes bytes, int scaleDenominator);
GreyImage decodeGif(Bytes bytes); // the first frame
GreyImage decodeBmp(Bytes bytes);
GreyImage decodeTga(Bytes bytes);
// HEIC, HEIF and AVIF: the primary image (or a thumbnail large enough to read).
GreyImage decodeHeif(Bytes bytes);

} // namespace vornik
