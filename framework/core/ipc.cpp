/*
 * Carries a command call to its handler and the answer back. A CommandRequest holds the call's
 * data and reply channel, reaches the application through a weak pointer, and reports a failed
 * lookup as a JSON error. The reply channel keeps its callback and flag in shared state, where the
 * first resolve or reject delivers and later ones do nothing.
 */
#include "framework/ipc.hpp"

#include <atomic>

#include "app_core.hpp"
#include "framework/app.hpp"

namespace fw {

struct ReplyChannel::State {
    Deliver deliver;
    // Atomic, so that two threads answering at once cannot both find it false; once set it is not
    // cleared.
    std::atomic<bool> replied{false};
};

ReplyChannel::ReplyChannel(Deliver deliver) : state_(std::make_shared<State>()) {
    state_->deliver = std::move(deliver);
}

void ReplyChannel::resolve(std::string json_text) {
    // exchange sets the flag and returns its old value in one step. The flag is set before deliver
    // runs, so replied() can be true while delivery is still under way.
    if (!state_->replied.exchange(true)) state_->deliver(true, std::move(json_text));
}

void ReplyChannel::reject(const nlohmann::json& error) {
    if (!state_->replied.exchange(true)) state_->deliver(false, error.dump());
}

bool ReplyChannel::replied() const { return state_->replied.load(); }

CommandRequest::CommandRequest(std::string command, InvokeBody body, std::weak_ptr<AppCore> app,
                               std::string window_label, std::string webview_label, ReplyChannel reply,
                               std::vector<AllowedCommand> acl)
    : command_(std::move(command)),
      body_(std::move(body)),
      app_(std::move(app)),
      window_label_(std::move(window_label)),
      webview_label_(std::move(webview_label)),
      reply_(std::move(reply)),
      acl_(std::move(acl)) {}

std::expected<App, nlohmann::json> CommandRequest::app() const {
    // The request does not keep the core alive, so this fails once its last owner is gone.
    if (auto core = app_.lock()) return App(std::move(core));
    return std::unexpected(nlohmann::json("the application is gone"));
}

std::expected<Window, nlohmann::json> CommandRequest::window() const {
    auto app_handle = app();
    if (!app_handle) return std::unexpected(app_handle.error());
    // The label is looked up anew on each call, so a window that has gone since the request was
    // made gives the error below.
    if (auto window = app_handle->get_webview_window(window_label_)) return *window;
    return std::unexpected(nlohmann::json("window not found: " + window_label_));
}

namespace {

// Scalars show their value, so 5 gives "invalid type: integer `5`, expected a string"; arrays and
// objects show just their kind.
std::string type_mismatch(const nlohmann::json& value) {
    using nlohmann::json;
    switch (value.type()) {
        case json::value_t::null: return "invalid type: null, expected a string";
        case json::value_t::boolean: return "invalid type: boolean `" + value.dump() + "`, expected a string";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "invalid type: integer `" + value.dump() + "`, expected a string";
        case json::value_t::number_float:
            return "invalid type: floating point `" + value.dump() + "`, expected a string";
        case json::value_t::array: return "invalid type: sequence, expected a string";
        case json::value_t::object: return "invalid type: map, expected a string";
        default: return "invalid type: unexpected value, expected a string";
    }
}

}  // namespace

std::expected<std::string, nlohmann::json> CommandRequest::string_arg(std::string_view key) const {
    auto invalid = [&](const std::string& reason) {
        return std::unexpected(nlohmann::json("invalid args `" + std::string(key) + "` for command `" + command_ +
                                              "`: " + reason));
    };
    // Bytes have to be ruled out first, since std::get below throws when the variant holds another
    // alternative.
    if (std::holds_alternative<std::vector<std::uint8_t>>(body_)) {
        return invalid("command " + command_ + " expected a value for key " + std::string(key) +
                       " but the IPC call used a bytes payload");
    }
    const auto& args = std::get<nlohmann::json>(body_);
    auto missing = [&] { return invalid("command " + command_ + " missing required key " + std::string(key)); };
    // A body such as null or an array has no keys, so it is reported like an absent key.
    if (!args.is_object()) return missing();
    auto it = args.find(key);
    if (it == args.end()) return missing();
    if (!it->is_string()) return invalid(type_mismatch(*it));
    return it->get<std::string>();
}

}  // namespace fw
