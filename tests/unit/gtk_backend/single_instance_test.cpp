/*
 * Starts several instances on one folder within a single process and checks which becomes primary
 * and what reaches it. The primary serves its socket from the GLib main loop of the test thread,
 * while a later start blocks until it is answered and so runs on another thread. pump() keeps the
 * loop turning meanwhile; without it both sides would wait for each other. Each test gets its own
 * temporary folder, since the socket file in it decides the role.
 */
#include "single_instance.hpp"

#include <filesystem>
#include <future>
#include <thread>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fw::gtk {
namespace {

class SingleInstance : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/fw-instance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Runs the loop until `done` is ready: the running side answers from the loop.
    // The role a later start got, -1 for an error (a plain value: futures of std::expected trip
    // a false warning of GCC 12).
    static int role_of(const Result<InstanceAcquired>& acquired) {
        return acquired ? static_cast<int>(acquired->role) : -1;
    }

    // Call this from the thread that owns the loop. It has no time limit, so a start that never
    // finishes hangs the test.
    template <class T>
    T pump(std::future<T>& done) {
        // A zero wait just polls; calling get() at once would block the thread that has to answer.
        while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done.get();
    }

    std::filesystem::path folder_;
};

TEST_F(SingleInstance, ALaterStartHandsItsArgumentsToTheRunningOne) {
    std::vector<Handover> received;
    // The callback refers to received, so received is declared first and outlives the server.
    auto first = acquire_instance(folder_, {{"prog"}, "/"}, [&](Handover h) { received.push_back(std::move(h)); });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->role, InstanceRole::primary);
    // Masking with all leaves the permission bits, which must be exactly 0600: no other user may
    // connect.
    EXPECT_EQ(std::filesystem::status(folder_ / "instance.sock").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    Handover later{{"/usr/bin/prog", "--quit"}, "/home/someone"};
    auto second = std::async(std::launch::async, [&] { return role_of(acquire_instance(folder_, later, [](Handover) {})); });
    // The later start can finish before the callback has run here, so the loop is driven on until
    // something has arrived.
    EXPECT_EQ(pump(second), static_cast<int>(InstanceRole::handed_over));
    while (received.empty()) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(received.front(), later);

    // Gone with its server: the next start runs.
    first->server.reset();
    // Destroying the server must also remove its socket file.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "instance.sock"));
    auto third = acquire_instance(folder_, {{"prog"}, "/"}, [](Handover) {});
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->role, InstanceRole::primary);
}

TEST_F(SingleInstance, TakesOverTheSocketOfACrashedShell) {
    // A socket file that nobody listens on any more.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroing the address supplies the NUL after the copied path, which must be shorter than
    // sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (folder_ / "instance.sock").string();
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor leaves the file in place, just as a crash would; a connection to it
    // is refused.
    close(fd);

    auto acquired = acquire_instance(folder_, {{"prog"}, "/"}, [](Handover) {});
    ASSERT_TRUE(acquired.has_value());
    EXPECT_EQ(acquired->role, InstanceRole::primary);
}

TEST_F(SingleInstance, RefusesAHandOverFromAnotherUser) {
    bool called = false;
    auto first = acquire_instance(folder_, {{"prog"}, "/"}, [&](Handover) { called = true; });
    ASSERT_TRUE(first.has_value());
    // A server that expects another user sees this process as a stranger.
    std::filesystem::path other = folder_ / "other.sock";
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(other.native().begin(), other.native().end(), address.sun_path);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    // The expected user is one above the real one, so a connection from this process fails the
    // user check.
    SingleInstanceServer stranger_only(fd, other, geteuid() + 1, [&](Handover) { called = true; });
    ASSERT_TRUE(stranger_only.listening());

    std::filesystem::path folder2 = folder_ / "client";
    std::filesystem::create_directory(folder2);
    // The client looks for instance.sock in its own folder; the link leads it to the socket of the
    // strict server.
    std::filesystem::create_symlink(other, folder2 / "instance.sock");
    auto later = std::async(std::launch::async,
                            [&] { return role_of(acquire_instance(folder2, {{"prog"}, "/"}, [](Handover) {})); });
    // The client is not told of the refusal: its role is the same as after a delivery.
    EXPECT_EQ(pump(later), static_cast<int>(InstanceRole::handed_over));
    // Gives a wrongly queued callback the chance to run before called is checked.
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace fw::gtk
