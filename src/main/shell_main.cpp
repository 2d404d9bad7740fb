/*
 * Assembles the application and runs its event loop. The managed states are registered before the
 * loop starts, because setup_app reads AppOrigin and the window events use Normal. The context is
 * built on a thread with its own stack size; a failed parse, thread start or build ends the
 * process through stop.
 */
#include "main/shell_main.hpp"

#include <optional>

#include "bridge/router.hpp"
#include "assets/asset_table.hpp"
#include "context/context.hpp"
#include "framework/app.hpp"
#include "framework/process.hpp"
#include "main/setup_app.hpp"
#include "main/windows.hpp"
#include "origin/app_host.hpp"
#include "placement/normal.hpp"

namespace talvex {

namespace {

// The error text in shell_main names this size as 8MiB, so the two change together.
constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

[[noreturn]] void stop(const std::string& message) {
    fw::process::write_stderr_line(message);
    fw::process::exit(1);
}

}  // namespace

void shell_main() {
    auto builder = fw::Builder::default_builder();
    builder.plugin_single_instance(on_second_instance);

    auto origin = fw::Url::parse(APP_HOST);
    if (!origin) stop("APP_HOST parses: " + std::string(fw::describe(origin.error())));
    builder.manage<AppOrigin>(std::move(*origin));
    builder.manage<Normal>();
    builder.invoke_handler(invoke_handler);
    builder.setup(setup_app);

    std::optional<fw::AppContext> context;
    auto thread = fw::process::spawn_thread("generated application context", context_stack_size,
                                            [&context] { context = build_context(asset_table()); });
    if (!thread) stop("unable to create thread with 8MiB stack: " + thread.error().text);
    // The thread writes to the local context by reference; only after the join may it be read and
    // moved.
    thread->join();

    auto app = builder.build(std::move(*context));
    if (!app) stop("the shell could not start: " + app.error().text);
    app->run([](const fw::App&, const fw::RunEvent&) {});
}

}  // namespace talvex
