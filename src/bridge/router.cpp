/*
 * Finds a page command by name and runs it in one of two ways. The command list is turned at
 * compile time into a table indexed by name length, which find_command searches. invoke_handler
 * then either calls an immediate body on its own request, or moves the request into a task and
 * spawns that on the app's runtime.
 */
#include "bridge/router.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "bridge/immediate_commands.hpp"
#include "bridge/save_commands.hpp"
#include "framework/app.hpp"
#include "framework/runtime.hpp"
#include "layouts/desktop_layouts.hpp"
#include "update/update_check.hpp"

namespace talvex {
namespace {

// Runs on the event-loop thread and replies before it returns.
using ImmediateBody = void (*)(fw::CommandRequest&);
// Owns the request until it replies.
using TaskBody = fw::Task<void> (*)(fw::CommandRequest);

// at_once and as_task each set one of the two pointers, and invoke_handler tells the kinds apart
// by whether immediate is null.
struct Command {
    std::string_view name;
    ImmediateBody immediate = nullptr;
    TaskBody task = nullptr;
};

constexpr Command at_once(std::string_view name, ImmediateBody body) { return {name, body, nullptr}; }
constexpr Command as_task(std::string_view name, TaskBody body) { return {name, nullptr, body}; }

constexpr std::array commands{
    as_task("save_file", save_file),
    as_task("save_bytes", save_bytes),
    at_once("window_focus", window_focus),
    at_once("shell_version", shell_version),
    as_task("update_check", update_check),
    as_task("desktop_layouts", desktop_layouts),
    at_once("desktop_layouts_imported", [](fw::CommandRequest& request) { desktop_layouts_imported(std::move(request)); }),
};

constexpr std::size_t longest_name = [] {
    std::size_t n = 0;
    for (const auto& c : commands) {
        n = c.name.size() > n ? c.name.size() : n;
    }
    return n;
}();

// The commands by name length, so that telling them apart costs one length test and at most two
// comparisons of the bytes.
using LengthSlot = std::array<const Command*, 2>;
// "window_focus" and "update_check" share the slot for length 12.
constexpr std::array<LengthSlot, longest_name + 1> by_length = [] {
    std::array<LengthSlot, longest_name + 1> table{};
    for (const auto& c : commands) {
        auto& slot = table[c.name.size()];
        if (slot[0] == nullptr) {
            slot[0] = &c;
        } else if (slot[1] == nullptr) {
            slot[1] = &c;
        } else {
            // Reached only during constant evaluation, where a throw stops the build: a third
            // command of one length needs a wider LengthSlot.
            throw "more than two commands share a name length";
        }
    }
    return table;
}();

const Command* find_command(std::string_view name) {
    // Must come before the lookup, since a longer name would index past the table.
    if (name.size() >= by_length.size()) {
        return nullptr;
    }
    for (const Command* c : by_length[name.size()]) {
        if (c != nullptr && c->name == name) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace

bool invoke_handler(fw::CommandRequest request) {
    const Command* command = find_command(request.command());
    if (command == nullptr) {
        return false;
    }
    if (command->immediate != nullptr) {
        command->immediate(request);
        return true;
    }
    // Taken while the request is still here: once it has moved into the task, this function can no
    // longer reject it.
    const auto app = request.app();
    if (!app) {
        request.reject(app.error());
        return true;
    }
    app->runtime().spawn(command->task(std::move(request)));
    return true;
}

}  // namespace talvex
