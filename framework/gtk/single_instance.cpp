/*
 * Decides whether this process becomes the running instance or passes its arguments to the one
 * already there. A start takes a file lock, then tries to connect to the socket: if that works it
 * sends its hand-over and waits for a one-byte answer, otherwise it binds the socket itself. The
 * server side runs on the GLib loop, where each accepted connection is checked for its user and
 * then read in two steps, a four-byte length and a body. The Incoming object passes from callback
 * to callback, and whichever step stops early destroys it and so closes the connection.
 */
#include "single_instance.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <gio/gio.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fw::gtk {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto search_time = std::chrono::seconds(1);
constexpr int ack_wait_ms = 10'000;
constexpr guint read_timeout_s = 10;
constexpr std::uint8_t ack = 1;

Error os_error(const std::string& what, int code) { return Error{code, what + ": " + std::strerror(code)}; }

// Sole owner of a descriptor, closed on every return path; release gives it away and leaves -1,
// which the destructor skips.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool socket_address(const std::filesystem::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // The path must fit with its terminating zero. With Linux's 108-byte field, 107 bytes pass and
    // 108 are refused instead of being cut to another name.
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Without MSG_NOSIGNAL, a peer that has closed its end would kill this process with
        // SIGPIPE; now the call fails and the function returns false.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Sends the hand-over and waits a while for the running shell to take it. Whatever happens, the
// later start is done then.
void hand_over(int fd, const Handover& ours) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // Asks the kernel who is listening, so the arguments go only to a process of the same user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) return;
    if (!write_all(fd, encode_handover(ours))) return;
    // An answer, a closed connection and the end of the ten seconds all finish the wait alike; the
    // byte's value is not examined.
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, ack_wait_ms) > 0) {
        std::uint8_t answer = 0;
        (void)::recv(fd, &answer, 1, 0);
    }
}

// A connection being read on the loop.
struct Incoming {
    GSocketConnection* connection;
    // Weak, because a read may finish after the server is gone; the hand-over is then dropped
    // instead of calling into a destroyed owner.
    std::weak_ptr<SingleInstanceServer::Callback> callback;
    std::array<std::uint8_t, 4> prefix{};
    std::vector<std::uint8_t> body;

    ~Incoming() {
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        g_object_unref(connection);
    }
    GInputStream* input() const { return g_io_stream_get_input_stream(G_IO_STREAM(connection)); }
};

void body_read(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Incoming> incoming(static_cast<Incoming*>(data));
    gsize read = 0;
    // The read also succeeds when the peer closes early, just with fewer bytes, so the count has
    // to be compared too.
    if (!g_input_stream_read_all_finish(incoming->input(), result, &read, nullptr) || read != incoming->body.size()) {
        return;
    }
    auto handover = decode_handover(incoming->body);
    if (!handover) return;
    GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(incoming->connection));
    // Answered before the callback runs, so the later start does not have to wait for whatever the
    // callback does.
    g_output_stream_write_all(output, &ack, 1, nullptr, nullptr, nullptr);
    if (auto callback = incoming->callback.lock()) (*callback)(std::move(*handover));
}

void prefix_read(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Incoming> incoming(static_cast<Incoming*>(data));
    gsize read = 0;
    if (!g_input_stream_read_all_finish(incoming->input(), result, &read, nullptr) || read != incoming->prefix.size()) {
        return;
    }
    std::uint32_t size = read_length_prefix(incoming->prefix);
    // Checked before the buffer is sized, so a peer cannot make us allocate more than the largest
    // hand-over.
    if (size == 0 || size > max_handover_size) return;
    incoming->body.resize(size);
    GInputStream* input = incoming->input();
    // Ownership passes to body_read through the raw pointer. The buffers live inside the object,
    // so it must not be freed while the read is running.
    auto* raw = incoming.release();
    g_input_stream_read_all_async(input, raw->body.data(), raw->body.size(), G_PRIORITY_DEFAULT, nullptr, body_read, raw);
}

}  // namespace

