#pragma once

// The messages between the web-process extension and the UI process.

#include <string_view>

namespace fw::gtk {

// Page -> UI: "(ssv)": command name, the calling main frame's address, and the arguments as
// JSON text ("s") or raw bytes ("ay"). UI -> page, the reply: "(bs)": success, JSON text.
inline constexpr std::string_view invoke_message_name = "invoke";
inline constexpr std::string_view invoke_message_type = "(ssv)";
inline constexpr std::string_view reply_message_name = "reply";

// A call's arguments are bounded so that a runaway page cannot exhaust the UI process.
inline constexpr std::size_t max_invoke_body = 128 * 1024 * 1024;

}  // namespace fw::gtk
