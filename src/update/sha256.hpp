#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace talvex {

// SHA-256 fed piece by piece.
class Sha256 {
public:
    // Nothing when the digest cannot be set up.
    static std::optional<Sha256> make();

    void update(std::span<const char> bytes);
    // The digest as 64 small-letter hex digits; the object is spent afterwards.
    [[nodiscard]] std::optional<std::string> finish_hex();

private:
    struct ContextFree {
        void operator()(void* context) const;
    };
    explicit Sha256(void* context) : context_(context) {}
    std::unique_ptr<void, ContextFree> context_;
    bool failed_ = false;
};

}  // namespace talvex
