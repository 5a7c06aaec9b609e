#include "format_decoders.h"
namespace vornik {
GreyImage decodeWebP(Bytes, int) {
    return {};
}
} // namespace vornik
