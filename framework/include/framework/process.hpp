#pragma once

// Process-level operations. Each backend library defines them (the fake one records instead of
// ending the test process).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/error.hpp"

namespace fw::process {

// A started thread; joined by join(), or when destroyed.
class Thread {
public:
    class Impl {
    public:
        virtual ~Impl() = default;
        virtual void join() = 0;
    };
    explicit Thread(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
    void join() { impl_->join(); }

private:
    std::unique_ptr<Impl> impl_;
};

// Starts a named thread with the given stack size.
Result<Thread> spawn_thread(std::string name, std::size_t stack_size, std::function<void()> body);

// Starts a thread with default settings and lets it run on its own.
Result<void> spawn_detached(std::function<void()> body);

// Ends the process at once.
[[noreturn]] void exit(int code);

// One line on standard error (the line feed is added).
void write_stderr_line(std::string_view line);

}  // namespace fw::process
