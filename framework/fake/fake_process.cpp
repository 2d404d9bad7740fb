/*
 * Runs thread bodies on real POSIX threads and keeps one mutex-guarded record of spawn requests
 * and stderr lines, which tests read back as copies. Process exit becomes a thrown ProcessExit, so
 * a test can catch a fatal stop and carry on. The record lives as long as the process, so without
 * reset_process() between tests one test would see the entries of another.
 */
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "framework/fake/process.hpp"
#include "framework/process.hpp"

namespace fw::fake {
namespace {

struct ProcessRecord {
    std::mutex mutex;
    std::vector<std::string> stderr_lines;
    std::vector<SpawnedThread> threads;
    std::optional<Error> spawn_failure;
};

ProcessRecord& record() {
    static ProcessRecord instance;
    return instance;
}

// A real thread; an exception that leaves the body (a ProcessExit of a fatal stop among them)
// is rethrown by join() on the joining thread.
class PosixThread final : public process::Thread::Impl {
public:
    explicit PosixThread(std::function<void()> body) : body_(std::move(body)) {}
    // The running thread uses this object through a raw pointer, so destruction has to wait for it
    // to end. A stored exception that join() never collected is dropped here.
    ~PosixThread() override {
        if (started_ && !joined_) {
            pthread_join(thread_, nullptr);
        }
    }
    PosixThread(const PosixThread&) = delete;
    PosixThread& operator=(const PosixThread&) = delete;

    int start(const std::string& name, std::size_t stack_size) {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        // Size 0 keeps the default stack. A size the system refuses skips creation, and its error
        // code becomes the result.
        int status = stack_size == 0 ? 0 : pthread_attr_setstacksize(&attributes, stack_size);
        if (status == 0) {
            status = pthread_create(&thread_, &attributes, &PosixThread::entry, this);
        }
        pthread_attr_destroy(&attributes);
        if (status == 0) {
            started_ = true;
            // Linux takes at most 15 bytes plus the terminator and rejects a longer name whole,
            // hence the cut.
            pthread_setname_np(thread_, name.substr(0, 15).c_str());
        }
        return status;
    }

    void join() override {
        if (started_ && !joined_) {
            pthread_join(thread_, nullptr);
            joined_ = true;
        }
        if (failure_) {
            // Read only after pthread_join, so it cannot race with entry(). The exchange empties
            // failure_, so a second join() returns quietly instead of throwing again.
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
    }

private:
    static void* entry(void* self) {
        auto* thread = static_cast<PosixThread*>(self);
        try {
            thread->body_();
        } catch (...) {
            thread->failure_ = std::current_exception();
        }
        return nullptr;
    }

    std::function<void()> body_;
    pthread_t thread_{};
    bool started_ = false;
    bool joined_ = false;
    std::exception_ptr failure_;
};

}  // namespace

std::vector<std::string> stderr_lines() {
    std::lock_guard lock(record().mutex);
    return record().stderr_lines;
}

std::vector<SpawnedThread> spawned_threads() {
    std::lock_guard lock(record().mutex);
    return record().threads;
}

void fail_next_spawn_thread(Error error) {
    std::lock_guard lock(record().mutex);
    record().spawn_failure = std::move(error);
}

void reset_process() {
    std::lock_guard lock(record().mutex);
    record().stderr_lines.clear();
    record().threads.clear();
    record().spawn_failure.reset();
}

}  // namespace fw::fake

namespace fw::process {

Result<Thread> spawn_thread(std::string name, std::size_t stack_size, std::function<void()> body) {
    auto& record = fake::record();
    {
        std::lock_guard lock(record.mutex);
        // Recorded before the outcome is known, so spawns that fail are listed too.
        record.threads.push_back({name, stack_size});
        if (record.spawn_failure) {
            // The injected failure is taken out as it is returned, so it hits one spawn and the
            // next one goes through.
            return std::unexpected(*std::exchange(record.spawn_failure, std::nullopt));
        }
    }
    auto thread = std::make_unique<fake::PosixThread>(std::move(body));
    if (int status = thread->start(name, stack_size); status != 0) {
        return fail(status, std::string(std::strerror(status)) + " (os error " + std::to_string(status) + ")");
    }
    return Thread(std::move(thread));
}

void exit(int code) {
    throw fake::ProcessExit{code};
}

void write_stderr_line(std::string_view line) {
    auto& record = fake::record();
    // Held across the write as well, so lines from several threads do not mix and the recorded
    // order matches the printed one.
    std::lock_guard lock(record.mutex);
    record.stderr_lines.emplace_back(line);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace fw::process
