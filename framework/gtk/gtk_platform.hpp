#pragma once

// The real backend: GTK 3 windows, one WebKitWebView each, on the GLib main loop.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "framework/platform.hpp"
#include "no_registry.hpp"

namespace fw::gtk {

class GtkPlatform;
class GtkWindowImpl;
class SingleInstanceServer;

// A web view that WebKit made for a page's window.open, waiting for "ready-to-show" to learn
// the page's geometry before the shell decides on it.
struct PendingPopup {
    GtkPlatform* platform = nullptr;
    std::weak_ptr<GtkWindowImpl> opener;
    WebKitWebView* view = nullptr;  // owned until a window adopts it
    std::string address;
    std::vector<WebKitPolicyDecision*> held;  // navigation decisions taken before the adoption
    bool adopted = false;
};

class GtkPlatform final : public Platform {
public:
    GtkPlatform();
    ~GtkPlatform() override;

    Result<void> create_event_loop(PlatformHost& host) override;
    Result<InstanceRole> acquire_single_instance(const std::string& identifier) override;
    std::optional<int> run() override;
    Result<void> exit(int code) override;
    void cleanup() override;

    [[nodiscard]] const std::vector<std::string>& args() const override { return args_; }
    [[nodiscard]] const LocalPageOrigin& local_page_origin() const override { return local_origin_; }

    Result<std::shared_ptr<WindowImpl>> build_window(WindowConfig config) override;
    std::vector<std::shared_ptr<WindowImpl>> windows() override;
    Result<std::vector<Monitor>> monitors() override;

    Result<std::filesystem::path> local_data_dir() override;
    Result<std::filesystem::path> temp_dir() override;
    Result<void> open_with_default_handler(std::string_view address) override;
    Result<void> start_program(const std::filesystem::path& program, std::span<const std::string> args) override;
    registry::Registry& registry() override { return registry_; }
    MessageBoxAnswer message_box(const MessageBoxSpec& spec) override;
    std::optional<std::filesystem::path> save_dialog(const SaveDialogRequest& request) override;

    // Loop thread only.
    [[nodiscard]] PlatformHost& host() const { return *host_; }
    [[nodiscard]] WebKitWebContext* web_context();
    [[nodiscard]] GdkPixbuf* default_icon();
    void window_destroyed(const GtkWindowImpl& window);
    std::shared_ptr<PendingPopup> add_popup(std::shared_ptr<PendingPopup> popup);
    void drop_popup(const PendingPopup* popup);
    // The pending popup a builder's opener stands for, if it is one of ours.
    [[nodiscard]] std::shared_ptr<PendingPopup> find_popup(const void* opener) const;
    // The live window behind a native handle, for dialog owners.
    [[nodiscard]] GtkWindow* live_window(NativeWindow handle);

private:
    PlatformHost* host_ = nullptr;
    std::vector<std::string> args_;
    LocalPageOrigin local_origin_;
    GMainLoop* loop_ = nullptr;
    int exit_code_ = 0;
    bool exit_requested_ = false;
    bool cleaned_up_ = false;

    mutable std::mutex windows_mutex_;
    std::vector<std::shared_ptr<GtkWindowImpl>> windows_;
    std::map<const PendingPopup*, std::shared_ptr<PendingPopup>> popups_;

    WebKitWebContext* context_ = nullptr;
    GdkPixbuf* icon_ = nullptr;
    bool icon_made_ = false;
    std::unique_ptr<SingleInstanceServer> instance_;
    NoRegistry registry_;
};

}  // namespace fw::gtk
