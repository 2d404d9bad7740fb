// The save dialog and message boxes. Both are asked for from threads other than the loop's: the
// dialog runs on the loop without blocking it, and the asking thread waits for the answer.

#include <filesystem>
#include <functional>

#include "gtk_platform.hpp"
#include "loop.hpp"

namespace fw::gtk {

namespace {

using SaveAnswer = std::optional<std::filesystem::path>;

// Lives from start_save_dialog until the final response. The chooser is a plain GObject and not a
// widget owned by a parent, so the reference taken at creation has to be released by hand,
// together with the run itself.
struct SaveRun {
    GtkFileChooserNative* chooser = nullptr;
    std::string extension;  // added to a name typed without one
    std::function<void(SaveAnswer)> done;
};

// Turns the final response into one call of done: a path when accepted, an empty answer for other
// responses. An accepted name without an extension gets the run's one, so "report" with "csv"
// becomes "report.csv", while "report.v1" counts as having one and stays as typed.
void save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* run = static_cast<SaveRun*>(data);
    SaveAnswer answer;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            answer = std::filesystem::path(name);
            g_free(name);
        }
    }
    if (answer && !run->extension.empty() && !answer->has_extension()) {
        std::filesystem::path with_extension = *answer;
        with_extension += "." + run->extension;
        std::error_code ec;
        // GTK asked its overwrite question about the name as typed, so a file that exists under
        // the longer name has not been confirmed yet. With ec passed, a failing check gives false
        // instead of throwing.
        if (std::filesystem::exists(with_extension, ec)) {
            // Asked again under the full name, so that the overwrite question comes up.
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), with_extension.filename().c_str());
            // The native dialog is already hidden when it reports a response, so it has to be
            // shown again. The run must survive this return, because the same handler serves the
            // next response; accepting the offered name then skips this branch, as it has an
            // extension.
            gtk_native_dialog_show(dialog);
            return;
        }
        answer = with_extension;
    }
    run->done(std::move(answer));
    g_object_unref(run->chooser);
    delete run;
}

void start_save_dialog(GtkPlatform& platform, const SaveDialogRequest& request, std::function<void(SaveAnswer)> done) {
    // A handle that matches no living window gives null, and the dialog then opens without an
    // owner and non-modal.
    GtkWindow* owner = request.owner ? platform.live_window(*request.owner) : nullptr;
    auto* run = new SaveRun;
    run->done = std::move(done);
    run->chooser = gtk_file_chooser_native_new(request.title ? request.title->c_str() : "Save As", owner,
                                               GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(run->chooser);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(run->chooser), owner != nullptr);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (request.starting_folder) gtk_file_chooser_set_current_folder(chooser, request.starting_folder->c_str());
    gtk_file_chooser_set_current_name(chooser, request.suggested_name.c_str());
    // Only the first file type is offered, and its first extension is the one added to bare names.
    // Extensions are expected without the dot: "csv" makes the pattern "*.csv".
    if (!request.file_types.empty() && !request.file_types.front().extensions.empty()) {
        const FileType& type = request.file_types.front();
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, type.display_name.c_str());
        for (const auto& extension : type.extensions) gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // takes the filter
        run->extension = type.extensions.front();
    }
    g_signal_connect(run->chooser, "response", G_CALLBACK(save_response), run);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(run->chooser));
}

struct BoxRun {
    MessageBoxButtons buttons;
    std::function<void(MessageBoxAnswer)> done;
};

MessageBoxAnswer answer_for(gint response, MessageBoxButtons buttons) {
    switch (response) {
        case GTK_RESPONSE_YES: return MessageBoxAnswer::yes;
        case GTK_RESPONSE_NO: return MessageBoxAnswer::no;
        case GTK_RESPONSE_OK: return MessageBoxAnswer::ok;
        // Closed by the window manager: the box's own "no" or "ok".
        case GTK_RESPONSE_DELETE_EVENT:
            return buttons == MessageBoxButtons::yes_no ? MessageBoxAnswer::no : MessageBoxAnswer::ok;
        default: return MessageBoxAnswer::failed;
    }
}

void start_message_box(GtkPlatform& platform, const MessageBoxSpec& spec, std::function<void(MessageBoxAnswer)> done) {
    GtkWindow* owner = spec.owner ? platform.live_window(*spec.owner) : nullptr;
    // With an owner, GTK destroys the box along with it. That path emits no answer of its own,
    // which is why the destroy handler below reports one.
    auto flags = owner ? static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT)
                       : static_cast<GtkDialogFlags>(0);
    GtkMessageType type = spec.icon == MessageBoxIcon::error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO;
    GtkButtonsType buttons = spec.buttons == MessageBoxButtons::yes_no ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK;
    // The text goes in as the argument of "%s", so a percent sign in it is shown and not read as a
    // format.
    GtkWidget* dialog = gtk_message_dialog_new(owner, flags, type, buttons, "%s", spec.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), spec.title.c_str());
    // As with MessageBoxW, the first button (Yes, or OK) is the default one.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                    spec.buttons == MessageBoxButtons::yes_no ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
    // Shared by both signal handlers. Only the destroy connection carries a free function, run
    // when its closure is released, so the run is deleted once and the response handler must not
    // delete it.
    auto* run = new BoxRun{spec.buttons, std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                         auto* r = static_cast<BoxRun*>(data);
                         r->done(answer_for(response, r->buttons));
                         // This fires the destroy handler, which calls done again with failed. The
                         // real answer must therefore be given before this line; the nested loop
                         // in run_dialog keeps the first call and ignores the second.
                         gtk_widget_destroy(GTK_WIDGET(d));
                     }),
                     run);
    // Gone with its owner before an answer: the box failed.
    g_signal_connect_data(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                              static_cast<BoxRun*>(data)->done(MessageBoxAnswer::failed);
                          }),
                          run, [](gpointer data, GClosure*) { delete static_cast<BoxRun*>(data); },
                          static_cast<GConnectFlags>(0));
    gtk_widget_show(dialog);
}

// Runs a dialog on the loop and waits for its answer; on the loop thread itself a nested loop
// waits instead.
template <class T>
std::optional<T> run_dialog(std::function<void(std::function<void(T)>)> start) {
    if (!on_loop_thread()) return await_on_loop<T>(std::move(start));
    // The callback writes to these locals by reference, which works because this frame does not
    // return before finished is set. While it waits, the loop keeps dispatching other events, so
    // other loop code can run inside this call.
    std::optional<T> answer;
    bool finished = false;
    start([&](T value) {
        if (finished) return;
        finished = true;
        answer = std::move(value);
    });
    while (!finished) g_main_context_iteration(nullptr, TRUE);
    return answer;
}

}  // namespace

MessageBoxAnswer GtkPlatform::message_box(const MessageBoxSpec& spec) {
    // The spec is copied into the closure, so starting the box does not depend on the caller's
    // reference. An empty result means that no answer came back from the loop, and it is reported
    // as failed.
    auto answer = run_dialog<MessageBoxAnswer>(
        [this, spec](std::function<void(MessageBoxAnswer)> done) { start_message_box(*this, spec, std::move(done)); });
    return answer.value_or(MessageBoxAnswer::failed);
}

std::optional<std::filesystem::path> GtkPlatform::save_dialog(const SaveDialogRequest& request) {
    auto answer = run_dialog<SaveAnswer>(
        [this, request](std::function<void(SaveAnswer)> done) { start_save_dialog(*this, request, std::move(done)); });
    // The outer optional is empty when no answer came back, the inner one when no file was chosen.
    // Callers see both as an empty result.
    return answer ? *answer : std::nullopt;
}

}  // namespace fw::gtk
