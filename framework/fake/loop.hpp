#pragma once

// The fake's event loop: a task queue that the test pumps on the thread that created the loop.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/error.hpp"

namespace fw::fake {

class Loop {
public:
    // The calling thread becomes the loop thread.
    void bind_to_current_thread();
    // True on the loop thread, and anywhere before a loop thread exists.
    [[nodiscard]] bool on_loop_thread() const;

    // Queues a task; false (and the task dropped) once the loop has ended or closed.
    bool post(std::function<void()> task);
    // Runs queued tasks until none is left; nothing once the loop has ended.
    void run_until_idle();
    // Pumps until `done` holds, waiting for tasks from other threads; false on time-out.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    // Ends the loop with this code (the first code wins); queued tasks are dropped.
    void end(int code);
    [[nodiscard]] std::optional<int> exit_code() const;
    [[nodiscard]] bool ended() const;
    // Stops the loop without an exit code (the application is gone): queued tasks are dropped
    // and callers waiting for an answer are let go.
    void close();

    // Runs `op` on the loop thread and gives its result: at once on the loop thread, else posted
    // while the caller waits. `op` must own what it uses: a caller that gives up (the loop
    // ended) leaves it behind.
    template <class T>
    Result<T> call(std::function<Result<T>()> op);

private:
    bool run_one();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    std::optional<std::thread::id> thread_;
    std::optional<int> exit_code_;
    bool closed_ = false;
};

template <class T>
Result<T> Loop::call(std::function<Result<T>()> op) {
    if (on_loop_thread()) {
        return op();
    }
    struct Answer {
        bool started = false;
        std::optional<Result<T>> result;
    };
    auto answer = std::make_shared<Answer>();
    bool posted = post([this, answer, op = std::move(op)] {
        {
            std::lock_guard lock(mutex_);
            answer->started = true;
        }
        Result<T> result = op();
        std::lock_guard lock(mutex_);
        answer->result = std::move(result);
        changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    if (posted) {
        // A task that has started is waited for even when it ends the loop itself.
        changed_.wait(lock, [&] {
            return answer->result.has_value() || ((exit_code_ || closed_) && !answer->started);
        });
    }
    if (answer->result) {
        return std::move(*answer->result);
    }
    return fail(0, "the event loop has ended");
}

}  // namespace fw::fake
