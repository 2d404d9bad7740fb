#pragma once

#include "framework/registry.hpp"

namespace fw::gtk {

// Linux has no registry: every key is missing.
class NoRegistry final : public registry::Registry {
public:
    registry::Status open_current_user_key(std::u16string_view, std::uint32_t, std::unique_ptr<registry::Key>& key) override {
        key.reset();
        return registry::error_file_not_found;
    }
};

}  // namespace fw::gtk
