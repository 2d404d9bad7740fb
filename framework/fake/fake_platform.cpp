/*
 * Simulates the whole platform in memory: a test sets values and failures in advance, the
 * application runs against them, and the test reads back what was asked for. make_platform() gives
 * the application a PlatformLink that forwards to a FakePlatform, while a process-wide slot keeps
 * the same object within the test's reach. Its mutex guards the settings and records, and the loop
 * has its own lock. Calls into the host, the windows and the dialogs are made with the platform's
 * mutex free, because they may come back into the platform.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "framework/fake.hpp"
#include "loop.hpp"

namespace fw::fake {
namespace {

std::vector<Monitor> default_monitors() {
    return {Monitor{"\\\\.\\DISPLAY1", {0, 0}, {1920, 1080}, 1.0}};
}

std::unexpected<Error> not_set(std::string_view what) {
    return std::unexpected(Error{0, std::string(what) + " is not available"});
}

// A logical value in physical pixels, rounded and kept inside the target type.
template <class T>
T to_physical(double value, double scale) {
    // Halves round away from zero: 101 at a scale of 1.5 is 151.5 and becomes 152.
    double scaled = std::round(value * scale);
    // NaN and infinity become 0, as converting them to an integer is undefined.
    if (!std::isfinite(scaled)) {
        return 0;
    }
    // Clamping comes before the cast because a value outside the range of T must not be converted.
    // For an unsigned T, -5 becomes 0.
    return static_cast<T>(std::clamp(scaled, static_cast<double>(std::numeric_limits<T>::min()),
                                     static_cast<double>(std::numeric_limits<T>::max())));
}

// The monitor at the origin counts as primary, wherever it stands in the list; without one the
// first entry is used. With monitors at (-1920, 0) and (0, 0) the second is chosen. A failed or
// empty list gives nothing.
std::optional<Monitor> primary(const Result<std::vector<Monitor>>& monitors) {
    if (!monitors || monitors->empty()) {
        return std::nullopt;
    }
    auto at_origin = std::ranges::find(*monitors, PhysicalPosition{0, 0}, &Monitor::position);
    return at_origin != monitors->end() ? *at_origin : monitors->front();
}

// What the core holds: the platform stays with the test when the application goes.
class PlatformLink final : public Platform {
public:
    explicit PlatformLink(std::shared_ptr<FakePlatform> fake) : fake_(std::move(fake)) {}
    // Destroying the link closes the loop and clears the host pointer, so the fake cannot call an
    // application that has gone. The test can still read the records through the slot.
    ~PlatformLink() override { fake_->detach(); }
    PlatformLink(const PlatformLink&) = delete;
    PlatformLink& operator=(const PlatformLink&) = delete;

    Result<void> create_event_loop(PlatformHost& host) override { return fake_->create_event_loop(host); }
    Result<InstanceRole> acquire_single_instance(const std::string& identifier) override {
        return fake_->acquire_single_instance(identifier);
    }
    std::optional<int> run() override { return fake_->run(); }
    Result<void> exit(int code) override { return fake_->exit(code); }
    void cleanup() override { fake_->cleanup(); }
    [[nodiscard]] const std::vector<std::string>& args() const override { return fake_->args(); }
    [[nodiscard]] const LocalPageOrigin& local_page_origin() const override { return fake_->local_page_origin(); }
    Result<std::shared_ptr<WindowImpl>> build_window(WindowConfig config) override {
        return fake_->build_window(std::move(config));
    }
    std::vector<std::shared_ptr<WindowImpl>> windows() override { return fake_->windows(); }
    Result<std::vector<Monitor>> monitors() override { return fake_->monitors(); }
    Result<std::filesystem::path> local_data_dir() override { return fake_->local_data_dir(); }
    Result<std::filesystem::path> temp_dir() override { return fake_->temp_dir(); }
    Result<void> open_with_default_handler(std::string_view address) override {
        return fake_->open_with_default_handler(address);
    }
    Result<void> start_program(const std::filesystem::path& program, std::span<const std::string> args) override {
        return fake_->start_program(program, args);
    }
    registry::Registry& registry() override { return fake_->registry(); }
    MessageBoxAnswer message_box(const MessageBoxSpec& spec) override { return fake_->message_box(spec); }
    std::optional<std::filesystem::path> save_dialog(const SaveDialogRequest& request) override {
        return fake_->save_dialog(request);
    }

private:
    std::shared_ptr<FakePlatform> fake_;
};

// The slot holding the platform in use. At program exit its destructor shuts that platform down,
// which releases the windows and wakes threads blocked in a dialog.
struct Current {
    std::mutex mutex;
    std::shared_ptr<FakePlatform> platform;
    // Set once make_platform() has given this platform to an application. It tells a platform the
    // test is still preparing from one already used.
    bool handed_out = false;
    ~Current() {
        if (platform) {
            platform->shutdown();
        }
    }
};

Current& current() {
    static Current instance;
    return instance;
}

}  // namespace

FakePlatform::FakePlatform()
    : loop_(std::make_unique<Loop>()),
      working_directory_(std::filesystem::current_path().string()),
      monitors_(default_monitors()),
      local_data_dir_(not_set("the local data folder")),
      temp_dir_(not_set("the temporary folder")) {}

FakePlatform::~FakePlatform() = default;

Result<void> FakePlatform::create_event_loop(PlatformHost& host) {
    std::lock_guard lock(mutex_);
    // A failure set in advance stays set, and it leaves the host and the loop's thread as they
    // were.
    if (create_event_loop_failure_) {
        return std::unexpected(*create_event_loop_failure_);
    }
    host_ = &host;
    // The calling thread becomes the loop's thread, so this must be called on the thread that will
    // later call run().
    loop_->bind_to_current_thread();
    return {};
}

Result<InstanceRole> FakePlatform::acquire_single_instance(const std::string& identifier) {
    std::lock_guard lock(mutex_);
    if (single_instance_failure_) {
        return std::unexpected(*single_instance_failure_);
    }
    // Stored after the failure check, so single_instance_identifier() stays empty when acquiring
    // failed.
    identifier_ = identifier;
    switch (other_instance_) {
        case OtherInstance::none:
            return InstanceRole::primary;
        case OtherInstance::running:
            // Takes the arguments and working directory as they are now; later setters do not
            // alter the recorded hand-over.
            hand_over_ = HandOver{args_, working_directory_};
            return InstanceRole::handed_over;
        // The application gets the same role as when the other instance is running, but
        // hand_over() stays empty because nothing was delivered.
        case OtherInstance::unreachable:
            return InstanceRole::handed_over;
    }
    return InstanceRole::primary;
}

// Tells the host that the loop has started, then runs tasks until none is left. It returns at that
// point even if nothing ended the loop, and the result is then empty; the test goes on by pumping
// with run_until_idle() or run_until(). A second call throws.
std::optional<int> FakePlatform::run() {
    {
        std::lock_guard lock(mutex_);
        if (started_) {
            throw std::logic_error("the fake event loop runs once");
        }
        // Set before the host is called, so that a nested run() throws as well.
        started_ = true;
    }
    host().on_loop_started();
    loop_->run_until_idle();
    return loop_->exit_code();
}

Result<void> FakePlatform::exit(int code) {
    {
        std::lock_guard lock(mutex_);
        // A failure set in advance leaves the loop running, with its tasks still queued.
        if (exit_failure_) {
            return std::unexpected(*exit_failure_);
        }
    }
    // The loop would silently ignore a second end, so the caller is told here. This also covers a
    // loop that ended because its last window was destroyed.
    if (loop_->ended()) {
        return fail(0, "the event loop has ended");
    }
    loop_->end(code);
    return {};
}

void FakePlatform::cleanup() {
    std::lock_guard lock(mutex_);
    ++cleanups_;
}

const std::vector<std::string>& FakePlatform::args() const {
    std::lock_guard lock(mutex_);
    return args_;
}

const LocalPageOrigin& FakePlatform::local_page_origin() const {
    return local_page_origin_;
}

// Builds a window inside loop_->call. It records the request, applies the failures set in advance,
// works out size and position in physical pixels, then registers the window and starts its first
// navigation. An error return leaves no window behind, but the request stays recorded.
Result<std::shared_ptr<WindowImpl>> FakePlatform::build_window(WindowConfig config) {
    return loop_->call<std::shared_ptr<WindowImpl>>(
        [this, config = std::move(config)]() mutable -> Result<std::shared_ptr<WindowImpl>> {
            // Copied out first, because config is moved into the window further down.
            BuildRequest request{config.label,    config.address.href(), config.title,  config.inner_size,
                                 config.position, config.visible,        config.center, config.opener};
            WebViewOptions webview;
            std::map<Op, Error> failures;
            WindowState state;
            {
                std::lock_guard lock(mutex_);
                build_requests_.push_back(request);
                // This failure is used up by one build, whatever its label, while those in
                // build_failures_ stay and hit every build of their label.
                if (next_build_failure_) {
                    return std::unexpected(*std::exchange(next_build_failure_, std::nullopt));
                }
                if (auto failure = build_failures_.find(config.label); failure != build_failures_.end()) {
                    return std::unexpected(failure->second);
                }
                // Just the live windows are compared, so a label can be used again once its window
                // has been destroyed.
                if (std::ranges::any_of(live_, [&](const auto& w) { return w->label() == config.label; })) {
                    return fail(0, "a window labelled " + config.label + " exists already");
                }
                // The options and failures are copied into the window, so fail_webview(),
                // set_webview_features() and fail_window() have to be called before the build to
                // affect it.
                if (auto options = webview_options_.find(config.label); options != webview_options_.end()) {
                    webview = options->second;
                }
                if (auto found = window_failures_.find(config.label); found != window_failures_.end()) {
                    failures = found->second;
                }
                state.frame_offset = frame_offset_;
                state.native_handle = next_native_handle_;
                // Moves on for the next build, so that two windows do not share a handle. Failed
                // builds return earlier and use none up.
                next_native_handle_ += 0x10;
            }
            // scale_factor() and monitors() lock mutex_ themselves, so they are called after the
            // block above has released it.
            double scale = scale_factor();
            LogicalSize size = config.inner_size.value_or(LogicalSize{800, 600});
            state.inner_size = {to_physical<std::uint32_t>(size.width, scale),
                                to_physical<std::uint32_t>(size.height, scale)};
            // Centring takes precedence over a position. With neither, the outer position keeps
            // the default from WindowState.
            if (config.center) {
                if (auto monitor = primary(monitors())) {
                    // The subtraction is done in 64 bits because unsigned sizes would wrap when
                    // the window is larger than the monitor. Such a window gets 0 free space and
                    // starts at the monitor's corner. An 800 by 600 window on 1920 by 1080 leaves
                    // 1120 and 480, so it is placed at (560, 240).
                    auto free_x = std::max<std::int64_t>(0, std::int64_t{monitor->size.width} -
                                                                state.inner_size.width);
                    auto free_y = std::max<std::int64_t>(0, std::int64_t{monitor->size.height} -
                                                                state.inner_size.height);
                    state.outer_position = {static_cast<std::int32_t>(monitor->position.x + free_x / 2),
                                            static_cast<std::int32_t>(monitor->position.y + free_y / 2)};
                }
            } else if (config.position) {
                state.outer_position = {to_physical<std::int32_t>(config.position->x, scale),
                                        to_physical<std::int32_t>(config.position->y, scale)};
            }
            state.visible = config.visible;
            state.title = config.title;
            // Kept aside because the next statement moves config away.
            Url first_load = config.address;
            auto window = std::make_shared<FakeWindow>(weak_from_this(), std::move(config), state,
                                                       std::move(failures), std::move(webview));
            {
                // Registered before the first navigation, so that handlers it triggers can already
                // find the window by its label.
                std::lock_guard lock(mutex_);
                live_.push_back(window);
                // This list keeps windows after they are destroyed, so a test can still inspect
                // them through window().
                built_.push_back(window);
            }
            // The engine's first navigation goes through the window's lock as any other.
            window->navigate_page(first_load);
            return window;
        });
}

std::vector<std::shared_ptr<WindowImpl>> FakePlatform::windows() {
    std::lock_guard lock(mutex_);
    // Returns a snapshot, so the caller can close windows while going through it.
    return {live_.begin(), live_.end()};
}

Result<std::vector<Monitor>> FakePlatform::monitors() {
    std::lock_guard lock(mutex_);
    return monitors_;
}

Result<std::filesystem::path> FakePlatform::local_data_dir() {
    std::lock_guard lock(mutex_);
    return local_data_dir_;
}

Result<std::filesystem::path> FakePlatform::temp_dir() {
    std::lock_guard lock(mutex_);
    return temp_dir_;
}

Result<void> FakePlatform::open_with_default_handler(std::string_view address) {
    std::lock_guard lock(mutex_);
    // The address is just recorded and nothing is opened, so this call reports success every time.
    external_opens_.emplace_back(address);
    return {};
}

Result<void> FakePlatform::start_program(const std::filesystem::path& program, std::span<const std::string> args) {
    std::lock_guard lock(mutex_);
    // Recorded before the failure check, so started_programs() also lists attempts that failed.
    started_programs_.push_back({program, {args.begin(), args.end()}});
    if (start_program_failure_) {
        return std::unexpected(*start_program_failure_);
    }
    return {};
}

MessageBoxAnswer FakePlatform::message_box(const MessageBoxSpec& spec) {
    // On the loop thread the dialog must not wait, because blocking there would stop the loop from
    // being pumped. Without a prepared answer it returns failed at once; another thread blocks
    // until the test answers. Before create_event_loop() every thread counts as the loop thread,
    // so none waits.
    return message_boxes_.show(spec, !loop_->on_loop_thread(), MessageBoxAnswer::failed);
}

std::optional<std::filesystem::path> FakePlatform::save_dialog(const SaveDialogRequest& request) {
    // Follows the same waiting rule as message_box(); an empty path is the fallback.
    return save_dialogs_.show(request, !loop_->on_loop_thread(), std::nullopt);
}

void FakePlatform::set_args(std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    args_ = std::move(args);
}

void FakePlatform::set_other_instance(OtherInstance other) {
    std::lock_guard lock(mutex_);
    other_instance_ = other;
}

void FakePlatform::set_working_directory(std::string directory) {
    std::lock_guard lock(mutex_);
    working_directory_ = std::move(directory);
}

void FakePlatform::set_monitors(Result<std::vector<Monitor>> monitors) {
    std::lock_guard lock(mutex_);
    monitors_ = std::move(monitors);
}

void FakePlatform::set_local_data_dir(Result<std::filesystem::path> dir) {
    std::lock_guard lock(mutex_);
    local_data_dir_ = std::move(dir);
}

void FakePlatform::set_temp_dir(Result<std::filesystem::path> dir) {
    std::lock_guard lock(mutex_);
    temp_dir_ = std::move(dir);
}

void FakePlatform::fail_create_event_loop(Error error) {
    std::lock_guard lock(mutex_);
    create_event_loop_failure_ = std::move(error);
}

void FakePlatform::fail_single_instance(Error error) {
    std::lock_guard lock(mutex_);
    single_instance_failure_ = std::move(error);
}

void FakePlatform::set_webview_features(const std::string& label, WebViewFeatures features) {
    std::lock_guard lock(mutex_);
    // Creates the entry for the label if needed. Features and failures live in the same entry but
    // are set separately, so the two setters can be called in either order.
    webview_options_[label].features = features;
}

void FakePlatform::fail_webview(const std::string& label, WebOp op, Error error) {
    std::lock_guard lock(mutex_);
    // A later error for the same label and operation replaces the earlier one.
    webview_options_[label].failures.insert_or_assign(op, std::move(error));
}

void FakePlatform::fail_window(const std::string& label, Op op, Error error) {
    std::lock_guard lock(mutex_);
    window_failures_[label].insert_or_assign(op, std::move(error));
}

void FakePlatform::set_frame_offset(PhysicalPosition offset) {
    std::lock_guard lock(mutex_);
    frame_offset_ = offset;
}

void FakePlatform::fail_next_build(Error error) {
    std::lock_guard lock(mutex_);
    // There is a single slot, so a second call before the next build replaces the first error
    // instead of queueing behind it.
    next_build_failure_ = std::move(error);
}

void FakePlatform::fail_build(const std::string& label, Error error) {
    std::lock_guard lock(mutex_);
    build_failures_.insert_or_assign(label, std::move(error));
}

void FakePlatform::fail_exit(Error error) {
    std::lock_guard lock(mutex_);
    exit_failure_ = std::move(error);
}

void FakePlatform::fail_start_program(Error error) {
    std::lock_guard lock(mutex_);
    start_program_failure_ = std::move(error);
}

void FakePlatform::run_until_idle() {
    loop_->run_until_idle();
}

bool FakePlatform::run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return loop_->run_until(done, timeout);
}

std::optional<int> FakePlatform::exit_code() const {
    return loop_->exit_code();
}

std::optional<std::string> FakePlatform::single_instance_identifier() const {
    std::lock_guard lock(mutex_);
    return identifier_;
}

std::optional<HandOver> FakePlatform::hand_over() const {
    std::lock_guard lock(mutex_);
    return hand_over_;
}

int FakePlatform::cleanups() const {
    std::lock_guard lock(mutex_);
    return cleanups_;
}

std::vector<BuildRequest> FakePlatform::build_requests() const {
    std::lock_guard lock(mutex_);
    return build_requests_;
}

FakeWindow& FakePlatform::window(std::string_view label) {
    std::lock_guard lock(mutex_);
    // Searches from the newest window back, so when a label was used twice the later window is
    // returned, whether or not it is still open. The reference is backed by built_, not by the
    // caller.
    auto found = std::ranges::find(built_.rbegin(), built_.rend(), label, &FakeWindow::label);
    if (found == built_.rend()) {
        throw std::out_of_range("no window labelled " + std::string(label) + " was built");
    }
    return **found;
}

// Looks at live windows, unlike window(): after a window is destroyed this is false while window()
// still finds it.
bool FakePlatform::has_window(std::string_view label) const {
    std::lock_guard lock(mutex_);
    return std::ranges::find(live_, label, &FakeWindow::label) != live_.end();
}

// Returns shared ownership so that the window outlives the caller's work on it, even if a handler
// destroys it meanwhile.
std::shared_ptr<FakeWindow> FakePlatform::live_window(std::string_view label) {
    std::lock_guard lock(mutex_);
    auto found = std::ranges::find(live_, label, &FakeWindow::label);
    if (found == live_.end()) {
        throw std::out_of_range("no window labelled " + std::string(label) + " is open");
    }
    return *found;
}

std::vector<std::string> FakePlatform::external_opens() const {
    std::lock_guard lock(mutex_);
    return external_opens_;
}

std::vector<StartedProgram> FakePlatform::started_programs() const {
    std::lock_guard lock(mutex_);
    return started_programs_;
}

double FakePlatform::scale_factor() {
    auto monitor = primary(monitors());
    // Without any monitor, logical and physical pixels are taken as equal.
    return monitor ? monitor->scale_factor : 1.0;
}

void FakePlatform::window_destroyed(const FakeWindow& window) {
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        // Matched by address, not by label. The window itself survives this, because built_ still
        // owns it.
        std::erase_if(live_, [&](const auto& w) { return w.get() == &window; });
        last = live_.empty();
    }
    // Destroying the last window ends the loop with code 0. If exit(3) came first, the loop keeps
    // 3.
    if (last) {
        loop_->end(0);
    }
}

PlatformHost& FakePlatform::host() {
    std::lock_guard lock(mutex_);
    // True before create_event_loop() has succeeded and again after detach().
    if (host_ == nullptr) {
        throw std::logic_error("no application runs on the fake platform");
    }
    return *host_;
}

void FakePlatform::detach() {
    // Closed first, so that no further task can start or be posted by the time the host pointer is
    // cleared.
    loop_->close();
    std::lock_guard lock(mutex_);
    host_ = nullptr;
}

// Stops the loop, wakes threads blocked in a dialog with their fallback answers, then releases the
// windows. Closing is repeatable, so a detach() arriving during or after this does no harm.
void FakePlatform::shutdown() {
    loop_->close();
    message_boxes_.close();
    save_dialogs_.close();
    std::vector<std::shared_ptr<FakeWindow>> windows;
    {
        std::lock_guard lock(mutex_);
        // Takes the built windows rather than the live ones, because a destroyed window may still
        // hold handlers that keep the application alive.
        windows = built_;
    }
    // Outside the lock: the last handler to go may take the application with it, which comes
    // back through detach().
    for (auto& window : windows) {
        window->release();
    }
}

FakePlatform& platform() {
    auto& state = current();
    std::lock_guard lock(state.mutex);
    if (!state.platform) {
        // Made on demand and not marked as handed out, so the next make_platform() gives the
        // application this very object with the test's settings in it.
        state.platform = std::make_shared<FakePlatform>();
        state.handed_out = false;
    }
    return *state.platform;
}

void reset() {
    std::shared_ptr<FakePlatform> old;
    {
        auto& state = current();
        std::lock_guard lock(state.mutex);
        // The slot is emptied under the lock but the shutdown happens after it. Releasing handlers
        // can run application code, which may ask for the slot again.
        old = std::move(state.platform);
        state.handed_out = false;
    }
    if (old) {
        old->shutdown();
    }
    // Lets go of the old platform before the process and icon records are cleared, so that
    // anything its destruction writes there is wiped as well.
    old.reset();
    reset_process();
    reset_icon();
}

}  // namespace fw::fake

namespace fw {

// Uses the platform the test has prepared if no application has had it yet; otherwise it makes a
// fresh one. Two calls without a reset() in between therefore give two platforms, and the first is
// shut down.
std::unique_ptr<Platform> make_platform() {
    auto& state = fake::current();
    std::shared_ptr<fake::FakePlatform> replaced;
    std::shared_ptr<fake::FakePlatform> made;
    {
        std::lock_guard lock(state.mutex);
        if (!state.platform || state.handed_out) {
            // Empty when there was no platform before, in which case there is nothing to shut
            // down.
            replaced = std::exchange(state.platform, std::make_shared<fake::FakePlatform>());
        }
        state.handed_out = true;
        made = state.platform;
    }
    // Done after the lock is released, for the same reason as in reset().
    if (replaced) {
        replaced->shutdown();
    }
    return std::make_unique<fake::PlatformLink>(std::move(made));
}

}  // namespace fw
