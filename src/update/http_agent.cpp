/*
 * Runs HTTP requests through one curl easy handle and passes the response to a BodySink. A request
 * either blocks in get, or is set up by start and driven by pump until that returns false, after
 * which result tells how it ended. Both ways share the Session, whose callbacks count bytes,
 * announce the response before its first piece and stop the transfer when the sink refuses or the
 * watchdog finds a stall.
 */
#include "update/http_agent.hpp"

#include <array>
#include <cstring>

#include <curl/curl.h>

#include "update/read_watchdog.hpp"

namespace talvex {
namespace {

using namespace std::chrono_literals;

constexpr auto connect_timeout = 10s;
constexpr auto read_timeout = 30s;
constexpr long max_redirects = 4;
constexpr long receive_buffer = 65536;

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// A multi handle driving one easy handle; detaches it before cleaning up.
class MultiTransfer {
public:
    MultiTransfer(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {}
    MultiTransfer(const MultiTransfer&) = delete;
    MultiTransfer& operator=(const MultiTransfer&) = delete;
    ~MultiTransfer() {
        // curl wants the easy handle taken out of the multi handle before either is cleaned up.
        curl_multi_remove_handle(multi_, easy_);
        curl_multi_cleanup(multi_);
    }
    [[nodiscard]] CURLM* get() const { return multi_; }

private:
    CURLM* multi_;
    CURL* easy_;
};

bool curl_ready() {
    // The static makes the global set-up run once, even with several threads calling; a failure is
    // remembered and not retried.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

}  // namespace

// Everything one agent needs. curl holds this object's address as callback data and writes into
// its error buffer, so it lives on the heap and stays put when the HttpAgent is moved.
struct HttpAgent::Session {
    EasyHandle easy;
    std::unique_ptr<MultiTransfer> multi;  // declared after `easy`: goes first
    std::array<char, CURL_ERROR_SIZE> error{};
    // Present only when the agent has no whole-request limit.
    std::optional<ReadWatchdog> watchdog;
    bool watchdog_fired = false;
    // Header and body bytes of the current transfer, from which the watchdog sees progress.
    std::uint64_t received = 0;
    // Not owned; the sink must live until the transfer has ended.
    BodySink* sink = nullptr;
    bool responded = false;
    bool polled_once = false;
    bool done = false;
    HttpResult outcome = std::unexpected(std::string("the transfer has not ended"));

    bool respond() {
        if (responded) return true;
        // Set before the call, so the sink is told at most once per transfer. A refusal is
        // returned only that once, so the caller must act on it immediately.
        responded = true;
        return sink->on_response();
    }

    void begin(BodySink& body_sink) {
        sink = &body_sink;
        responded = false;
        received = 0;
        // Emptied so that finish can tell whether curl wrote a message for this transfer.
        error[0] = '\0';
        // Restarts the clock, so time between building the agent and starting the request does not
        // count as a stall.
        if (watchdog) watchdog.emplace(read_timeout, ReadWatchdog::Clock::now());
    }

    // Turns curl's code into the result. The most specific failure text wins: the watchdog's, then
    // the error buffer, then curl's general text for the code.
    HttpResult finish(CURLcode code) {
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
            // The error-status option lets some statuses slip through; check again.
            if (status >= 400) return std::unexpected("The requested URL returned error: " + std::to_string(status));
            // Announces a response that no callback has announced yet, such as a 304 without a
            // body.
            if (!respond()) return std::unexpected(std::string("the response was refused"));
            return {};
        }
        // Tested first because curl itself would only report that a callback aborted the transfer.
        if (watchdog_fired) return std::unexpected("no data received for " + std::to_string(read_timeout.count()) + " seconds");
        if (error[0] != '\0') return std::unexpected(std::string(error.data()));
        return std::unexpected(std::string(curl_easy_strerror(code)));
    }

    // Called by curl for each header line. It is noexcept, and the sink's exceptions are caught,
    // because none may pass through curl's C code.
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self_ptr) noexcept {
        auto* self = static_cast<Session*>(self_ptr);
        std::size_t bytes = size * count;
        self->received += bytes;
        // The headers end with an empty line, which is at most a carriage return and a line feed.
        bool end_of_headers = bytes <= 2 && (bytes == 0 || data[0] == '\r' || data[0] == '\n');
        if (end_of_headers) {
            long status = 0;
            // With a 302 leading to a 200, the first block of headers is passed over and the sink
            // hears only of the second.
            curl_easy_getinfo(self->easy.get(), CURLINFO_RESPONSE_CODE, &status);
            // Only a 2xx is surely final here: a 3xx may still be followed.
            if (status >= 200 && status < 300) {
                try {
                    if (!self->respond()) return 0;
                } catch (...) {
                    return 0;
                }
            }
        }
        // Returning the full byte count lets curl go on; the 0 returned above makes it abort.
        return bytes;
    }

    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self_ptr) noexcept {
        auto* self = static_cast<Session*>(self_ptr);
        std::size_t bytes = size * count;
        self->received += bytes;
        try {
            // Covers a body whose headers did not announce it, so on_response still precedes the
            // first piece.
            if (!self->respond()) return 0;
            if (!self->sink->on_piece(std::span<const char>(data, bytes))) return 0;
        } catch (...) {
            return 0;
        }
        return bytes;
    }

    // curl calls this regularly, even when no data arrives, which is what lets a stall be noticed.
    // A nonzero return aborts the transfer.
    static int on_progress(void* self_ptr, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
        auto* self = static_cast<Session*>(self_ptr);
        if (self->watchdog && self->watchdog->stalled(self->received, ReadWatchdog::Clock::now())) {
            self->watchdog_fired = true;
            return 1;
        }
        return 0;
    }
};

