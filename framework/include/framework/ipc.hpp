#pragma once

// One page command on its way from the page to the router, with its one-shot reply channel.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/acl.hpp"
#include "framework/window.hpp"

namespace fw {

class App;
class AppCore;

// The arguments as the page sent them: a JSON value (as a rule an object), or raw bytes.
using InvokeBody = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// Delivers exactly one reply to the calling page; later replies are dropped. Thread-safe.
class ReplyChannel {
public:
    // `deliver` receives true with JSON text for a success, false with a JSON value for a failure.
    using Deliver = std::function<void(bool ok, std::string json)>;
    explicit ReplyChannel(Deliver deliver);

    void resolve(std::string json_text);
    void reject(const nlohmann::json& error);
    [[nodiscard]] bool replied() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

class CommandRequest {
public:
    CommandRequest(std::string command, InvokeBody body, std::weak_ptr<AppCore> app, std::string window_label,
                   std::string webview_label, ReplyChannel reply, std::vector<AllowedCommand> acl);

    [[nodiscard]] const std::string& command() const { return command_; }
    [[nodiscard]] const InvokeBody& body() const { return body_; }
    [[nodiscard]] const std::string& webview_label() const { return webview_label_; }

    // The framework's error value (a JSON string) when the application or window is gone.
    [[nodiscard]] std::expected<App, nlohmann::json> app() const;
    [[nodiscard]] std::expected<Window, nlohmann::json> window() const;

    // A string member of the JSON object, or the framework's error value:
    // "invalid args `{key}` for command `{command}`: {reason}".
    [[nodiscard]] std::expected<std::string, nlohmann::json> string_arg(std::string_view key) const;

    void resolve(std::string json_text) { reply_.resolve(std::move(json_text)); }
    void reject(const nlohmann::json& error) { reply_.reject(error); }

    [[nodiscard]] const std::vector<AllowedCommand>& acl() const { return acl_; }

private:
    std::string command_;
    InvokeBody body_;
    std::weak_ptr<AppCore> app_;
    std::string window_label_;
    std::string webview_label_;
    ReplyChannel reply_;
    std::vector<AllowedCommand> acl_;
};

// Takes one request; true when it took charge of the reply, false when it does not know the
// name (the framework then answers "Command {} not found").
using InvokeHandler = std::function<bool(CommandRequest request)>;

}  // namespace fw
