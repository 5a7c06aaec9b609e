#include "raw_decoder.h"
namespace vornik {
bool decodeCameraRaw(Bytes, RawPicture&) { return false; }
}
