#include "format_decoders.h"
namespace vornik {
GreyImage decodeGif(Bytes) {
    return {};
}
} // namespace vornik
