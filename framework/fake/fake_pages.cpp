/*
 * Plays the part of the web page, the engine and a second process, so that a test can trigger what
 * they would send to the application. Navigation, titles and new windows act on a live window at
 * once, while invoke() and start_second_instance() queue a task that reaches the host when the
 * loop is pumped. An invoke answer comes back through a state shared with PendingReply, which can
 * pump the loop until it arrives. A label that matches no open window throws.
 */
#include <stdexcept>

#include "framework/fake.hpp"
#include "loop.hpp"

namespace fw::fake {
namespace {

Url parse_address(std::string_view address) {
    auto url = Url::parse(address);
    if (!url) {
        throw std::invalid_argument("the test gave an address that does not parse: " + std::string(address));
    }
    return *url;
}

}  // namespace

// Owned jointly by the reply channel and the PendingReply, so a late answer still has somewhere to
// go after the test has dropped its handle.
struct PendingReply::State {
    mutable std::mutex mutex;
    std::optional<Reply> reply;
};

PendingReply::PendingReply(std::shared_ptr<State> state, std::weak_ptr<FakePlatform> platform)
    : state_(std::move(state)), platform_(std::move(platform)) {}

std::optional<Reply> PendingReply::reply() const {
    std::lock_guard lock(state_->mutex);
    return state_->reply;
}

// Pumps the loop, so while the platform exists this must run on the loop's thread; run_until()
// throws elsewhere. Once the platform is gone it returns whatever has already arrived. An empty
// result means that no answer came in time.
std::optional<Reply> PendingReply::wait(std::chrono::milliseconds timeout) const {
    if (auto platform = platform_.lock()) {
        platform->run_until([this] { return reply().has_value(); }, timeout);
    }
    return reply();
}

bool FakePlatform::navigate_page(std::string_view label, std::string_view address) {
    return live_window(label)->navigate_page(parse_address(address));
}

std::vector<Result<void>> FakePlatform::finish_navigation(std::string_view label, const NavigationOutcome& outcome) {
    return live_window(label)->webview().raise_navigation_completed(outcome);
}

NewWindowResponse FakePlatform::open_window(std::string_view label, std::string_view address,
                                            NewWindowFeatures features) {
    auto opener = live_window(label);
    Url url = parse_address(address);
    // An opener given by the test is kept; otherwise the environment of the opening web view is
    // filled in.
    if (!features.opener) {
        features.opener = opener->webview().environment();
    }
    auto handler = opener->config().on_new_window;
    if (!handler) {
        return NewWindowDeny{};
    }
    NewWindowResponse response = handler(url, features);
    // The handler may already have closed the window it created, and live_window() would then
    // throw.
    if (auto* created = std::get_if<NewWindowCreate>(&response); created && has_window(created->window.label())) {
        // The engine loads the requested address into the new web view, through its own lock.
        live_window(created->window.label())->navigate_page(url);
    }
    return response;
}

std::vector<Result<void>> FakePlatform::page_close(std::string_view label) {
    return live_window(label)->webview().raise_window_close_requested();
}

void FakePlatform::set_page_title(std::string_view label, const std::string& title) {
    auto window = live_window(label);
    if (auto handler = window->config().on_document_title_changed) {
        handler(Window(window), title);
    }
}

PendingReply FakePlatform::invoke(std::string_view label, std::string command, InvokeBody body,
                                  std::optional<std::string> page_address) {
    auto window = live_window(label);
    auto state = std::make_shared<PendingReply::State>();
    ReplyChannel reply([state](bool ok, std::string json) {
        std::lock_guard lock(state->mutex);
        state->reply = Reply{ok, std::move(json)};
    });
    InvokeMessage message{std::move(command),
                          std::move(body),
                          page_address.value_or(window->webview().current_source()),
                          std::string(label),
                          std::string(label),
                          std::move(reply)};
    // The host is looked up when the task runs, not now. If the loop has ended or closed, the task
    // is dropped and on_invoke() is not called.
    loop_->post([this, message = std::move(message)]() mutable { host().on_invoke(std::move(message)); });
    return PendingReply(state, weak_from_this());
}

void FakePlatform::start_second_instance(std::vector<std::string> args, std::string working_directory) {
    loop_->post([this, args = std::move(args), working_directory = std::move(working_directory)] {
        host().on_second_instance(args, working_directory);
    });
}

// Calls the host directly on the caller's thread, without going through the loop.
LocalPageResponse FakePlatform::request_local_page(std::string_view path_and_query) {
    return host().on_local_page_request(path_and_query);
}

}  // namespace fw::fake
