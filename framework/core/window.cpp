/*
 * Gives applications a window handle and a fluent builder for making one. A builder gathers
 * settings in one config, and build() hands that config to the platform and wraps the
 * implementation it gets back in a Window. From then on a Window call goes straight to that
 * implementation and returns its result unchanged, so the handle itself keeps no window state.
 */
#include "framework/window.hpp"

#include "app_core.hpp"
#include "framework/app.hpp"
#include "framework/platform.hpp"

namespace fw {

// impl must not be null, since the forwarding methods below dereference it without a check. They
// are const because they change the window behind the pointer, not the pointer.
Window::Window(std::shared_ptr<WindowImpl> impl) : impl_(std::move(impl)) {}

const std::string& Window::label() const { return impl_->label(); }
Result<void> Window::unminimize() const { return impl_->unminimize(); }
Result<void> Window::show() const { return impl_->show(); }
Result<void> Window::set_focus() const { return impl_->set_focus(); }
Result<void> Window::set_title(const std::string& title) const { return impl_->set_title(title); }
Result<void> Window::maximize() const { return impl_->maximize(); }
Result<void> Window::set_position(PhysicalPosition position) const { return impl_->set_position(position); }
Result<void> Window::set_size(PhysicalSize size) const { return impl_->set_size(size); }
Result<bool> Window::is_maximized() const { return impl_->is_maximized(); }
Result<bool> Window::is_minimized() const { return impl_->is_minimized(); }
Result<PhysicalPosition> Window::inner_position() const { return impl_->inner_position(); }
Result<PhysicalPosition> Window::outer_position() const { return impl_->outer_position(); }
Result<PhysicalSize> Window::inner_size() const { return impl_->inner_size(); }
Result<void> Window::close() const { return impl_->close(); }
Result<void> Window::destroy() const { return impl_->destroy(); }
Result<NativeWindow> Window::native_handle() const { return impl_->native_handle(); }
Result<void> Window::navigate(const Url& address) const { return impl_->navigate(address); }

Result<void> Window::with_webview(std::function<void(WebViewController&)> code) const {
    return impl_->with_webview(std::move(code));
}

Result<void> Window::on_window_event(WindowEventListener listener) const {
    return impl_->on_window_event(std::move(listener));
}

// The config is filled by position, so these values must stay in the order of its fields.
WindowBuilder::WindowBuilder(const App& app, std::string label, Url address)
    : core_(app.core()), config_{std::move(label), std::move(address), {}, {}, {}, true, false, {}, {}, {}, {}} {}

WindowBuilder& WindowBuilder::title(std::string title) {
    config_.title = std::move(title);
    return *this;
}

WindowBuilder& WindowBuilder::inner_size(LogicalSize size) {
    config_.inner_size = size;
    return *this;
}

WindowBuilder& WindowBuilder::position(LogicalPosition position) {
    config_.position = position;
    return *this;
}

WindowBuilder& WindowBuilder::visible(bool visible) {
    config_.visible = visible;
    return *this;
}

WindowBuilder& WindowBuilder::center() {
    config_.center = true;
    return *this;
}

// An absent position or size leaves the earlier setting alone, while the opener is replaced even
// by an empty one. After inner_size() with 800 by 600, features that carry just a position keep
// the 800 by 600.
WindowBuilder& WindowBuilder::window_features(const NewWindowFeatures& features) {
    if (features.position) config_.position = features.position;
    if (features.size) config_.inner_size = features.size;
    config_.opener = features.opener;
    return *this;
}

WindowBuilder& WindowBuilder::on_navigation(NavigationHandler handler) {
    config_.on_navigation = std::move(handler);
    return *this;
}

WindowBuilder& WindowBuilder::on_new_window(NewWindowHandler handler) {
    config_.on_new_window = std::move(handler);
    return *this;
}

WindowBuilder& WindowBuilder::on_document_title_changed(DocumentTitleHandler handler) {
    config_.on_document_title_changed = std::move(handler);
    return *this;
}

Result<Window> WindowBuilder::build() {
    // The config is passed without being moved, so the builder keeps its settings whether or not
    // the window could be made.
    auto impl = core_->platform().build_window(config_);
    if (!impl) return std::unexpected(impl.error());
    return Window(std::move(*impl));
}

}  // namespace fw
