#include "core/fs/exiv2_access.h"

#include <exiv2/exiv2.hpp>

namespace brindle {

std::unique_lock<std::mutex> lockExiv2() {
    static std::mutex mutex;
    static std::once_flag once;
    std::call_once(once, [] {
        // Its warnings about makers' notes are of no use to a person renaming photographs.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Its XMP toolkit is set up once, before the first file is read.
        Exiv2::XmpParser::initialize();
#ifdef EXV_ENABLE_BMFF
        Exiv2::enableBMFF(true);
#endif
    });
    return std::unique_lock(mutex);
}

} // namespace brindle
