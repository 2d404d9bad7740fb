#pragma once

// The GLib main loop as the framework's event loop: which thread owns it, and how other threads
// hand work to it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/error.hpp"

namespace fw::gtk {

// Marks the calling thread as the loop's owner.
void adopt_loop_thread();
[[nodiscard]] bool on_loop_thread();

// Whether the loop still takes work: set when it starts running, cleared when it has ended.
void set_loop_accepting(bool accepting);
[[nodiscard]] bool loop_accepting();

// Queues `work` to the loop; false when the loop takes no more work.
bool post_to_loop(std::function<void()> work);

[[nodiscard]] Error loop_gone();

// A value that the loop thread fills in once, and another thread waits for.
template <class T>
class Pending {
public:
    void set(T value) {
        {
            std::lock_guard lock(mutex_);
            if (value_) return;
            value_ = std::move(value);
        }
        ready_.notify_all();
    }
    // None when the loop ends before the value comes.
    std::optional<T> wait() {
        std::unique_lock lock(mutex_);
        while (!value_) {
            if (!loop_accepting()) return std::nullopt;
            ready_.wait_for(lock, std::chrono::milliseconds(100));
        }
        return std::move(value_);
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<T> value_;
};

// Runs `work` on the loop and waits for its result; on the loop thread it runs at once.
template <class T>
Result<T> call_on_loop(std::function<Result<T>()> work) {
    if (on_loop_thread()) return work();
    auto pending = std::make_shared<Pending<Result<T>>>();
    if (!post_to_loop([pending, work = std::move(work)] { pending->set(work()); })) {
        return std::unexpected(loop_gone());
    }
    auto result = pending->wait();
    if (!result) return std::unexpected(loop_gone());
    return std::move(*result);
}

// Starts `start` on the loop, which calls `done` once (at once or from a later callback), and
// waits for that answer; none when the loop ends first.
template <class T>
std::optional<T> await_on_loop(std::function<void(std::function<void(T)> done)> start) {
    auto pending = std::make_shared<Pending<T>>();
    auto done = [pending](T value) { pending->set(std::move(value)); };
    if (!post_to_loop([start = std::move(start), done] { start(done); })) return std::nullopt;
    return pending->wait();
}

}  // namespace fw::gtk
