// The process-level seams on Linux.

#include "framework/process.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace fw::process {

namespace {

// Joins in the destructor, so destroying the owner blocks until the body has returned. The flag is
// set before the join because joining a pthread twice is undefined; a later call simply returns.
class PosixThread final : public Thread::Impl {
public:
    explicit PosixThread(pthread_t thread) : thread_(thread) {}
    ~PosixThread() override { join(); }
    void join() override {
        if (joined_) return;
        joined_ = true;
        pthread_join(thread_, nullptr);
    }

private:
    pthread_t thread_;
    bool joined_ = false;
};

struct Start {
    std::string name;
    std::function<void()> body;
};

void* thread_main(void* data) {
    // Takes over the allocation made by spawn_thread, so name and body are freed when the thread
    // ends.
    std::unique_ptr<Start> start(static_cast<Start*>(data));
    // The kernel keeps at most 15 bytes of a thread's name.
    pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
    start->body();
    return nullptr;
}

// Code 2, for example, gives "No such file or directory (os error 2)".
std::string os_error_text(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

}  // namespace

// The name and body move to the heap because the new thread may start after this function has
// returned. The pthread calls return their error code and do not set errno, hence the use of rc.
Result<Thread> spawn_thread(std::string name, std::size_t stack_size, std::function<void()> body) {
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr); rc != 0) return fail(rc, os_error_text(rc));
    if (int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) {
        pthread_attr_destroy(&attr);
        return fail(rc, os_error_text(rc));
    }
    auto* start = new Start{std::move(name), std::move(body)};
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, thread_main, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // No thread was started, so nobody else will free it.
        delete start;
        return fail(rc, os_error_text(rc));
    }
    return Thread(std::make_unique<PosixThread>(thread));
}

Result<void> spawn_detached(std::function<void()> body) {
    auto* start = new Start{{}, std::move(body)};
    pthread_t thread;
    int rc = pthread_create(
        &thread, nullptr,
        [](void* data) -> void* {
            std::unique_ptr<Start> own(static_cast<Start*>(data));
            own->body();
            return nullptr;
        },
        start);
    if (rc != 0) {
        delete start;
        return fail(rc, os_error_text(rc));
    }
    // Nobody joins this thread; detaching lets the system reclaim it when the body ends.
    pthread_detach(thread);
    return {};
}

// At once: the web engine's threads keep running, so static destructors must not.
void exit(int code) {
    // Leaving through _exit skips the flush of the stdio buffers, so it is done here.
    std::fflush(nullptr);
    ::_exit(code);
}

// The newline is added first, so that text and line end normally go out in one write. Partial
// writes are continued and interrupted ones repeated; on another error the rest of the line is
// dropped.
void write_stderr_line(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace fw::process
