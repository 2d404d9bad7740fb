#include "update/get_json.hpp"

#include <array>
#include <cstring>
#include <istream>
#include <streambuf>
#include <vector>

#include "update/http_agent.hpp"

namespace talvex {
namespace {

using namespace std::chrono_literals;

constexpr auto whole_request_timeout = 10s;

// The response body as a stream the JSON reader pulls from; holds only the pieces of the latest
// network read, never the whole body.
class BodyStream final : public std::streambuf, public BodySink {
public:
    explicit BodyStream(HttpAgent& agent) : agent_(agent) {}

    bool on_response() override { return true; }

    bool on_piece(std::span<const char> piece) override {
        // The reader would take a NUL byte for the end of the text and skips a byte-order mark;
        // neither belongs in a JSON body.
        if (std::memchr(piece.data(), '\0', piece.size()) != nullptr) refused_ = true;
        for (std::size_t i = 0; i < piece.size() && head_size_ < head_.size(); ++i) head_[head_size_++] = piece[i];
        if (head_size_ == head_.size() && head_ == bom) refused_ = true;
        window_.insert(window_.end(), piece.begin(), piece.end());
        return !refused_;
    }

    [[nodiscard]] bool refused() const { return refused_; }

protected:
    int_type underflow() override {
        window_.clear();
        while (window_.empty() && agent_.pump()) {
        }
        if (window_.empty() || refused_) return traits_type::eof();
        setg(window_.data(), window_.data(), window_.data() + window_.size());
        return traits_type::to_int_type(window_.front());
    }

private:
    static constexpr std::array<char, 3> bom{'\xEF', '\xBB', '\xBF'};

    HttpAgent& agent_;
    std::vector<char> window_;
    std::array<char, 3> head_{};
    std::size_t head_size_ = 0;
    bool refused_ = false;
};

}  // namespace

std::optional<nlohmann::json> get_json(const std::string& address) {
    auto agent = http_agent(whole_request_timeout);
    if (!agent || !agent->redirect_to_https_only()) return std::nullopt;
    BodyStream body(*agent);
    if (!agent->start(address, body)) return std::nullopt;
    std::istream in(&body);
    auto value = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || body.refused() || !agent->result()) return std::nullopt;
    return value;
}

}  // namespace talvex
