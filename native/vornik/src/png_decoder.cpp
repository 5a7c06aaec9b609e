#include "format_decoders.h"
namespace vornik {
GreyImage decodePng(Bytes) {
    return {};
}
} // namespace vornik
