#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace talvex {

// Takes a response body as it arrives.
class BodySink {
public:
    virtual ~BodySink() = default;
    // The final response (status below 400) has come; called once, before its first piece.
    // False stops the transfer.
    virtual bool on_response() = 0;
    // One piece of the body. False stops the transfer.
    virtual bool on_piece(std::span<const char> piece) = 0;
};

// Nothing, or the client's text for the failure.
using HttpResult = std::expected<void, std::string>;

// One HTTP client for one request (see http_agent for its settings).
class HttpAgent {
public:
    struct Session;

    explicit HttpAgent(std::unique_ptr<Session> session);
    HttpAgent(HttpAgent&&) noexcept;
    HttpAgent& operator=(HttpAgent&&) noexcept;
    ~HttpAgent();

    // Follows redirects to https addresses only. False when the client cannot do that.
    [[nodiscard]] bool redirect_to_https_only();

    // Sends a GET and hands the body to `sink` piece by piece; blocks until the transfer ends.
    HttpResult get(const std::string& url, BodySink& sink);

    // Starts a GET whose pieces reach `sink` while pump() runs; `sink` must outlive the transfer.
    HttpResult start(const std::string& url, BodySink& sink);
    // Moves a started transfer on, waiting for the network when it has nothing yet; true while
    // the transfer runs.
    bool pump();
    // The outcome once pump() has given false.
    [[nodiscard]] HttpResult result() const;

private:
    std::unique_ptr<Session> session_;
};

// A new client: HTTP/1.1 over TLS 1.2 or 1.3 only, peer and host verified against the system's
// trust store, no proxy, connect time-out 10 s, the whole-request time-out given, or else a
// 30 s limit on every single read, at most four redirects, plain http allowed, no compression
// asked for, no headers of our own. Nothing when the TLS layer cannot be set up.
[[nodiscard]] std::optional<HttpAgent> http_agent(std::optional<std::chrono::milliseconds> whole_request_timeout);

}  // namespace talvex
