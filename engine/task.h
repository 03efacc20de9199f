// Timed sequences as C++20 coroutines. A sequence runs at once, inside the call that
// starts it, up to its first wait; the engine resumes it once per frame when its wait
// is over. Waits: `co_await Wait{s}` (scaled seconds), `co_await NextFrame{}`,
// `co_await WaitUntil{pred}`, `co_await WaitRealtime{s}`, and `co_await OtherTask()`
// (resumes when that sequence ends). Killing a sequence destroys its locals without
// running the rest: parameters must be taken by value.
#pragma once

// The browser build's compiler (clang 14 with its libc++) has the coroutine types
// only under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif
#include <cstddef>
#include <exception>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

namespace eng {

struct Wait {
    double seconds = 0;
};
struct WaitRealtime {
    double seconds = 0;
};
struct NextFrame {};
// Waits until a predicate holds, testing it once per frame from the next one on.
// The predicate may capture only what needs no destructor (pointers, numbers, `this`):
// g++ 12 destroys an awaited temporary twice when its sequence is killed at that wait,
// which corrupts any owning capture. To wait on an owned object, keep it in a local of
// the sequence and capture a pointer to it.
class WaitUntil {
public:
    template <class F>
    WaitUntil(F f) {  // NOLINT: implicit so that `co_await WaitUntil{[..] {..}}` reads well
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "WaitUntil: capture only pointers, numbers and this");
        static_assert(sizeof(F) <= sizeof(storage_) && alignof(F) <= alignof(std::max_align_t),
                      "WaitUntil: predicate too large");
        ::new (static_cast<void*>(storage_)) F(f);
        call_ = [](unsigned char* p) { return static_cast<bool>((*std::launder(reinterpret_cast<F*>(p)))()); };
    }
    bool operator()() { return call_(storage_); }

private:
    alignas(std::max_align_t) unsigned char storage_[48];
    bool (*call_)(unsigned char*);
};

class Task {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Realtime, Frame, Until, Child };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double seconds = 0;
        std::optional<WaitUntil> until;
        Handle child;            // owned: destroyed with this frame's promise
        bool fresh = false;      // the wait was just requested; the engine has not timed it yet
        double wakeAt = 0;       // scaled or unscaled time at which a timed wait ends
        long long suspendFrame = 0;
        std::exception_ptr error;

        ~promise_type() {
            if (child) child.destroy();
        }
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(Wait w) { return request(WaitKind::Seconds, w.seconds); }
        Suspend await_transform(WaitRealtime w) { return request(WaitKind::Realtime, w.seconds); }
        Suspend await_transform(NextFrame) { return request(WaitKind::Frame, 0); }
        Suspend await_transform(WaitUntil w) {
            until = w;
            return request(WaitKind::Until, 0);
        }

        struct ChildAwaiter {
            promise_type* self;
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            void await_suspend(Handle) noexcept {
                self->kind = WaitKind::Child;
                self->fresh = true;
                self->child = std::exchange(child, {});
            }
            void await_resume() {
                Handle finished = child ? std::exchange(child, {}) : std::exchange(self->child, {});
                if (!finished) return;
                std::exception_ptr e = finished.promise().error;
                finished.destroy();
                if (e) std::rethrow_exception(e);
            }
            ~ChildAwaiter() {
                if (child) child.destroy();
            }
        };
        ChildAwaiter await_transform(Task&& t) { return ChildAwaiter{this, t.release()}; }

    private:
        Suspend request(WaitKind k, double s) {
            kind = k;
            seconds = s;
            fresh = true;
            return {};
        }
    };

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    [[nodiscard]] bool valid() const { return static_cast<bool>(h_); }
    [[nodiscard]] bool done() const { return !h_ || h_.done(); }
    [[nodiscard]] Handle handle() const { return h_; }
    Handle release() { return std::exchange(h_, {}); }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

}  // namespace eng
