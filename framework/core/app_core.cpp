/*
 * Holds what stands behind the App handles and answers the platform's events: the started loop,
 * calls from pages, second launches and requests for local pages. A page's call is placed by its
 * address, checked against the ACL where needed and passed to the application's handler; a refusal
 * goes back on the message's reply channel. The core hands out shared and weak pointers to itself,
 * so it must be owned by a shared_ptr.
 */
#include "app_core.hpp"

#include <algorithm>
#include <thread>

#include "framework/process.hpp"

namespace fw {

namespace {
constexpr int fatal_status = 101;
}

// Callers count on this not returning: state, for one, would go on to use an end iterator.
void fatal(std::string_view message) {
    process::write_stderr_line(message);
    process::exit(fatal_status);
}

// acl_ gets its own copy of the permissions, so capabilities added later change the checker and
// not context_. It reads the member, as the parameter has been moved from by then.
AppCore::AppCore(std::unique_ptr<Platform> platform, AppContext context, AppParts parts)
    : platform_(std::move(platform)),
      context_(std::move(context)),
      parts_(std::move(parts)),
      acl_(context_.permissions) {}

AppCore::~AppCore() {
    // The last handle may go on one of the runtime's own threads, which cannot join themselves:
    // the process is ending then, so the pools are left to it.
    if (runtime_ && runtime_->runs_in_this_thread()) (void)runtime_.release();
}

void* AppCore::state(const std::type_info& type) const {
    auto it = parts_.states.find(type);
    if (it == parts_.states.end()) fatal(std::string("state not managed for type ") + type.name());
    return it->second.get();
}

// Created on first use; call_once makes simultaneous first calls share one Runtime.
Runtime& AppCore::runtime() {
    std::call_once(runtime_once_, [this] {
        // hardware_concurrency may return 0 when the count is unknown. The minimum then gives
        // Runtime(2, 4), while eight cores give Runtime(8, 16).
        auto cores = std::max(2U, std::thread::hardware_concurrency());
        runtime_ = std::make_unique<Runtime>(cores, 2 * cores);
    });
    return *runtime_;
}

void AppCore::on_loop_started() {
    if (!parts_.setup) return;
    // Moved out and cleared before the call, so the hook runs at most once and what it captured is
    // released when this function returns.
    auto setup = std::move(parts_.setup);
    parts_.setup = nullptr;
    App app(shared_from_this());
    if (auto result = setup(app); !result) {
        process::write_stderr_line("Failed to setup app: " + result.error().text);
        platform_->cleanup();
        process::exit(1);
    }
}

void AppCore::on_invoke(InvokeMessage message) {
    auto url = Url::parse(message.page_address);
    CallOrigin origin;
    // A page address that does not parse leaves the URL null and the origin not local. The call is
    // then checked and fits no entry, so it is refused.
    origin.url = url ? &*url : nullptr;
    origin.local = url && platform_->local_page_origin().contains(*url);

    // The application's own commands from a local page skip the check only while the tables
    // carry no manifest of the application's own; the framework's commands never do.
    bool checked = is_framework_command(message.command) || !origin.local || context_.permissions.has_app_manifest;
    // Stays empty when the check is skipped, so the handler receives a request without entries.
    std::vector<AllowedCommand> entries;
    if (checked) {
        auto allowed = acl_.check(message.command, origin, message.window_label, message.webview_label);
        if (!allowed) {
            message.reply.reject(allowed.error());
            return;
        }
        entries = std::move(*allowed);
    }
    // A copy, because the original moves into the request, and a handler that returns false still
    // needs an answer sent.
    ReplyChannel reply = message.reply;
    // Framework commands end here even when the ACL allows them, as the handler below is for the
    // application's own.
    if (is_framework_command(message.command) || !parts_.invoke_handler) {
        reply.reject(not_found_text(message.command));
        return;
    }
    std::string command = message.command;
    // The request gets a weak pointer, so one that is still pending does not keep the core alive.
    CommandRequest request(std::move(message.command), std::move(message.body), weak_from_this(),
                           std::move(message.window_label), std::move(message.webview_label),
                           std::move(message.reply), std::move(entries));
    if (!parts_.invoke_handler(std::move(request))) reply.reject(not_found_text(command));
}

void AppCore::on_second_instance(std::vector<std::string> args, std::string working_directory) {
    if (parts_.second_instance) (*parts_.second_instance)(App(shared_from_this()), std::move(args), std::move(working_directory));
}

LocalPageResponse AppCore::on_local_page_request(std::string_view path_and_query) {
    return serve_local_page(context_, path_and_query);
}

}  // namespace fw
