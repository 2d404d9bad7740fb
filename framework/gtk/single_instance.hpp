#pragma once

// The single-instance guard: a Unix-domain socket in a private per-user folder. The running
// shell listens on it from the event loop; a later start hands its arguments over through it.

#include <filesystem>
#include <functional>
#include <memory>

#include <gio/gio.h>
#include <sys/types.h>

#include "framework/error.hpp"
#include "framework/platform.hpp"
#include "handover.hpp"

namespace fw::gtk {

class SingleInstanceServer {
public:
    using Callback = std::function<void(Handover)>;

    // Accepts hand-overs on `listening_fd` (taken over) from processes of user `peer_uid` only.
    SingleInstanceServer(int listening_fd, std::filesystem::path socket_path, uid_t peer_uid, Callback callback);
    // Stops listening and removes the socket.
    ~SingleInstanceServer();
    SingleInstanceServer(const SingleInstanceServer&) = delete;
    SingleInstanceServer& operator=(const SingleInstanceServer&) = delete;

    [[nodiscard]] bool listening() const { return service_ != nullptr; }

private:
    struct Impl;
    std::filesystem::path path_;
    GSocketService* service_ = nullptr;
    std::shared_ptr<Callback> callback_;
    uid_t peer_uid_;
};

struct InstanceAcquired {
    InstanceRole role = InstanceRole::primary;
    std::unique_ptr<SingleInstanceServer> server;  // for the primary
};

// Becomes the running instance in `folder` (a private folder), or hands `ours` to the one that
// runs there. A socket that refuses connections is left over from a crashed shell and is taken
// over; one that cannot be reached within about a second counts as handed over.
Result<InstanceAcquired> acquire_instance(const std::filesystem::path& folder, const Handover& ours,
                                          SingleInstanceServer::Callback callback);

}  // namespace fw::gtk
