#include "core/base/reply_channel.h"

namespace brindle::detail {

const QEvent::Type ReplyEvent::kind = QEvent::Type(QEvent::registerEventType());

bool ReplyReceiver::event(QEvent* event) {
    // An answer was built on a pool thread: the hand-off is taken before even its kind is read.
    takingOver(event);
    if (event->type() != ReplyEvent::kind) return QObject::event(event);
    static_cast<ReplyEvent*>(event)->run();
    return true;
}

void ReplyGate::close() {
    const std::lock_guard lock(_mutex);
    _receiver = nullptr;
}

} // namespace brindle::detail
