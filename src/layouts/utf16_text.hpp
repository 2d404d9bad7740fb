#pragma once

#include <string>
#include <string_view>

namespace talvex {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view units);

}  // namespace talvex
