/*
 * Closes a reply gate by nulling its receiver under the mutex.
 */
#include "core/reply_channel.h"

namespace brindle::detail {

void ReplyGate::close() {
    const std::lock_guard lock(_mutex);
    _receiver = nullptr;
}

} // namespace brindle::detail
