#include "update/install_update.hpp"

#include <expected>
#include <optional>
#include <string>

#include "update/download_installer.hpp"
#include "update/get_json.hpp"
#include "update/manifest.hpp"
#include "update/run_installer.hpp"

namespace talvex {
namespace {

const std::string box_title = "Talvex Terminal: update";

std::optional<fw::NativeWindow> owner_of(const fw::Window& window) {
    auto handle = window.native_handle();
    if (!handle) return std::nullopt;
    return *handle;
}

std::string offer_text(const Update& update, const std::string& running) {
    std::string text = "Talvex Terminal " + update.version + " is available. You have " + running + ".";
    if (!update.notes.empty()) text += "\n\n" + update.notes;
    text += "\n\nInstall now? The terminal closes, updates and reopens on its own - there is nothing further to click.";
    return text;
}

std::expected<void, std::string> download_and_start(const fw::App& app, const Update& update) {
    auto folder = app.temp_dir();
    if (!folder) return std::unexpected("download failed: " + folder.error().text);
    auto installer = download_installer(update, *folder);
    if (!installer) return std::unexpected(installer.error());
    return run_installer(app, *installer);
}

}  // namespace

void install_update(fw::App app, fw::Window main_window) {
    const std::string running = app.package_info().version.text();
    auto manifest = get_json(manifest_url());
    if (!manifest) return;
    auto update = check_manifest(*manifest, running);
    if (!update) return;

    auto answer = app.message_box(fw::MessageBoxSpec{owner_of(main_window), box_title, offer_text(*update, running),
                                                     fw::MessageBoxButtons::yes_no, fw::MessageBoxIcon::information});
    if (answer != fw::MessageBoxAnswer::yes) return;

    auto installed = download_and_start(app, *update);
    if (installed) {
        (void)main_window.close();
        return;
    }
    (void)app.message_box(fw::MessageBoxSpec{owner_of(main_window), box_title,
                                             update->version + " was not installed: " + installed.error(),
                                             fw::MessageBoxButtons::ok, fw::MessageBoxIcon::error});
}

}  // namespace talvex
