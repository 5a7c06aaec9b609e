// The one way into exiv2: its logging muted and its XMP toolkit set up once, and one lock that
// every user holds, since its XMP toolkit and some of its conversions keep state that threads
// must not share.
#pragma once

#include <mutex>

namespace brindle {

// Held for the whole of every use of exiv2, from opening a file to letting go of its image.
// Sets exiv2 up the first time.
std::unique_lock<std::mutex> lockExiv2();

} // namespace brindle
