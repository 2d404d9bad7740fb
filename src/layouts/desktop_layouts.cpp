#include "layouts/desktop_layouts.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/app.hpp"
#include "layouts/import_answer.hpp"
#include "layouts/layout_offer.hpp"
#include "layouts/old_client_layouts.hpp"
#include "placement/local_data.hpp"

namespace talvex {

std::atomic<bool> layouts_offered{false};

namespace {

// Anything at all by that name counts as an answer; the content is never read.
bool answered_before(const std::filesystem::path& folder) {
    std::error_code error;
    [[maybe_unused]] const auto status = std::filesystem::status(folder / import_answer_file, error);
    return !error;
}

std::optional<fw::NativeWindow> owner_of(const std::optional<fw::Window>& caller) {
    if (!caller) return std::nullopt;
    auto handle = caller->native_handle();
    if (!handle) return std::nullopt;
    return *handle;
}

// Made outside the coroutine: g++ 12 destroys brace-initialised aggregates in coroutine frames twice.
fw::MessageBoxSpec offer_box(std::optional<fw::NativeWindow> owner, const std::vector<DesktopLayout>& layouts) {
    fw::MessageBoxSpec spec;
    spec.owner = owner;
    spec.title = std::string(layout_offer_title);
    spec.text = layout_offer_question(layouts);
    spec.buttons = fw::MessageBoxButtons::yes_no;
    spec.icon = fw::MessageBoxIcon::information;
    return spec;
}

// The offer for a resolved (or unavailable) local data folder; gives the reply.
fw::Task<std::string> offer_desktop_layouts(fw::App app, std::optional<std::filesystem::path> folder,
                                            std::optional<fw::Window> caller) {
    if (!folder || answered_before(*folder)) co_return "null";
    // Checked after the file so that of two calls finding no answer only one goes on.
    if (layouts_offered.exchange(true)) co_return "null";

    auto read = [app] { return read_old_client_layouts(app.registry()); };
    auto scan = co_await app.runtime().spawn_blocking(std::move(read));
    std::vector<DesktopLayout> layouts = scan ? std::move(*scan) : std::vector<DesktopLayout>{};
    if (layouts.empty()) {
        layouts_offered.store(false);
        co_return "null";
    }

    auto show = [app, spec = offer_box(owner_of(caller), layouts)] { return app.message_box(spec); };
    auto answer = co_await app.runtime().on_own_thread(std::move(show));
    if (!answer) {
        // No thread for the box: the user saw nothing, so nothing is recorded and a later call asks.
        layouts_offered.store(false);
        co_return "null";
    }
    if (*answer == fw::MessageBoxAnswer::yes) co_return layouts_json(layouts);

    record_import_answer(*folder, Answered::declined);
    layouts_offered.store(false);
    co_return "[]";
}

}  // namespace

fw::Task<void> desktop_layouts(fw::CommandRequest request) {
    auto app = request.app();
    if (!app) {
        request.reject(app.error());
        co_return;
    }
    std::optional<fw::Window> caller;
    if (auto window = request.window()) caller = *window;
    request.resolve(co_await offer_desktop_layouts(*app, local_data_folder(*app), std::move(caller)));
}

void desktop_layouts_imported(fw::CommandRequest request) {
    if (auto app = request.app()) {
        if (auto folder = local_data_folder(*app)) record_import_answer(*folder, Answered::import);
    }
    request.resolve("null");
}

}  // namespace talvex
