// Runs blocking jobs on the shared thread pool and hands each answer back, as an event on the
// owner's thread, to the callback given with the job. Once the owner is gone the answers go
// nowhere: a job that outlives it never touches it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace brindle {

namespace detail {

// Qt hands a job to a pool thread, and an event back to its receiver, through its own futex-based
// locks, which ThreadSanitizer cannot see into (Qt is not built with it). These marks tell it of
// the two hand-offs, so that it checks our data on either side of them instead of reporting
// every answer as a race. Each mark is made once the job or the event is wholly built, on the
// object itself, so two pool threads are never ordered by it and a race between jobs is still
// seen. They cost nothing in other builds.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_acquire(void* address);
inline void handingOver(void* token) {
    __tsan_release(token);
}
inline void takingOver(void* token) {
    __tsan_acquire(token);
}
#else
inline void handingOver(void*) {}
inline void takingOver(void*) {}
#endif

// A job for the pool, built by us rather than by QRunnable::create, so that the hand-off can be
// marked after it is built and taken before the pool thread touches any of it.
class PoolJob final : public QRunnable {
  public:
    explicit PoolJob(std::function<void()> work) : _work(std::move(work)) {}
    void run() override {
        takingOver(this);
        _work();
    }

  private:
    std::function<void()> _work;
};

// An answer on its way back; it runs, or dies unrun, on the receiver's thread. The receiver
// takes the hand-off before it runs it; one that dies unrun takes it here.
class ReplyEvent final : public QEvent {
  public:
    static const QEvent::Type kind;
    explicit ReplyEvent(std::function<void()> call) : QEvent(kind), _call(std::move(call)) {}
    ~ReplyEvent() override { takingOver(this); }
    ReplyEvent(const ReplyEvent&) = delete;
    ReplyEvent& operator=(const ReplyEvent&) = delete;
    void run() { _call(); }

  private:
    std::function<void()> _call;
};

class ReplyReceiver final : public QObject {
  public:
    bool event(QEvent* event) override;
};

// Where a worker posts its answer. The owner closes the gate before it goes away; the lock makes
// "still open, so post" and "close" exclude each other, so nothing is ever posted to a receiver
// that is being destroyed. Events posted before the close die with the receiver, unrun.
class ReplyGate {
  public:
    explicit ReplyGate(ReplyReceiver* receiver) : _receiver(receiver) {}

    void close();

    template <class Call> void post(Call&& call) {
        auto event = std::make_unique<ReplyEvent>(std::forward<Call>(call));
        const std::lock_guard lock(_mutex);
        if (_receiver == nullptr) return;
        handingOver(event.get());
        QCoreApplication::postEvent(_receiver, event.release());
    }

  private:
    std::mutex _mutex;
    ReplyReceiver* _receiver;
};

} // namespace detail

template <class Answer> class ReplyChannel {
  public:
    // Runs on a pool thread. It must not throw, and it must work only on what it holds by value.
    using Job = std::function<Answer()>;
    // Runs on the channel's thread. It may hold anything of that thread.
    using Done = std::function<void(Answer)>;

    ReplyChannel() : _gate(std::make_shared<detail::ReplyGate>(&_receiver)) {}
    ~ReplyChannel() { _gate->close(); }
    ReplyChannel(const ReplyChannel&) = delete;
    ReplyChannel& operator=(const ReplyChannel&) = delete;

    // `done` runs exactly once, with the answer of `job`, unless this channel is destroyed first.
    // The callback stays on this thread meanwhile, so whatever it holds is never released on a
    // pool thread.
    void start(Job job, Done done) {
        const quint64 id = ++_lastId;
        _pending.emplace(id, std::move(done));
        auto* work = new detail::PoolJob([gate = _gate, this, id, job = std::move(job)] {
            Answer answer = job();
            // `this` is only followed on the owner's thread, where the event runs only while
            // the receiver, and with it this channel, still exists.
            gate->post([this, id, answer = std::move(answer)]() mutable {
                _deliver(id, std::move(answer));
            });
        });
        detail::handingOver(work);
        QThreadPool::globalInstance()->start(work);
    }

    // Jobs started whose answers have not been handed on yet.
    qsizetype pendingCount() const { return qsizetype(_pending.size()); }

  private:
    void _deliver(quint64 id, Answer answer) {
        const auto found = _pending.find(id);
        if (found == _pending.end()) return;
        Done done = std::move(found->second);
        _pending.erase(found);
        done(std::move(answer));
    }

    detail::ReplyReceiver _receiver;
    std::shared_ptr<detail::ReplyGate> _gate;
    std::unordered_map<quint64, Done> _pending;
    quint64 _lastId = 0;
};

} // namespace brindle
