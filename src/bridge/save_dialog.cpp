#include "bridge/save_dialog.hpp"

#include <utility>

#include "bridge/file_name.hpp"

namespace talvex {

fw::SaveDialogRequest save_dialog_request(const fw::Window& window, std::string_view name) {
    fw::SaveDialogRequest request;
    request.suggested_name = safe_file_name(name);
    if (auto type = save_file_type(name)) {
        request.file_types.push_back(std::move(*type));
    }
    if (const auto owner = window.native_handle()) {
        request.owner = *owner;
    }
    return request;
}

fw::Task<std::optional<std::filesystem::path>> choose_save_path(const fw::App& app, const fw::Window& window,
                                                               std::string_view name) {
    // Named: g++ 12 destroys a temporary of a co_await expression twice.
    const auto show = [app, request = save_dialog_request(window, name)] { return app.save_dialog(request); };
    auto chosen = co_await app.runtime().on_own_thread(show);
    // A dialog whose thread could not be started counts as one that could not be shown.
    co_return chosen ? std::move(*chosen) : std::nullopt;
}

}  // namespace talvex
