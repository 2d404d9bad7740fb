/*
 * Turns a start's arguments and working directory into one byte message and back. encode_handover
 * builds the body first, because its length goes in front. A receiver turns the first four bytes
 * into that length with read_length_prefix and gives the rest to decode_handover, which reads the
 * fields in the order they were written.
 */
#include "handover.hpp"

namespace fw::gtk {

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// No terminator is written: "ab" becomes 2, 0, 0, 0, 'a', 'b', and embedded null characters
// survive.
void put_text(std::vector<std::uint8_t>& out, const std::string& text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Each read checks what is left before it advances, so at_ never passes the end and the unsigned
// subtraction cannot wrap. Comparing a length with the remainder also avoids an overflowing at_ +
// length.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::uint32_t> u32() {
        if (bytes_.size() - at_ < 4) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
        at_ += 4;
        return value;
    }
    std::optional<std::string> text() {
        auto length = u32();
        if (!length || bytes_.size() - at_ < *length) return std::nullopt;
        std::string value(reinterpret_cast<const char*>(bytes_.data() + at_), *length);
        at_ += *length;
        return value;
    }
    [[nodiscard]] bool at_end() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encode_handover(const Handover& handover) {
    std::vector<std::uint8_t> body;
    put_u32(body, static_cast<std::uint32_t>(handover.args.size()));
    for (const auto& arg : handover.args) put_text(body, arg);
    put_text(body, handover.working_directory);
    std::vector<std::uint8_t> message;
    put_u32(message, static_cast<std::uint32_t>(body.size()));
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

std::optional<Handover> decode_handover(std::span<const std::uint8_t> body) {
    Reader reader(body);
    // A 12-byte body allows a count of at most 3; a larger claim is refused before the loop
    // starts.
    auto count = reader.u32();
    // Every argument takes at least its length field.
    if (!count || *count > body.size() / 4) return std::nullopt;
    Handover handover;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto arg = reader.text();
        if (!arg) return std::nullopt;
        handover.args.push_back(std::move(*arg));
    }
    auto directory = reader.text();
    if (!directory || !reader.at_end()) return std::nullopt;
    handover.working_directory = std::move(*directory);
    return handover;
}

std::uint32_t read_length_prefix(std::span<const std::uint8_t, 4> prefix) {
    return static_cast<std::uint32_t>(prefix[0]) | (static_cast<std::uint32_t>(prefix[1]) << 8) |
           (static_cast<std::uint32_t>(prefix[2]) << 16) | (static_cast<std::uint32_t>(prefix[3]) << 24);
}

}  // namespace fw::gtk
