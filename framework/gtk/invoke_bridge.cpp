// Page calls from the web-process extension, handed to the core with the calling window's and
// web view's labels (one web view per window, labelled like it).

#include "invoke_bridge.hpp"

#include <memory>
#include <string>

#include "gtk_platform.hpp"
#include "gtk_window.hpp"
#include "loop.hpp"

namespace fw::gtk {

namespace {

using MessageRef = std::shared_ptr<WebKitUserMessage>;

// The message is released on the loop thread, where WebKit expects it.
MessageRef hold(WebKitUserMessage* message) {
    // The extra reference keeps the message alive until the last copy of the pointer goes, which
    // may happen on another thread. The deleter then posts the unref to the loop, and drops the
    // reference on the spot only when the loop takes no more work.
    return MessageRef(WEBKIT_USER_MESSAGE(g_object_ref(message)), [](WebKitUserMessage* m) {
        if (on_loop_thread() || !post_to_loop([m] { g_object_unref(m); })) g_object_unref(m);
    });
}

// The new variant and the new reply both start out floating and are taken over by the calls they
// are passed to, so nothing is released here.
void send_reply(const MessageRef& message, bool ok, const std::string& json) {
    GVariant* params = g_variant_new("(bs)", ok ? TRUE : FALSE, json.c_str());
    webkit_user_message_send_reply(message.get(), webkit_user_message_new(reply_message_name.data(), params));
}

// On the loop thread the reply goes out at once; from another thread it is queued, with the
// message held by the closure. Once the loop has stopped accepting, the reply is dropped.
void reply_on_loop(MessageRef message, bool ok, std::string json) {
    if (on_loop_thread()) return send_reply(message, ok, json);
    post_to_loop([message = std::move(message), ok, json = std::move(json)] { send_reply(message, ok, json); });
}

// Errors of the bridge itself reach the page as JSON strings, like every other refusal.
void refuse(const MessageRef& message, const std::string& text) { send_reply(message, false, nlohmann::json(text).dump()); }

}  // namespace

// False means the message has another name and was not touched. A refused call still returns true,
// because its reply has already been sent.
bool GtkWindowImpl::user_message(WebKitUserMessage* message) {
    if (std::string_view(webkit_user_message_get_name(message)) != invoke_message_name) return false;
    MessageRef held = hold(message);
    GVariant* params = webkit_user_message_get_parameters(message);
    if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(invoke_message_type.data()))) {
        refuse(held, "invalid invoke message");
        return true;
    }
    const char* command = nullptr;
    const char* page = nullptr;
    GVariant* body = nullptr;
    // The two strings are borrowed from the message's parameters, whose type was checked above.
    // The body comes with a reference of its own, which body_ref gives back on every return.
    g_variant_get(params, "(&s&sv)", &command, &page, &body);
    std::unique_ptr<GVariant, decltype(&g_variant_unref)> body_ref(body, g_variant_unref);

    InvokeBody parsed;
    if (g_variant_is_of_type(body, G_VARIANT_TYPE_STRING)) {
        gsize length = 0;
        const char* text = g_variant_get_string(body, &length);
        if (length > max_invoke_body) return refuse(held, "the arguments are too large"), true;
        // With exceptions turned off, a syntax error yields a discarded value instead of a throw
        // through WebKit's C callers.
        auto json = nlohmann::json::parse(text, text + length, nullptr, false);
        if (json.is_discarded()) return refuse(held, "the arguments are not JSON"), true;
        parsed = std::move(json);
    } else if (g_variant_is_of_type(body, G_VARIANT_TYPE_BYTESTRING)) {
        gsize length = 0;
        const auto* bytes = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(body, &length, 1));
        if (length > max_invoke_body) return refuse(held, "the arguments are too large"), true;
        parsed = std::vector<std::uint8_t>(bytes, bytes + length);
    } else {
        refuse(held, "invalid invoke message");
        return true;
    }

    // The channel's copy of the message reference lets the core answer long after this method has
    // returned.
    ReplyChannel reply([held](bool ok, std::string json) { reply_on_loop(held, ok, std::move(json)); });
    // Keeps the window alive during the call, even if the core drops its other references
    // meanwhile.
    auto self = shared_from_this();
    platform_.host().on_invoke(InvokeMessage{command, std::move(parsed), page, label_, label_, std::move(reply)});
    return true;
}

}  // namespace fw::gtk
