/*
 * Keeps two thread pools and spawns coroutines on the first. The destructor stops both before
 * joining either, so neither pool works through its queue while the other is awaited.
 */
#include "framework/runtime.hpp"

namespace fw {

Runtime::Runtime(std::size_t workers, std::size_t blocking_threads) : workers_(workers), blocking_(blocking_threads) {}

Runtime::~Runtime() {
    workers_.stop();
    blocking_.stop();
    workers_.join();
    blocking_.join();
}

void Runtime::spawn(Task<void> task) { asio::co_spawn(workers_, std::move(task), asio::detached); }

asio::any_io_executor Runtime::worker_executor() { return workers_.get_executor(); }

bool Runtime::runs_in_this_thread() {
    return workers_.get_executor().running_in_this_thread() || blocking_.get_executor().running_in_this_thread();
}

}  // namespace fw
