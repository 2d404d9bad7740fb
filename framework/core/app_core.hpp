#pragma once

// The application's shared core: owns the backend, the context, the managed state and the
// permission tables, and is what the backend calls back into.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <typeindex>

#include "framework/acl.hpp"
#include "framework/app.hpp"
#include "framework/platform.hpp"

namespace fw {

using StateMap = std::map<std::type_index, std::shared_ptr<void>>;

struct AppParts {
    std::optional<SecondInstanceCallback> second_instance;
    StateMap states;
    InvokeHandler invoke_handler;
    SetupHook setup;
};

class AppCore final : public PlatformHost, public std::enable_shared_from_this<AppCore> {
public:
    AppCore(std::unique_ptr<Platform> platform, AppContext context, AppParts parts);
    ~AppCore() override;
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    [[nodiscard]] Platform& platform() const { return *platform_; }
    [[nodiscard]] const AppContext& context() const override { return context_; }
    [[nodiscard]] void* state(const std::type_info& type) const;
    [[nodiscard]] Runtime& runtime();
    [[nodiscard]] AclChecker& acl() { return acl_; }
    [[nodiscard]] bool has_single_instance_guard() const { return parts_.second_instance.has_value(); }

    void on_loop_started() override;
    void on_invoke(InvokeMessage message) override;
    void on_second_instance(std::vector<std::string> args, std::string working_directory) override;
    LocalPageResponse on_local_page_request(std::string_view path_and_query) override;

private:
    std::unique_ptr<Platform> platform_;
    AppContext context_;
    AppParts parts_;
    AclChecker acl_;
    std::once_flag runtime_once_;
    std::unique_ptr<Runtime> runtime_;
};

// The framework's own fatal error: one line, then the process ends.
[[noreturn]] void fatal(std::string_view message);

}  // namespace fw
