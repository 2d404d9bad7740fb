/*
 * Formats an error as its text, if any, with its code's low 32 bits in hex.
 */
#include "framework/error.hpp"

#include <cstdio>

namespace fw {

std::string Error::hresult_message() const {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08llX", static_cast<unsigned long long>(code) & 0xFFFFFFFFULL);
    if (text.empty()) return hex;
    return text + " (" + hex + ")";
}

}  // namespace fw
