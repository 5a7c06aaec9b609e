#include "format_decoders.h"
namespace vornik {
GreyImage decodeTiff(Bytes) {
    return {};
}
} // namespace vornik
