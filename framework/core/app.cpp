/*
 * Gives the application its handles on one shared AppCore. The builder gathers callbacks and
 * managed values, build moves them into a new core, prepares the event loop and settles the
 * single-instance question, and run then hands control to the platform. An App holds just a shared
 * pointer to the core and forwards its calls, so copies act on the same application. The builder's
 * setters have to be called before build, which empties the builder.
 */
#include "framework/app.hpp"

#include "app_core.hpp"
#include "framework/process.hpp"

namespace fw {

App::App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

// A type that was not registered with manage_any ends the process inside AppCore::state, so
// callers get no null for a missing registration.
void* App::state_ptr(const std::type_info& type) const { return core_->state(type); }

const PackageInfo& App::package_info() const { return core_->context().package; }
const AppConfig& App::config() const { return core_->context().config; }
const std::vector<std::string>& App::args() const { return core_->platform().args(); }

// Compares labels exactly and returns the first match, or nothing. The Window shares the
// platform's window object instead of creating one.
std::optional<Window> App::get_webview_window(std::string_view label) const {
    for (auto& impl : core_->platform().windows()) {
        if (impl->label() == label) return Window(impl);
    }
    return std::nullopt;
}

std::vector<Window> App::webview_windows() const {
    std::vector<Window> out;
    for (auto& impl : core_->platform().windows()) out.emplace_back(impl);
    return out;
}

Result<std::vector<Monitor>> App::available_monitors() const { return core_->platform().monitors(); }
const LocalPageOrigin& App::local_page_origin() const { return core_->platform().local_page_origin(); }
Result<std::filesystem::path> App::local_data_dir() const { return core_->platform().local_data_dir(); }
Result<std::filesystem::path> App::temp_dir() const { return core_->platform().temp_dir(); }
// Changes the same checker that AppCore::on_invoke asks, so the grant counts from the next checked
// call on.
Result<void> App::add_capability(const Capability& capability) const { return core_->acl().add_capability(capability); }
Result<void> App::exit(int code) const { return core_->platform().exit(code); }
void App::cleanup_before_exit() const { core_->platform().cleanup(); }

Result<void> App::open_with_default_handler(std::string_view address) const {
    return core_->platform().open_with_default_handler(address);
}

Result<void> App::start_program(const std::filesystem::path& program, std::span<const std::string> args) const {
    return core_->platform().start_program(program, args);
}

registry::Registry& App::registry() const { return core_->platform().registry(); }
MessageBoxAnswer App::message_box(const MessageBoxSpec& spec) const { return core_->platform().message_box(spec); }

std::optional<std::filesystem::path> App::save_dialog(const SaveDialogRequest& request) const {
    return core_->platform().save_dialog(request);
}

Runtime& App::runtime() const { return core_->runtime(); }

struct Builder::Parts {
    AppParts app;
};

// The parts sit behind a shared pointer, so a copied builder adds to the same parts as the
// original.
Builder Builder::default_builder() {
    Builder builder;
    builder.parts_ = std::make_shared<Parts>();
    return builder;
}

Builder& Builder::plugin_single_instance(SecondInstanceCallback callback) {
    parts_->app.second_instance = std::move(callback);
    return *this;
}

// Holds one value per type. A second value for the same type ends the process with a message,
// since state_ptr looks values up by type and could not tell two apart. The type is erased here,
// so the reader has to cast back to the one registered.
Builder& Builder::manage_any(const std::type_info& type, std::shared_ptr<void> value) {
    if (!parts_->app.states.emplace(type, std::move(value)).second) {
        fatal(std::string("state for type ") + type.name() + " is already being managed");
    }
    return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
    parts_->app.invoke_handler = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    parts_->app.setup = std::move(hook);
    return *this;
}

// The event loop is created before the single-instance check, and a failure of either comes back
// as an error. The parts are moved out, so a second build from the same builder would start
// without its callbacks and values.
Result<RunnableApp> Builder::build(AppContext context) {
    auto core = std::make_shared<AppCore>(make_platform(), std::move(context), std::move(parts_->app));
    if (auto loop = core->platform().create_event_loop(*core); !loop) return std::unexpected(loop.error());
    if (core->has_single_instance_guard()) {
        auto role = core->platform().acquire_single_instance(core->context().config.identifier);
        if (!role) return std::unexpected(role.error());
        // Another instance has taken over this launch, so the process cleans up and ends with
        // status 0; build does not return to the caller in this case.
        if (*role == InstanceRole::handed_over) {
            core->platform().cleanup();
            process::exit(0);
        }
    }
    return RunnableApp(std::move(core));
}

RunnableApp::RunnableApp(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

void RunnableApp::run(RunEventCallback callback) {
    (void)callback;  // the shell's run events carry nothing it acts on
    // With an exit code, the platform is cleaned up first, because nothing after process::exit
    // runs. Without a code, run returns to its caller and does neither.
    if (auto code = core_->platform().run()) {
        core_->platform().cleanup();
        process::exit(*code);
    }
}

// The handle shares ownership, so the core stays alive for as long as a handle does, even after
// the RunnableApp is gone.
App RunnableApp::handle() const { return App(core_); }

}  // namespace fw
