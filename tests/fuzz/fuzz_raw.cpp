// Camera raw through LibRaw: the preview or half-size decode, the preview JPEG at the read path's
// smallest and largest scales, and the read path for TIFF-shaped and raw-shaped inputs.
#include "fuzz_read.h"
#include "raw_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    vornik::RawPicture picture;
    if (vornik::decodeCameraRaw(bytes, picture) && !picture.jpeg.empty()) {
        vornik::decodeJpeg(picture.jpeg, 8);
        vornik::decodeJpeg(picture.jpeg, 1);
    }
    vornik::fuzz::readIfSniffedAs(bytes,
                                  {vornik::ImageFormat::Tiff, vornik::ImageFormat::CameraRaw});
    return 0;
}
