// A stand-in for the shell executable until its router and updater land: the shell's own entry
// and start-up steps but the update thread, with a router that knows shell_version only.

#include <optional>

#include "assets/asset_table.hpp"
#include "context/context.hpp"
#include "framework/app.hpp"
#include "framework/process.hpp"
#include "main/main_window_events.hpp"
#include "main/navigation.hpp"
#include "main/windows.hpp"
#include "origin/app_host.hpp"
#include "placement/normal.hpp"
#include "placement/restore.hpp"
#include "webview2/settings.hpp"

namespace {

bool demo_router(fw::CommandRequest request) {
    if (request.command() != "shell_version") return false;
    auto app = request.app();
    if (!app) {
        request.reject(app.error());
        return true;
    }
    request.resolve(nlohmann::json(app->package_info().version.text()).dump());
    return true;
}

fw::Result<void> demo_setup(fw::App& app) {
    if (talvex::has_quit_argument(app.args())) {
        app.cleanup_before_exit();
        fw::process::exit(0);
    }
    fw::Url origin = app.state<talvex::AppOrigin>().url;
    fw::WindowBuilder builder(app, "main", origin);
    builder.title("Talvex Terminal").inner_size({1440, 900}).visible(false).center();
    auto main = talvex::attach_webview_handlers(std::move(builder), app, origin).build();
    if (!main) return std::unexpected(main.error());
    talvex::apply_webview_settings(app, *main, origin);
    talvex::restore_placement(app, *main);
    if (auto shown = main->show(); !shown) return shown;
    (void)main->on_window_event([app](const fw::WindowEvent& event) { talvex::on_main_window_event(app, event); });
    return {};
}

}  // namespace

int main() {
    auto builder = fw::Builder::default_builder();
    builder.plugin_single_instance(talvex::on_second_instance);
    auto origin = fw::Url::parse(talvex::APP_HOST);
    if (!origin) return 1;
    builder.manage<talvex::AppOrigin>(std::move(*origin));
    builder.manage<talvex::Normal>();
    builder.invoke_handler(demo_router);
    builder.setup(demo_setup);
    auto app = builder.build(talvex::build_context(talvex::asset_table()));
    if (!app) {
        fw::process::write_stderr_line("the shell could not start: " + app.error().text);
        return 1;
    }
    app->run([](const fw::App&, const fw::RunEvent&) {});
}
