#include "bridge/save_commands.hpp"

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "bridge/base64.hpp"
#include "bridge/save_dialog.hpp"
#include "bridge/utf8.hpp"
#include "bridge/write_file.hpp"
#include "framework/app.hpp"

namespace talvex {
namespace {

// string_arg read where the member stands in the call's arguments: a document or a payload may
// be hundreds of MiB, and string_arg copies. string_arg fails exactly when the object has no
// such string member; its error value is then the reply.
std::expected<const std::string*, nlohmann::json> string_arg_in_place(const fw::CommandRequest& request,
                                                                      std::string_view key) {
    if (const auto* args = std::get_if<nlohmann::json>(&request.body()); args != nullptr && args->is_object()) {
        if (const auto member = args->find(key); member != args->end() && member->is_string()) {
            return member->get_ptr<const std::string*>();
        }
    }
    return std::unexpected(request.string_arg(key).error());
}

void reply(fw::CommandRequest& request, const WriteOutcome& outcome) {
    if (!outcome) {
        // The system's message may be localised: keep the reply valid JSON whatever its bytes.
        request.reject(nlohmann::json(utf8_lossy(outcome.error())));
    } else if (!*outcome) {
        request.resolve("null");
    } else {
        request.resolve(nlohmann::json(**outcome).dump());
    }
}

// The steps both commands share once their arguments are taken: dialog, write, reply. Awaited
// at once by the command, so the arguments outlive it; none is a temporary with a destructor,
// which g++ 12 would destroy twice in a co_await expression.
fw::Task<void> save_chosen(fw::CommandRequest& request, const fw::Window& window, std::string_view name,
                           std::span<const std::byte> bytes) {
    const auto app = request.app();
    if (!app) {
        request.reject(app.error());
        co_return;
    }
    const auto path = co_await choose_save_path(*app, window, name);
    if (!path) {
        request.resolve("null");
        co_return;
    }
    reply(request, write_file(*path, bytes));
}

// The calling window and the suggested name, taken first and in this order by both commands.
struct Target {
    fw::Window window;
    std::string name;
};

std::expected<Target, nlohmann::json> take_target(const fw::CommandRequest& request) {
    auto window = request.window();
    if (!window) return std::unexpected(window.error());
    auto name = request.string_arg("name");
    if (!name) return std::unexpected(name.error());
    return Target{std::move(*window), std::move(*name)};
}

}  // namespace

fw::Task<void> save_file(fw::CommandRequest request) {
    const auto target = take_target(request);
    if (!target) {
        request.reject(target.error());
        co_return;
    }
    const auto text = string_arg_in_place(request, "text");
    if (!text) {
        request.reject(text.error());
        co_return;
    }
    co_await save_chosen(request, target->window, target->name, std::as_bytes(std::span(**text)));
}

fw::Task<void> save_bytes(fw::CommandRequest request) {
    const auto target = take_target(request);
    if (!target) {
        request.reject(target.error());
        co_return;
    }
    const auto text = string_arg_in_place(request, "base64");
    if (!text) {
        request.reject(text.error());
        co_return;
    }
    const auto bytes = decode_base64(**text);
    if (!bytes) {
        request.reject(nlohmann::json("not saved: the file was not base64"));
        co_return;
    }
    co_await save_chosen(request, target->window, target->name, std::as_bytes(std::span(*bytes)));
}

}  // namespace talvex
