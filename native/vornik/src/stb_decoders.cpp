#include "format_decoders.h"
namespace vornik {
GreyImage decodeBmp(Bytes) {
    return {};
}
GreyImage decodeTga(Bytes) {
    return {};
}
} // namespace vornik
