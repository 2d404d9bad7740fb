#include "update/update_check.hpp"

#include <framework/app.hpp>

#include "update/get_json.hpp"
#include "update/manifest.hpp"

namespace talvex {

fw::Task<void> update_check(fw::CommandRequest request) {
    auto app = request.app();
    if (!app) {
        request.resolve("null");
        co_return;
    }
    const std::string running = app->package_info().version.text();
    auto fetched =
        co_await app->runtime().spawn_blocking([address = manifest_url()] { return get_json(address); });
    std::optional<Update> update;
    if (fetched && *fetched) update = check_manifest(**fetched, running);
    if (!update) {
        request.resolve("null");
        co_return;
    }
    nlohmann::ordered_json notice;
    notice["current"] = running;
    notice["version"] = update->version;
    request.resolve(notice.dump());
}

}  // namespace talvex