struct SingleInstanceServer::Impl {
    static gboolean incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
        auto* server = static_cast<SingleInstanceServer*>(data);
        GSocket* socket = g_socket_connection_get_socket(connection);
        // Only the same user may hand over.
        GCredentials* credentials = g_socket_get_credentials(socket, nullptr);
        // If the lookup fails, the user is -1, which does not match the expected one, and the
        // connection is closed.
        uid_t uid = credentials ? g_credentials_get_unix_user(credentials, nullptr) : static_cast<uid_t>(-1);
        if (credentials) g_object_unref(credentials);
        if (!credentials || uid != server->peer_uid_) {
            g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
            return TRUE;
        }
        // A peer that connects and then stays silent fails the read after ten seconds, which frees
        // its Incoming.
        g_socket_set_timeout(socket, read_timeout_s);
        // The connection gets a reference of its own, since the service drops its one after the
        // signal.
        auto* reading = new Incoming{G_SOCKET_CONNECTION(g_object_ref(connection)), server->callback_, {}, {}};
        g_input_stream_read_all_async(reading->input(), reading->prefix.data(), reading->prefix.size(),
                                      G_PRIORITY_DEFAULT, nullptr, prefix_read, reading);
        return TRUE;
    }
};

// Owns the descriptor from the first line on, also when setting up fails. A failure shows only as
// a null service, so the caller has to ask listening().
SingleInstanceServer::SingleInstanceServer(int listening_fd, std::filesystem::path socket_path, uid_t peer_uid,
                                           Callback callback)
    : path_(std::move(socket_path)), callback_(std::make_shared<Callback>(std::move(callback))), peer_uid_(peer_uid) {
    // The GSocket owns the descriptor on success; on failure it stays ours to close.
    GSocket* socket = g_socket_new_from_fd(listening_fd, nullptr);
    if (!socket) {
        ::close(listening_fd);
        return;
    }
    service_ = g_socket_service_new();
    if (!g_socket_listener_add_socket(G_SOCKET_LISTENER(service_), socket, nullptr, nullptr)) {
        g_object_unref(service_);
        service_ = nullptr;
    } else {
        g_signal_connect(service_, "incoming", G_CALLBACK(Impl::incoming), this);
        g_socket_service_start(service_);
    }
    g_object_unref(socket);
}

SingleInstanceServer::~SingleInstanceServer() {
    if (service_) {
        // The handler holds a bare pointer to this object, so it is disconnected before anything
        // else is torn down.
        g_signal_handlers_disconnect_by_data(service_, this);
        g_socket_service_stop(service_);
        g_socket_listener_close(G_SOCKET_LISTENER(service_));
        g_object_unref(service_);
    }
    ::unlink(path_.c_str());
}

// The lock is held from the search until the socket listens, so of two simultaneous starts the
// second finds the first one's socket and connects. The lock file stays on disk; closing its
// descriptor is what lets go of the lock.
Result<InstanceAcquired> acquire_instance(const std::filesystem::path& folder, const Handover& ours,
                                          SingleInstanceServer::Callback callback) {
    std::filesystem::path socket_path = folder / "instance.sock";
    std::filesystem::path lock_path = folder / "instance.lock";
    sockaddr_un address;
    if (!socket_address(socket_path, address)) return fail(ENAMETOOLONG, socket_path.string() + ": name too long");

    // Two starts at once must not both take the socket over.
    Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) return std::unexpected(os_error(lock_path.string(), errno));
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return std::unexpected(os_error(lock_path.string(), errno));
    }

    auto deadline = Clock::now() + search_time;
    for (;;) {
        Fd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (client.get() < 0) return std::unexpected(os_error("socket", errno));
        if (::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            ::flock(lock.get(), LOCK_UN);
            // The lock is already released here, because the hand-over can wait ten seconds and
            // would hold up further starts for as long.
            hand_over(client.get(), ours);
            return InstanceAcquired{InstanceRole::handed_over, nullptr};
        }
        int error = errno;
        if (error == ENOENT || error == ECONNREFUSED) break;  // nobody there, or a stale socket
        // Other errors are tried again every 20 ms with a new socket until the second is over.
        if (Clock::now() >= deadline) return InstanceAcquired{InstanceRole::handed_over, nullptr};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.get() < 0) return std::unexpected(os_error("socket", errno));
    ::unlink(socket_path.c_str());
    // Binding fails if the path exists, even as a stale leftover, which is why it is unlinked
    // first. The lock keeps another start from binding in between.
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return std::unexpected(os_error(socket_path.string(), errno));
    }
    ::chmod(socket_path.c_str(), 0600);
    // From here the kernel queues connections, so a later start can connect before the loop
    // accepts its first one.
    if (::listen(listener.get(), 16) != 0) return std::unexpected(os_error(socket_path.string(), errno));
    auto server = std::make_unique<SingleInstanceServer>(listener.release(), socket_path, ::geteuid(), std::move(callback));
    // Returning here destroys the server, which also removes the socket file.
    if (!server->listening()) return fail(e_fail, socket_path.string() + ": cannot listen");
    return InstanceAcquired{InstanceRole::primary, std::move(server)};
}

}  // namespace fw::gtk
