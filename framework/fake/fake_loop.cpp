/*
 * Runs posted tasks in order on one bound thread, and just while a caller pumps it. Other threads
 * may post; run_until_idle() and run_until() take tasks off the front until the queue is empty or
 * a condition holds. Ending stores an exit code and closing stores none, and after either one no
 * queued task starts and post() returns false.
 */
#include <stdexcept>

#include "loop.hpp"

namespace fw::fake {

void Loop::bind_to_current_thread() {
    std::lock_guard lock(mutex_);
    thread_ = std::this_thread::get_id();
}

// Until a thread is bound, every thread passes as the loop thread.
bool Loop::on_loop_thread() const {
    std::lock_guard lock(mutex_);
    return !thread_ || *thread_ == std::this_thread::get_id();
}

bool Loop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (exit_code_ || closed_) {
            return false;
        }
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
    return true;
}

bool Loop::run_one() {
    std::function<void()> task;
    {
        std::lock_guard lock(mutex_);
        if (exit_code_ || closed_ || tasks_.empty()) {
            return false;
        }
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    // Runs with the mutex free, so that the task may itself post to, end or close the loop.
    task();
    return true;
}

void Loop::run_until_idle() {
    if (!on_loop_thread()) {
        throw std::logic_error("the fake event loop is pumped on its own thread only");
    }
    while (run_one()) {
    }
}

bool Loop::run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (!on_loop_thread()) {
        throw std::logic_error("the fake event loop is pumped on its own thread only");
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so a zero timeout still tests it once. Queued
    // tasks run even past the deadline.
    while (!done()) {
        if (run_one()) {
            continue;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // Conditions that other threads change without posting (a reply, a dialog) are polled.
        auto slice = std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(5));
        // With 12 ms left the waits are about 5, 5 and 2 ms. On an ended loop the predicate stays
        // false, so the thread sleeps through the slice instead of spinning.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, slice, [&] { return !tasks_.empty() && !exit_code_ && !closed_; });
    }
    return true;
}

void Loop::end(int code) {
    // Declared outside the locked block so that the dropped tasks are destroyed after the mutex is
    // free; their captures may call back into the loop as they go.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        // The first exit code stays; later calls change nothing.
        if (exit_code_) {
            return;
        }
        exit_code_ = code;
        dropped.swap(tasks_);
    }
    changed_.notify_all();
}

std::optional<int> Loop::exit_code() const {
    std::lock_guard lock(mutex_);
    return exit_code_;
}

bool Loop::ended() const {
    return exit_code().has_value();
}

void Loop::close() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(tasks_);
    }
    changed_.notify_all();
}

}  // namespace fw::fake
