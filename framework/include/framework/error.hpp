#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace fw {

// A failed platform operation. `code` is HRESULT-like where the platform has one (the WebView2
// stand-ins use 0x8XXXXXXX values), an errno or a ShellExecute-style code elsewhere, 0 when none.
struct Error {
    std::int64_t code = 0;
    std::string text;

    // "text (0x8XXXXXXX)": the description followed by the code as eight upper-case hex digits;
    // the code alone when there is no description.
    [[nodiscard]] std::string hresult_message() const;
};

template <class T>
using Result = std::expected<T, Error>;

[[nodiscard]] inline std::unexpected<Error> fail(std::int64_t code, std::string text) {
    return std::unexpected(Error{code, std::move(text)});
}

// The HRESULT the stand-ins report for a generic failure (E_FAIL).
inline constexpr std::int64_t e_fail = 0x80004005;

}  // namespace fw
