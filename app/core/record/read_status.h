// What one read of a file found, in the run's terms.
#pragma once

namespace brindle {

enum class ReadStatus {
    NotRead,     // no read has answered for this record yet
    Code,        // a code was read
    NoCode,      // the picture shows nothing code-like
    Undecodable, // a code was located but could not be decoded
    Failed,      // the file could not be read (missing, not an image, damaged), or the decoder
                 // failed
};

} // namespace brindle
