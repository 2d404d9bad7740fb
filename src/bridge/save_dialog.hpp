#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "framework/app.hpp"
#include "framework/dialogs.hpp"
#include "framework/runtime.hpp"
#include "framework/window.hpp"

namespace talvex {

// The dialog for the page's suggested name as sent: the cleaned name, the file type of the name
// as sent, the window as owner when it has a native handle; no title, no starting folder.
[[nodiscard]] fw::SaveDialogRequest save_dialog_request(const fw::Window& window, std::string_view name);

// Runs that dialog and awaits it without holding a worker; none when cancelled. The caller
// awaits it at once, so the arguments outlive it.
fw::Task<std::optional<std::filesystem::path>> choose_save_path(const fw::App& app, const fw::Window& window,
                                                               std::string_view name);

}  // namespace talvex
