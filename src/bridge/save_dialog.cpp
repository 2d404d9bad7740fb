#include "bridge/save_dialog.hpp"

#include <utility>

#include "bridge/file_name.hpp"
#include "framework/dialogs.hpp"

namespace talvex {

fw::Task<std::optional<std::filesystem::path>> choose_save_path(fw::App app, fw::Window window, std::string name) {
    fw::SaveDialogRequest request;
    request.suggested_name = safe_file_name(name);
    if (auto type = save_file_type(name)) {
        request.file_types.push_back(std::move(*type));
    }
    if (const auto owner = window.native_handle()) {
        request.owner = *owner;
    }
    // Named, not a temporary of the co_await: g++ 12 destroys such temporaries twice.
    auto show = [app, request] { return app.save_dialog(request); };
    auto chosen = co_await app.runtime().on_own_thread(show);
    // A dialog whose thread could not be started counts as one that could not be shown.
    if (!chosen) {
        co_return std::nullopt;
    }
    co_return std::move(*chosen);
}

}  // namespace talvex