// This and the members below are defined here because the unique_ptr can destroy a Session only
// where that type is complete.
HttpAgent::HttpAgent(std::unique_ptr<Session> session) : session_(std::move(session)) {}
HttpAgent::HttpAgent(HttpAgent&&) noexcept = default;
HttpAgent& HttpAgent::operator=(HttpAgent&&) noexcept = default;
HttpAgent::~HttpAgent() = default;

// Narrows the http and https set by http_agent. It affects later transfers, so call it before the
// request.
bool HttpAgent::redirect_to_https_only() {
    return curl_easy_setopt(session_->easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
}

HttpResult HttpAgent::get(const std::string& url, BodySink& sink) {
    auto* easy = session_->easy.get();
    if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK) {
        return std::unexpected(std::string("the address cannot be used"));
    }
    session_->begin(sink);
    return session_->finish(curl_easy_perform(easy));
}

// Only prepares the transfer; the network is first driven by pump. An empty result means it was
// set up, not that the request succeeded.
HttpResult HttpAgent::start(const std::string& url, BodySink& sink) {
    auto* easy = session_->easy.get();
    if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK) {
        return std::unexpected(std::string("the address cannot be used"));
    }
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) return std::unexpected(std::string("out of memory"));
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        // No MultiTransfer owns the multi handle yet, so it is freed by hand.
        curl_multi_cleanup(multi);
        return std::unexpected(std::string("the transfer could not start"));
    }
    session_->multi = std::make_unique<MultiTransfer>(multi, easy);
    session_->begin(sink);
    session_->polled_once = false;
    session_->done = false;
    return {};
}

// Advances the started transfer by one step and returns true while it is still running. The sink's
// callbacks run inside this call, on the caller's thread.
bool HttpAgent::pump() {
    auto& s = *session_;
    // Before start, or once the transfer has ended, there is nothing to drive, so further calls
    // are harmless.
    if (s.done || !s.multi) return false;
    if (s.polled_once) {
        // Waits for the network or for curl's own next time-out, whichever comes first.
        curl_multi_poll(s.multi->get(), nullptr, 0, 1000, nullptr);
    }
    // The first call skips the wait, since curl has not yet opened anything to wait for.
    s.polled_once = true;
    int running = 0;
    CURLMcode driven = curl_multi_perform(s.multi->get(), &running);
    if (driven != CURLM_OK) {
        s.done = true;
        s.outcome = std::unexpected(std::string(curl_multi_strerror(driven)));
        return false;
    }
    if (running != 0) return true;
    // Stands as a failure if curl reports no finished transfer in its messages.
    CURLcode code = CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(s.multi->get(), &left)) {
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    s.done = true;
    s.outcome = s.finish(code);
    return false;
}

// Meaningful once pump has returned false; before that it holds the initial error, and get does
// not update it.
HttpResult HttpAgent::result() const { return session_->outcome; }

// Builds a configured agent, or nothing if curl lacks TLS, the handle cannot be made or an option
// is refused.
std::optional<HttpAgent> http_agent(std::optional<std::chrono::milliseconds> whole_request_timeout) {
    if (!curl_ready()) return std::nullopt;
    const auto* info = curl_version_info(CURLVERSION_NOW);
    if (info == nullptr || (info->features & CURL_VERSION_SSL) == 0) return std::nullopt;

    auto session = std::make_unique<HttpAgent::Session>();
    session->easy.reset(curl_easy_init());
    CURL* easy = session->easy.get();
    if (easy == nullptr) return std::nullopt;

    using Session = HttpAgent::Session;
    bool ok = true;
    // After the first refusal ok stays false and later options are skipped. curl_easy_setopt takes
    // variadic arguments, so numbers must be passed as long, hence the casts and L suffixes.
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, max_redirects);
    // CAINFO and CAPATH stay at their defaults: the system's trust store.
    // TLS 1.2 at least, 1.3 at most (the maximum goes in the upper 16 bits).
    set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | (static_cast<long>(CURL_SSLVERSION_TLSv1_3) << 16));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty proxy wins over the proxy variables of the environment.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_NOPROXY, "*");
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::chrono::milliseconds(connect_timeout).count()));
    set(CURLOPT_FAILONERROR, 1L);
    set(CURLOPT_BUFFERSIZE, receive_buffer);
    set(CURLOPT_ERRORBUFFER, session->error.data());
    set(CURLOPT_HEADERFUNCTION, &Session::on_header);
    set(CURLOPT_HEADERDATA, static_cast<void*>(session.get()));
    set(CURLOPT_WRITEFUNCTION, &Session::on_body);
    set(CURLOPT_WRITEDATA, static_cast<void*>(session.get()));
    // With a limit, curl bounds the whole request; without one, only silence ends it, through the
    // watchdog.
    if (whole_request_timeout) {
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(whole_request_timeout->count()));
    } else {
        // curl's low-speed limit averages over its window; this bounds each single read instead.
        session->watchdog.emplace(read_timeout, ReadWatchdog::Clock::now());
        set(CURLOPT_XFERINFOFUNCTION, &Session::on_progress);
        set(CURLOPT_XFERINFODATA, static_cast<void*>(session.get()));
        set(CURLOPT_NOPROGRESS, 0L);
    }
    // An agent missing any setting, such as certificate checks, is never handed out; the session
    // frees its handle here.
    if (!ok) return std::nullopt;
    return HttpAgent(std::move(session));
}

}  // namespace talvex
