#include "format_decoders.h"
namespace vornik {
GreyImage decodeJpeg(Bytes, int) { return {}; }
Size jpegSize(Bytes) { return {}; }
}
