#include "bridge/save_commands.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/base64.hpp"
#include "bridge/save_dialog.hpp"
#include "bridge/utf8.hpp"
#include "bridge/write_file.hpp"
#include "framework/app.hpp"

namespace talvex {
namespace {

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

// The steps both commands share once their arguments are taken: dialog, write, reply.
fw::Task<void> save_chosen(fw::CommandRequest& request, const fw::Window& window, std::string name,
                           std::span<const std::byte> bytes) {
    const auto app = request.app();
    if (!app) {
        request.reject(app.error());
        co_return;
    }
    const auto path = co_await choose_save_path(*app, window, std::move(name));
    if (!path) {
        request.resolve("null");
        co_return;
    }
    reply(request, write_file(*path, bytes));
}

}  // namespace

fw::Task<void> save_file(fw::CommandRequest request) {
    const auto window = request.window();
    if (!window) {
        request.reject(window.error());
        co_return;
    }
    auto name = request.string_arg("name");
    if (!name) {
        request.reject(name.error());
        co_return;
    }
    const auto text = request.string_arg("text");
    if (!text) {
        request.reject(text.error());
        co_return;
    }
    co_await save_chosen(request, *window, std::move(*name), std::as_bytes(std::span(*text)));
}

fw::Task<void> save_bytes(fw::CommandRequest request) {
    const auto window = request.window();
    if (!window) {
        request.reject(window.error());
        co_return;
    }
    auto name = request.string_arg("name");
    if (!name) {
        request.reject(name.error());
        co_return;
    }
    std::optional<Bytes> bytes;
    {
        // The text is let go before the dialog: only the decoded bytes wait for the user.
        const auto text = request.string_arg("base64");
        if (!text) {
            request.reject(text.error());
            co_return;
        }
        bytes = decode_base64(*text);
    }
    if (!bytes) {
        request.reject(nlohmann::json("not saved: the file was not base64"));
        co_return;
    }
    co_await save_chosen(request, *window, std::move(*name), std::as_bytes(std::span(*bytes)));
}

}  // namespace talvex
