#pragma once

// The asynchronous task runtime: a worker pool that runs tasks (C++20 coroutines on Asio) and a
// blocking pool for work that blocks. A task awaits blocking work, a dialog or a message box
// without holding a worker: the result is posted back to the task's executor before it resumes.

#include <exception>
#include <expected>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

namespace fw {

template <class T>
using Task = asio::awaitable<T>;

// The function panicked (threw) or its thread could not be started.
struct TaskFailure {
    std::string text;
};

template <class T>
using TaskResult = std::expected<T, TaskFailure>;

class Runtime {
public:
    Runtime(std::size_t workers, std::size_t blocking_threads);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Starts a task on the worker pool and lets go of it.
    void spawn(Task<void> task);

    // Runs `f` on the blocking pool and resumes the awaiting task on its own executor.
    template <class F>
    Task<TaskResult<std::invoke_result_t<F>>> spawn_blocking(F f);

    // Runs `f` on a new thread of its own (dialogs and message boxes).
    template <class F>
    Task<TaskResult<std::invoke_result_t<F>>> on_own_thread(F f);

    [[nodiscard]] asio::any_io_executor worker_executor();
    // True on one of the runtime's own threads.
    [[nodiscard]] bool runs_in_this_thread();

private:
    template <class F>
    static TaskResult<std::invoke_result_t<F>> run_catching(F& f) noexcept;

    asio::thread_pool workers_;
    asio::thread_pool blocking_;
};

template <class F>
TaskResult<std::invoke_result_t<F>> Runtime::run_catching(F& f) noexcept {
    try {
        return f();
    } catch (const std::exception& e) {
        return std::unexpected(TaskFailure{e.what()});
    } catch (...) {
        return std::unexpected(TaskFailure{"task failed"});
    }
}

template <class F>
Task<TaskResult<std::invoke_result_t<F>>> Runtime::spawn_blocking(F f) {
    using Outcome = TaskResult<std::invoke_result_t<F>>;
    auto home = co_await asio::this_coro::executor;
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(Outcome)>(
        [this, home](auto handler, F fn) {
            asio::post(blocking_, [home, handler = std::move(handler), fn = std::move(fn)]() mutable {
                Outcome out = run_catching(fn);
                asio::post(home, [handler = std::move(handler), out = std::move(out)]() mutable {
                    std::move(handler)(std::move(out));
                });
            });
        },
        asio::use_awaitable, std::move(f));
}

template <class F>
Task<TaskResult<std::invoke_result_t<F>>> Runtime::on_own_thread(F f) {
    using Outcome = TaskResult<std::invoke_result_t<F>>;
    auto home = co_await asio::this_coro::executor;
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(Outcome)>(
        [home](auto handler, F fn) {
            // The handler is shared so that it can still be called if the thread does not start.
            auto pending = std::make_shared<decltype(handler)>(std::move(handler));
            auto deliver = [home, pending](Outcome out) {
                asio::post(home, [pending, out = std::move(out)]() mutable {
                    std::move(*pending)(std::move(out));
                });
            };
            try {
                std::thread([deliver, fn = std::move(fn)]() mutable { deliver(run_catching(fn)); }).detach();
            } catch (const std::system_error& e) {
                deliver(std::unexpected(TaskFailure{e.what()}));
            }
        },
        asio::use_awaitable, std::move(f));
}

}  // namespace fw
