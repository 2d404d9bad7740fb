// The web-process extension: gives the main frame, and only it, the page-side invoke object,
// and sends each call to the UI process on the web view that made it, with the main frame's
// address. Frames of other documents (cross-origin iframes) get nothing.

#include <cstdint>
#include <memory>
#include <string>

#include <webkit2/webkit-web-extension.h>

#include "../invoke_bridge.hpp"

namespace {

// The extension object lives for the whole web process.
WebKitWebExtension* the_extension = nullptr;

// Built-ins are taken when the window object is made, before any page script runs.
constexpr const char* install_script = R"JS((function (send) {
  "use strict";
  const P = Promise;
  const S = String;
  const invoke = (name, args) => new P((resolve, reject) => send(S(name), args, resolve, reject));
  Object.defineProperty(globalThis, "talvex", {
    value: Object.freeze({ invoke: invoke }), enumerable: false, configurable: false, writable: false });
}))JS";

// What the native side of one document's invoke object knows: its page and its (main) frame.
struct Caller {
    // The page is kept as an id and looked up again in send for each call, so a page that has gone
    // shows up as null instead of a stale pointer.
    guint64 page_id;
    // Holds a reference, taken in window_object_cleared and dropped in free_caller.
    WebKitFrame* frame;
};

// Runs as the destroy notify of the native function, so a Caller lives exactly as long as script
// can still reach send.
void free_caller(gpointer data) {
    auto* caller = static_cast<Caller*>(data);
    g_object_unref(caller->frame);
    delete caller;
}

// Keeps the promise's two functions alive between send and on_reply. It crosses the asynchronous
// call as a raw pointer, and on_reply must take it back exactly once.
struct PendingCall {
    JSCValue* resolve;
    JSCValue* reject;
    ~PendingCall() {
        g_object_unref(resolve);
        g_object_unref(reject);
    }
};

// Calls the function with value as its one argument; G_TYPE_NONE ends the variadic list. The
// caller keeps its own reference to value.
void settle(JSCValue* function, JSCValue* value) {
    JSCValue* result = jsc_value_function_call(function, JSC_TYPE_VALUE, value, G_TYPE_NONE);
    if (result) g_object_unref(result);
}

void reject_with_text(JSCValue* reject, const char* text) {
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(reject), text);
    settle(reject, value);
    g_object_unref(value);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    GError* error = nullptr;
    WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
    if (!reply) {
        reject_with_text(call->reject, error ? error->message : "no answer");
        if (error) g_error_free(error);
        return;
    }
    GVariant* params = webkit_user_message_get_parameters(reply);
    // The type is checked first because g_variant_get requires a format that matches the value.
    if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE("(bs)"))) {
        reject_with_text(call->reject, "invalid reply");
        g_object_unref(reply);
        return;
    }
    gboolean ok = FALSE;
    const char* json = nullptr;
    // "&s" lends a pointer into params, so json must not be freed and is valid only while reply is
    // held; that is why reply is released last.
    g_variant_get(params, "(b&s)", &ok, &json);
    JSCValue* value = jsc_value_new_from_json(jsc_value_get_context(call->resolve), json);
    // Text that gives no value becomes null, so the promise still settles.
    if (!value) value = jsc_value_new_null(jsc_value_get_context(call->resolve));
    // The flag picks the function: (true, "5") resolves with the number 5, while (false, "5")
    // rejects with it.
    settle(ok ? call->resolve : call->reject, value);
    g_object_unref(value);
    g_object_unref(reply);
}

// The arguments as JSON text, or the bytes of an ArrayBuffer or typed array.
GVariant* body_of(JSCValue* args) {
    // A call without arguments, such as invoke("x"), arrives here as undefined, which has no JSON
    // form.
    if (jsc_value_is_undefined(args)) return g_variant_new_string("{}");
    if (jsc_value_is_array_buffer(args)) {
        gsize size = 0;
        gpointer data = jsc_value_array_buffer_get_data(args, &size);
        return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, data, size, 1);
    }
    if (jsc_value_is_typed_array(args)) {
        gsize length = 0;
        gpointer data = jsc_value_typed_array_get_data(args, &length);
        // length counts elements, but the variant needs bytes: a Float64Array of 3 elements has
        // length 3 and size 24. The bytes are copied, so later writes by the page don't change the
        // message.
        return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, data, jsc_value_typed_array_get_size(args), 1);
    }
    char* json = jsc_value_to_json(args, 0);
    if (!json) return nullptr;
    GVariant* text = g_variant_new_string(json);
    g_free(json);
    return text;
}

// The four positions match the call in install_script: name, args, resolve, reject. With fewer
// there may be no reject to report to, so the call is dropped.
void send(GPtrArray* args, gpointer data) {
    if (args->len < 4) return;
    auto* name = static_cast<JSCValue*>(g_ptr_array_index(args, 0));
    auto* arguments = static_cast<JSCValue*>(g_ptr_array_index(args, 1));
    auto* resolve = static_cast<JSCValue*>(g_ptr_array_index(args, 2));
    auto* reject = static_cast<JSCValue*>(g_ptr_array_index(args, 3));

    auto* caller = static_cast<Caller*>(data);
    WebKitWebPage* page = webkit_web_extension_get_page(the_extension, caller->page_id);
    if (!page) return reject_with_text(reject, "the page is gone");
    GVariant* body = body_of(arguments);
    if (!body) return reject_with_text(reject, "the arguments cannot be sent");

    char* command = jsc_value_to_string(name);
    const char* uri = webkit_frame_get_uri(caller->frame);
    // The address is read at call time. "v" keeps the body's own type, so the receiver can tell
    // JSON text from bytes. The strings are copied, which lets command be freed at once.
    GVariant* params = g_variant_new("(ssv)", command, uri ? uri : "", body);
    g_free(command);
    // The array only lends its values for this call, so both functions need their own references
    // until the reply.
    auto* call = new PendingCall{JSC_VALUE(g_object_ref(resolve)), JSC_VALUE(g_object_ref(reject))};
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(fw::gtk::invoke_message_name.data(), params),
                                         nullptr, on_reply, call);
}

// Runs for each new window object, so every main-frame document gets its own Caller and function.
void window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    if (!webkit_frame_is_main_frame(frame)) return;
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    auto* caller = new Caller{webkit_web_page_get_id(page), WEBKIT_FRAME(g_object_ref(frame))};
    JSCValue* function =
        jsc_value_new_function_variadic(context, nullptr, G_CALLBACK(send), caller, free_caller, G_TYPE_NONE);
    // The script evaluates to a function, which is then called with the native one. Only the
    // closure of invoke keeps send, so page script has no direct name for it.
    JSCValue* installer = jsc_context_evaluate(context, install_script, -1);
    JSCValue* result = jsc_value_function_call(installer, JSC_TYPE_VALUE, function, G_TYPE_NONE);
    if (result) g_object_unref(result);
    g_object_unref(installer);
    // The closure still holds the function; free_caller runs once that is collected too.
    g_object_unref(function);
    g_object_unref(context);
}

}  // namespace

// WebKit finds this entry point by its exported C name. The extension is stored before the signal
// is connected, because send reads it.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
    the_extension = extension;
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(window_object_cleared),
                     nullptr);
}
