#pragma once

// The application handle and the application builder.

#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/acl.hpp"
#include "framework/context.hpp"
#include "framework/dialogs.hpp"
#include "framework/error.hpp"
#include "framework/ipc.hpp"
#include "framework/local_pages.hpp"
#include "framework/monitor.hpp"
#include "framework/registry.hpp"
#include "framework/runtime.hpp"
#include "framework/window.hpp"

namespace fw {

class AppCore;

// A handle to the running application; copies refer to the same application. Thread-safe.
class App {
public:
    explicit App(std::shared_ptr<AppCore> core);

    // Managed state, one value per type for the whole run.
    template <class T>
    T& state() const {
        return *static_cast<T*>(state_ptr(typeid(T)));
    }

    [[nodiscard]] const PackageInfo& package_info() const;
    [[nodiscard]] const AppConfig& config() const;
    [[nodiscard]] const std::vector<std::string>& args() const;  // program path first

    [[nodiscard]] std::optional<Window> get_webview_window(std::string_view label) const;
    [[nodiscard]] std::vector<Window> webview_windows() const;
    [[nodiscard]] Result<std::vector<Monitor>> available_monitors() const;
    [[nodiscard]] const LocalPageOrigin& local_page_origin() const;

    // The per-user local application data folder, not joined with the identifier; not created.
    [[nodiscard]] Result<std::filesystem::path> local_data_dir() const;
    // The per-user temporary folder (never one other users can write).
    [[nodiscard]] Result<std::filesystem::path> temp_dir() const;

    Result<void> add_capability(const Capability& capability) const;

    // Asks the event loop to end with this code.
    Result<void> exit(int code) const;
    // The framework's release of its resources before a direct process exit.
    void cleanup_before_exit() const;

    // Opens an address with the system's default handler (browser, mail client); the address is
    // one argument, never passed through a shell.
    Result<void> open_with_default_handler(std::string_view address) const;
    // Starts a program with arguments, no shell. A failure carries a ShellExecute-style code (<= 32).
    Result<void> start_program(const std::filesystem::path& program, std::span<const std::string> args) const;

    [[nodiscard]] registry::Registry& registry() const;

    // Shows a message box and waits for the answer; called from a thread other than the event
    // loop's (the update thread, a box's own thread).
    MessageBoxAnswer message_box(const MessageBoxSpec& spec) const;
    // Shows the save dialog and waits; none when cancelled or when it cannot be shown.
    std::optional<std::filesystem::path> save_dialog(const SaveDialogRequest& request) const;

    // Made on first use.
    [[nodiscard]] Runtime& runtime() const;

    [[nodiscard]] const std::shared_ptr<AppCore>& core() const { return core_; }

private:
    [[nodiscard]] void* state_ptr(const std::type_info& type) const;
    std::shared_ptr<AppCore> core_;
};

using SecondInstanceCallback =
    std::function<void(const App& app, std::vector<std::string> args, std::string working_directory)>;
using SetupHook = std::function<Result<void>(App& app)>;

struct RunEvent {};
using RunEventCallback = std::function<void(const App& app, const RunEvent& event)>;

class Builder {
public:
    static Builder default_builder();

    // The single-instance guard; the callback runs on the event loop for each later start.
    Builder& plugin_single_instance(SecondInstanceCallback callback);

    // Makes the value of type T in place. Registering a second value of one type is a fatal
    // error.
    template <class T, class... Args>
    Builder& manage(Args&&... args) {
        return manage_any(typeid(T), std::make_shared<T>(std::forward<Args>(args)...));
    }

    Builder& invoke_handler(InvokeHandler handler);
    Builder& setup(SetupHook hook);

    // Creates the event loop on the calling thread and initialises the plugins. A later start
    // hands over to the running process here and ends with code 0.
    Result<class RunnableApp> build(AppContext context);

private:
    Builder& manage_any(const std::type_info& type, std::shared_ptr<void> value);

    struct Parts;
    std::shared_ptr<Parts> parts_;
};

// A built application, ready to run its event loop.
class RunnableApp {
public:
    explicit RunnableApp(std::shared_ptr<AppCore> core);
    // Runs the event loop; calls the setup hook once when it starts; ends the process with the
    // loop's exit code after clean-up.
    void run(RunEventCallback callback);
    [[nodiscard]] App handle() const;

private:
    std::shared_ptr<AppCore> core_;
};

}  // namespace fw
