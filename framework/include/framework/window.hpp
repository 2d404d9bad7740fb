#pragma once

// Thread-safe window handles and the web-view window builder.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "framework/error.hpp"
#include "framework/events.hpp"
#include "framework/geometry.hpp"
#include "framework/url.hpp"
#include "framework/webview.hpp"

namespace fw {

class App;
class WindowImpl;

// The platform's window handle (an HWND on Windows, a GtkWindow* here), as an opaque number.
using NativeWindow = std::uintptr_t;

// A handle to a web-view window: a window built together with its single web view. Copies
// refer to the same window. Every operation may be called from any thread; off the event-loop
// thread it is posted to the loop and, for queries, waits for the loop's answer.
class Window {
public:
    explicit Window(std::shared_ptr<WindowImpl> impl);

    [[nodiscard]] const std::string& label() const;

    Result<void> unminimize() const;
    Result<void> show() const;
    Result<void> set_focus() const;
    Result<void> set_title(const std::string& title) const;
    Result<void> maximize() const;
    Result<void> set_position(PhysicalPosition position) const;  // the frame's top-left corner
    Result<void> set_size(PhysicalSize size) const;              // the content area
    Result<bool> is_maximized() const;
    Result<bool> is_minimized() const;
    Result<PhysicalPosition> inner_position() const;
    Result<PhysicalPosition> outer_position() const;
    Result<PhysicalSize> inner_size() const;
    // A close request, as when the user closes the window: raises CloseRequested.
    Result<void> close() const;
    // Destroys the window without a close request.
    Result<void> destroy() const;
    Result<NativeWindow> native_handle() const;
    Result<void> navigate(const Url& address) const;
    // Runs code against the window's native web view; on the event-loop thread it runs before
    // the call returns. A request that cannot be delivered is an error.
    Result<void> with_webview(std::function<void(WebViewController&)> code) const;
    // Queues the listener's registration to the event loop.
    Result<void> on_window_event(WindowEventListener listener) const;

    friend bool operator==(const Window& a, const Window& b) { return a.impl_ == b.impl_; }

private:
    std::shared_ptr<WindowImpl> impl_;
};

// What a page asked for when it opened a window.
struct NewWindowFeatures {
    std::optional<LogicalSize> size;
    std::optional<LogicalPosition> position;
    // The opener's engine environment; the new web view must be made with it.
    std::shared_ptr<const void> opener;
};

struct NewWindowDeny {};
struct NewWindowCreate {
    Window window;
};
using NewWindowResponse = std::variant<NewWindowDeny, NewWindowCreate>;

using NavigationHandler = std::function<bool(const Url& address)>;
using NewWindowHandler = std::function<NewWindowResponse(const Url& address, const NewWindowFeatures& features)>;
using DocumentTitleHandler = std::function<void(const Window& window, const std::string& title)>;

// Everything a backend needs to build a window.
struct WindowConfig {
    std::string label;
    Url address;
    std::string title;
    std::optional<LogicalSize> inner_size;
    std::optional<LogicalPosition> position;
    bool visible = true;
    bool center = false;
    std::shared_ptr<const void> opener;
    NavigationHandler on_navigation;
    NewWindowHandler on_new_window;
    DocumentTitleHandler on_document_title_changed;
};

class WindowBuilder {
public:
    WindowBuilder(const App& app, std::string label, Url address);

    WindowBuilder& title(std::string title);
    WindowBuilder& inner_size(LogicalSize size);
    WindowBuilder& position(LogicalPosition position);
    WindowBuilder& visible(bool visible);
    WindowBuilder& center();
    // The page's requested geometry and its opener's environment.
    WindowBuilder& window_features(const NewWindowFeatures& features);
    // Each replaces a handler of the same kind the builder held.
    WindowBuilder& on_navigation(NavigationHandler handler);
    WindowBuilder& on_new_window(NewWindowHandler handler);
    WindowBuilder& on_document_title_changed(DocumentTitleHandler handler);

    [[nodiscard]] const WindowConfig& config() const { return config_; }

    // Builds on the event-loop thread: gives the window with its web view already created.
    Result<Window> build();

private:
    std::shared_ptr<class AppCore> core_;
    WindowConfig config_;
};

}  // namespace fw
