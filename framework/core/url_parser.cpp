// The basic URL parser's state machine. It walks the input byte by byte: every decision is on an
// ASCII code point, and bytes of other code points are only ever copied or percent-encoded.

#include <cstddef>

#include "url_internal.hpp"

namespace fw {

using namespace url_detail;

namespace {

// Outside the range of a byte, so no comparison with a character can match it.
constexpr int eof = -1;

constexpr ByteTable with(ByteTable table, std::string_view extra) {
    for (char ch : extra) table[static_cast<unsigned char>(ch)] = true;
    return table;
}

// Bytes that end a run of bytes copied as they are, per state.
constexpr ByteTable path_stop = with(make_encode_table(EncodeSet::path), "/");
constexpr ByteTable special_path_stop = with(path_stop, "\\");
constexpr ByteTable opaque_path_stop = with(make_encode_table(EncodeSet::c0_control), "?#");
constexpr ByteTable query_stop = make_encode_table(EncodeSet::query);
constexpr ByteTable special_query_stop = make_encode_table(EncodeSet::special_query);
constexpr ByteTable fragment_stop = make_encode_table(EncodeSet::fragment);
// These tables only let the authority and host states skip ahead; each must hold every byte that
// its state tests for, or that byte would be jumped over.
constexpr ByteTable authority_stop = with(ByteTable{}, "@/?#");
constexpr ByteTable special_authority_stop = with(authority_stop, "\\");
constexpr ByteTable not_scheme = [] {
    ByteTable t{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        t[b] = !(is_ascii_alpha(b) || is_ascii_digit(b) || b == '+' || b == '-' || b == '.');
    }
    return t;
}();
// The brackets are here so that the host state stops at them and updates inside_brackets; a ":"
// within them then does not start a port.
constexpr ByteTable host_stop = with(ByteTable{}, ":[]/?#");
constexpr ByteTable special_host_stop = with(host_stop, "\\");

// Without the cast, bytes from 0x80 up would be negative where char is signed and would be trimmed
// as if they were control characters.
bool is_c0_or_space(char ch) { return static_cast<unsigned char>(ch) <= 0x20; }
bool is_tab_or_newline(char ch) { return ch == '\t' || ch == '\n' || ch == '\r'; }

// Invalid UTF-8 becomes U+FFFD (the parser works on code points), then tab and newline go.
std::string_view remove_tab_newline(std::string_view input, std::string& storage) {
    // Three memchr scans beat one loop over the bytes.
    const bool has_tab = input.find('\t') != std::string_view::npos || input.find('\n') != std::string_view::npos ||
                         input.find('\r') != std::string_view::npos;
    const bool valid = is_valid_utf8(input);
    // The result views either the input or storage, so both must outlive the parser that reads it.
    if (!has_tab && valid) return input;
    storage.clear();
    if (valid) {
        storage.assign(input);
    } else {
        // Repair has to come before the removal. With a newline between the bytes C3 and A9,
        // removing it first would join them into a valid character instead of leaving two
        // ill-formed bytes.
        append_utf8_repaired(storage, input);
    }
    std::erase_if(storage, is_tab_or_newline);
    return storage;
}

bool is_single_dot(std::string_view s) {
    return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] == 'e' || s[2] == 'E'));
}

// Matches two dots, each written as "." or as "%2e" in either case, so ".%2E" counts too. The
// final test on i rejects longer segments such as "...".
bool is_double_dot(std::string_view s) {
    auto dot_at = [&s](std::size_t& i) {
        if (i < s.size() && s[i] == '.') {
            ++i;
            return true;
        }
        if (i + 2 < s.size() && s[i] == '%' && s[i + 1] == '2' && (s[i + 2] == 'e' || s[i + 2] == 'E')) {
            i += 3;
            return true;
        }
        return false;
    };
    std::size_t i = 0;
    return dot_at(i) && dot_at(i) && i == s.size();
}

bool is_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

// Paths store drive letters with ":", since close_segment rewrites "|"; code that looks at a
// stored path therefore uses this stricter test.
bool is_normalized_drive_letter(std::string_view s) { return is_drive_letter(s) && s[1] == ':'; }

// The drive letter must be a whole segment: "C:/x" and "C|" match, "C:x" does not.
bool starts_with_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_drive_letter(s.substr(0, 2))) return false;
    if (s.size() == 2) return true;
    const char c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

Url::Host empty_host() {
    Url::Host host;
    host.kind = Url::HostKind::empty;
    return host;
}

// Expects digits only, as the port state guarantees. Leading zeros go first so that "00080" is
// read as 80, and the limit of five remaining digits keeps the sum at 99999 or less, far from
// overflow, before the check against 65535. All zeros give port 0.
std::optional<std::uint32_t> parse_port(std::string_view digits) {
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == '0') ++i;
    digits.remove_prefix(i);
    if (digits.size() > 5) return std::nullopt;
    std::uint32_t value = 0;
    for (char ch : digits) value = value * 10 + static_cast<std::uint32_t>(ch - '0');
    if (value > 65535) return std::nullopt;
    return value;
}

}  // namespace

// Holds the state for one parse: run() walks in_ and builds url_ piece by piece. The base is
// borrowed and may be null. The path is kept as one string in which each segment begins with "/",
// and segment_start_ marks the "/" of the segment being written while segment_open_ is set.
class UrlParser {
public:
    UrlParser(std::string_view input, const Url* base) : in_(input), base_(base) {}

    static std::expected<Url, UrlError> parse(std::string_view input, const Url* base) {
        while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
        while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
        // Declared before the parser because in_ may be a view into it.
        std::string storage;
        UrlParser parser(remove_tab_newline(input, storage), base);
        if (!parser.run(State::scheme_start)) return std::unexpected(UrlError::invalid_url);
        return std::move(parser.url_);
    }

    // Starts run() at the path alone. Unlike parse(), it does not trim spaces or control
    // characters at the ends. The scheme is "http" rather than "file", so the drive letter rules
    // do not apply.
    static std::string canonical_path(std::string_view value, bool special) {
        std::string storage;
        UrlParser parser(remove_tab_newline(value, storage), nullptr);
        parser.url_.scheme_ = special ? "http" : "";
        parser.special_ = special;
        parser.path_override_ = true;
        parser.url_.host_.kind = Url::HostKind::empty;
        // The result can be ignored: with path_override_ set, path_start leads only to path, and
        // neither of the two returns false.
        parser.run(State::path_start);
        return std::move(parser.url_.path_);
    }

private:
    enum class State : std::uint8_t {
        scheme_start,
        scheme,
        no_scheme,
        special_relative_or_authority,
        path_or_authority,
        relative,
        relative_slash,
        special_authority_slashes,
        special_authority_ignore_slashes,
        authority,
        host,
        port,
        file,
        file_slash,
        file_host,
        path_start,
        path,
        opaque_path,
        query,
        fragment,
    };

    bool run(State state);

    // Looks at the byte after p, not at p itself.
    [[nodiscard]] bool remaining_starts_with(std::ptrdiff_t p, char ch) const {
        return static_cast<std::size_t>(p + 1) < in_.size() && in_[static_cast<std::size_t>(p + 1)] == ch;
    }
    [[nodiscard]] std::string_view from(std::ptrdiff_t p) const { return in_.substr(static_cast<std::size_t>(p)); }
    [[nodiscard]] std::string_view slice(std::size_t start, std::ptrdiff_t end) const {
        return in_.substr(start, static_cast<std::size_t>(end) - start);
    }
    // The end of the run from `p` of bytes that `stop` lets through.
    [[nodiscard]] std::ptrdiff_t run_end(std::ptrdiff_t p, const ByteTable& stop) const {
        auto q = static_cast<std::size_t>(p);
        while (q < in_.size() && !stop[static_cast<unsigned char>(in_[q])]) ++q;
        return static_cast<std::ptrdiff_t>(q);
    }
    // Appends `c`, percent-encoded when in `set`, else with the run of plain bytes that follows it.
    void append_run(std::string& out, std::ptrdiff_t& p, unsigned char c, EncodeSet set, const ByteTable& stop) {
        // The caller's state must already have handled each byte that is in `stop` but not in
        // `set`, such as "/" in a path. Otherwise the run would be empty, p would step back by
        // one, and the main loop would come to the same byte forever. "%" is in none of the sets
        // used here, so escapes in the input are kept as written.
        if (in_encode_set(c, set)) {
            append_percent_encoded(out, c);
            return;
        }
        const std::ptrdiff_t end = run_end(p, stop);
        out.append(in_.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p)));
        // The main loop adds one after each step, so stop on the last byte copied.
        p = end - 1;
    }
    [[nodiscard]] bool is_file() const { return url_.scheme_ == "file"; }

    void set_scheme_special() { special_ = is_special_scheme(url_.scheme_); }

    // Removes the last segment with its "/": "/a/b" becomes "/a", and "/a" becomes empty. In a
    // file URL a path that is just a drive letter, such as "/C:", stays, so ".." cannot climb
    // above the drive.
    void shorten_path() {
        std::string& path = url_.path_;
        const auto last = path.rfind('/');
        if (last == std::string::npos) return;
        if (last == 0 && is_file() && is_normalized_drive_letter(std::string_view(path).substr(1))) return;
        path.resize(last);
    }

    void copy_authority_from_base() {
        url_.username_ = base_->username_;
        url_.password_ = base_->password_;
        url_.host_ = base_->host_;
        url_.port_ = base_->port_;
    }

    void open_segment() {
        segment_start_ = url_.path_.size();
        url_.path_ += '/';
        segment_open_ = true;
    }

    // Ends the segment in progress at a "/" (or "\" in special URLs), "?", "#" or the end.
    void close_segment(bool at_slash) {
        if (!segment_open_) open_segment();
        std::string& path = url_.path_;
        const std::string_view segment = std::string_view(path).substr(segment_start_ + 1);
        if (is_double_dot(segment)) {
            // First drop the ".." itself, then the segment before it. At the end of the path a "/"
            // is put back, so "/a/b/.." becomes "/a/", whereas after a following slash the next
            // segment brings its own.
            path.resize(segment_start_);
            shorten_path();
            if (!at_slash) path += '/';
        } else if (is_single_dot(segment)) {
            path.resize(segment_start_);
            if (!at_slash) path += '/';
        } else if (is_file() && segment_start_ == 0 && is_drive_letter(segment)) {
            // Only the first segment can be a drive letter. Index 0 is the "/" and index 1 the
            // letter, so this turns "/C|" into "/C:".
            path[segment_start_ + 2] = ':';
        }
        segment_open_ = false;
    }

    std::string_view in_;
    const Url* base_;
    Url url_;
    bool special_ = false;
    bool path_override_ = false;
    bool segment_open_ = false;
    std::size_t segment_start_ = 0;
};

// Each round handles the byte at p, or eof when p equals n, and then moves p on by one. A state
// that wants the next state to see the same byte does --p first, which also works at eof.
// Authority, host, port and file host text is not copied into a buffer but taken as the slice from
// buffer_start to p. On false, url_ is left partly filled and parse() discards it.
bool UrlParser::run(State state) {
    const auto n = static_cast<std::ptrdiff_t>(in_.size());
    std::ptrdiff_t p = 0;
    std::size_t buffer_start = 0;  // the buffer of the authority, host, port and file host states
    bool at_sign_seen = false;
    bool inside_brackets = false;
    bool password_token_seen = false;

    while (true) {
        const int c = p < n ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p)]) : eof;
        const bool special_slash = c == '/' || (special_ && c == '\\');
        switch (state) {
        case State::scheme_start:
            if (c != eof && is_ascii_alpha(static_cast<unsigned char>(c))) {
                // The scheme state takes over at the first byte that is not a scheme character.
                const std::ptrdiff_t end = run_end(p, not_scheme);
                for (std::ptrdiff_t i = p; i < end; ++i) {
                    url_.scheme_ += static_cast<char>(ascii_lower(static_cast<unsigned char>(in_[static_cast<std::size_t>(i)])));
                }
                // Leaves p on the last scheme character, so the scheme state begins with the byte
                // after it.
                p = end - 1;
                state = State::scheme;
            } else {
                state = State::no_scheme;
                --p;
            }
            break;

        case State::scheme:
            if (c != eof && (is_ascii_alpha(static_cast<unsigned char>(c)) ||
                             is_ascii_digit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) {
                url_.scheme_ += static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
            } else if (c == ':') {
                set_scheme_special();
                if (is_file()) {
                    state = State::file;
                } else if (special_ && base_ != nullptr && base_->scheme_ == url_.scheme_) {
                    state = State::special_relative_or_authority;
                } else if (special_) {
                    state = State::special_authority_slashes;
                } else if (remaining_starts_with(p, '/')) {
                    state = State::path_or_authority;
                    ++p;
                } else {
                    url_.opaque_path_.emplace();
                    state = State::opaque_path;
                }
            } else {
                url_.scheme_.clear();
                state = State::no_scheme;
                // No ":" followed the letters, so this was no scheme. Start again from the first
                // byte, which the ++p below turns into 0.
                p = -1;
            }
            break;

        case State::no_scheme:
            // A relative reference needs a base, and a base with an opaque path accepts nothing
            // but a fragment: "#x" works against "mailto:a", while "x" or an empty input fails.
            if (base_ == nullptr || (base_->has_opaque_path() && c != '#')) return false;
            if (base_->has_opaque_path()) {
                url_.scheme_ = base_->scheme_;
                set_scheme_special();
                url_.opaque_path_ = base_->opaque_path_;
                url_.query_ = base_->query_;
                url_.fragment_.emplace();
                state = State::fragment;
            } else if (base_->scheme_ != "file") {
                state = State::relative;
                --p;
            } else {
                state = State::file;
                --p;
            }
            break;

        case State::special_relative_or_authority:
            if (c == '/' && remaining_starts_with(p, '/')) {
                state = State::special_authority_ignore_slashes;
                ++p;
            } else {
                // The scheme matches the base's but no "//" follows, so "http:foo" is resolved
                // against an http base just like "foo".
                state = State::relative;
                --p;
            }
            break;

        case State::path_or_authority:
            if (c == '/') {
                state = State::authority;
                buffer_start = static_cast<std::size_t>(p + 1);
            } else {
                state = State::path;
                --p;
            }
            break;

        case State::relative:
            url_.scheme_ = base_->scheme_;
            set_scheme_special();
            if (c == '/' || (special_ && c == '\\')) {
                state = State::relative_slash;
            } else {
                // Starts as a copy of the base and then replaces from the first component given:
                // "?" replaces the query, "#" keeps it and sets the fragment, and a path drops the
                // query and the last base segment. Empty input keeps path and query but not the
                // base's fragment, which is never copied.
                copy_authority_from_base();
                url_.path_ = base_->path_;
                url_.query_ = base_->query_;
                if (c == '?') {
                    url_.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url_.fragment_.emplace();
                    state = State::fragment;
                } else if (c != eof) {
                    url_.query_.reset();
                    shorten_path();
                    state = State::path;
                    --p;
                }
            }
            break;

        case State::relative_slash:
            if (special_ && special_slash) {
                state = State::special_authority_ignore_slashes;
            } else if (c == '/') {
                state = State::authority;
                buffer_start = static_cast<std::size_t>(p + 1);
            } else {
                // One slash keeps the base's authority but not its path, so url_.path_ is still
                // empty here.
                copy_authority_from_base();
                state = State::path;
                --p;
            }
            break;

        case State::special_authority_slashes:
            state = State::special_authority_ignore_slashes;
            if (c == '/' && remaining_starts_with(p, '/')) {
                ++p;
            } else {
                --p;
            }
            break;

        case State::special_authority_ignore_slashes:
            if (c != '/' && c != '\\') {
                state = State::authority;
                --p;
                // p has just been moved back, so p + 1 is the byte that was examined here, the
                // first one of the authority.
                buffer_start = static_cast<std::size_t>(p + 1);
            }
            break;

        case State::authority:
            if (c == '@') {
                auto target = [&]() -> std::string& {
                    return password_token_seen ? url_.password_ : url_.username_;
                };
                // Only the last "@" ends the credentials, so an earlier one turns out to be part
                // of them. "u:p@q@h" first stores the password "p", then adds "%40" and "q" to
                // make "p%40q".
                if (at_sign_seen) target() += "%40";
                at_sign_seen = true;
                for (const char ch : slice(buffer_start, p)) {
                    // Only the first ":" separates name and password; later ones are encoded into
                    // the password.
                    if (ch == ':' && !password_token_seen) {
                        password_token_seen = true;
                        continue;
                    }
                    const auto b = static_cast<unsigned char>(ch);
                    if (in_encode_set(b, EncodeSet::userinfo)) {
                        append_percent_encoded(target(), b);
                    } else {
                        target() += ch;
                    }
                }
                buffer_start = static_cast<std::size_t>(p + 1);
            } else if (c == eof || special_slash || c == '?' || c == '#') {
                if (at_sign_seen && static_cast<std::ptrdiff_t>(buffer_start) == p) return false;
                // Goes back to the byte after the last "@", or to the start of the authority if
                // there was none, and reads that stretch again as host and port.
                p = static_cast<std::ptrdiff_t>(buffer_start) - 1;
                state = State::host;
            } else {
                p = run_end(p + 1, special_ ? special_authority_stop : authority_stop) - 1;
            }
            break;

        case State::host:
            if (c == ':' && !inside_brackets) {
                // A port without a host fails, even for schemes that are not special.
                if (static_cast<std::ptrdiff_t>(buffer_start) == p) return false;
                auto host = parse_host(slice(buffer_start, p), !special_);
                if (!host) return false;
                url_.host_ = std::move(*host);
                buffer_start = static_cast<std::size_t>(p + 1);
                state = State::port;
            } else if (c == eof || special_slash || c == '?' || c == '#') {
                const std::string_view buffer = slice(buffer_start, p);
                // The buffer was sliced first because it depends on p. Stepping back lets
                // path_start see the delimiter itself.
                --p;
                if (special_ && buffer.empty()) return false;
                auto host = parse_host(buffer, !special_);
                if (!host) return false;
                url_.host_ = std::move(*host);
                state = State::path_start;
            } else {
                if (c == '[') inside_brackets = true;
                if (c == ']') inside_brackets = false;
                p = run_end(p + 1, special_ ? special_host_stop : host_stop) - 1;
            }
            break;

        case State::port:
            if (c != eof && is_ascii_digit(static_cast<unsigned char>(c))) break;
            if (c == eof || special_slash || c == '?' || c == '#') {
                const std::string_view buffer = slice(buffer_start, p);
                if (!buffer.empty()) {
                    const auto port = parse_port(buffer);
                    if (!port) return false;
                    if (default_port(url_.scheme_) == port) {
                        url_.port_.reset();
                    } else {
                        url_.port_ = static_cast<std::uint16_t>(*port);
                    }
                }
                state = State::path_start;
                --p;
            } else {
                return false;
            }
            break;

        case State::file:
            url_.scheme_ = "file";
            // Needed when a relative reference arrives from no_scheme, where set_scheme_special
            // has not run.
            special_ = true;
            url_.host_ = empty_host();
            if (c == '/' || c == '\\') {
                state = State::file_slash;
            } else if (base_ != nullptr && base_->scheme_ == "file") {
                url_.host_ = base_->host_;
                url_.path_ = base_->path_;
                url_.query_ = base_->query_;
                if (c == '?') {
                    url_.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url_.fragment_.emplace();
                    state = State::fragment;
                } else if (c != eof) {
                    url_.query_.reset();
                    // A reference with its own drive letter replaces the whole base path: "D:/x"
                    // against "/C:/a/b" gives "/D:/x", while "x" gives "/C:/a/x".
                    if (!starts_with_drive_letter(from(p))) {
                        shorten_path();
                    } else {
                        url_.path_.clear();
                    }
                    state = State::path;
                    --p;
                }
            } else {
                state = State::path;
                --p;
            }
            break;

        case State::file_slash:
            if (c == '/' || c == '\\') {
                state = State::file_host;
                buffer_start = static_cast<std::size_t>(p + 1);
            } else {
                if (base_ != nullptr && base_->scheme_ == "file") {
                    url_.host_ = base_->host_;
                    const std::string_view base_path = base_->path_;
                    const std::string_view first =
                        base_path.empty() ? std::string_view{} : base_path.substr(1, base_path.find('/', 1) - 1);
                    if (!starts_with_drive_letter(from(p)) && is_normalized_drive_letter(first)) {
                        url_.path_ += '/';
                        url_.path_ += first;
                    }
                }
                state = State::path;
                --p;
            }
            break;

        case State::file_host:
            if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
                const std::string_view buffer = slice(buffer_start, p);
                --p;
                if (is_drive_letter(buffer)) {
                    // The drive letter is the first path segment, still open.
                    open_segment();
                    url_.path_ += buffer;
                    state = State::path;
                } else if (buffer.empty()) {
                    url_.host_ = empty_host();
                    state = State::path_start;
                } else {
                    auto host = parse_host(buffer, false);
                    if (!host) return false;
                    if (host->kind == Url::HostKind::domain && host->text == "localhost") {
                        host = empty_host();
                    }
                    url_.host_ = std::move(*host);
                    state = State::path_start;
                }
            }
            break;

        case State::path_start:
            if (special_) {
                state = State::path;
                // Only a slash is consumed, since open_segment writes the "/" of each segment.
                // Even at eof the path state still runs, and so a special URL has at least the
                // path "/".
                if (c != '/' && c != '\\') --p;
            } else if (!path_override_ && c == '?') {
                url_.query_.emplace();
                state = State::query;
            } else if (!path_override_ && c == '#') {
                url_.fragment_.emplace();
                state = State::fragment;
            } else if (c != eof) {
                state = State::path;
                if (c != '/') --p;
            }
            break;

        case State::path:
            if (c == eof || special_slash || (!path_override_ && (c == '?' || c == '#'))) {
                // Also runs at eof, so that a last segment such as ".." is resolved. After "?",
                // "#" or eof, at_slash is false and a removed dot segment leaves a "/" behind.
                close_segment(special_slash);
                if (c == '?') {
                    url_.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url_.fragment_.emplace();
                    state = State::fragment;
                }
            } else {
                if (!segment_open_) open_segment();
                append_run(url_.path_, p, static_cast<unsigned char>(c), EncodeSet::path,
                           special_ ? special_path_stop : path_stop);
            }
            break;

        case State::opaque_path:
            if (c == '?') {
                url_.query_.emplace();
                state = State::query;
            } else if (c == '#') {
                url_.fragment_.emplace();
                state = State::fragment;
            } else if (c != eof) {
                append_run(*url_.opaque_path_, p, static_cast<unsigned char>(c), EncodeSet::c0_control,
                           opaque_path_stop);
            }
            break;

        case State::query:
            if (c == '#') {
                url_.fragment_.emplace();
                state = State::fragment;
            } else if (c != eof) {
                // The encode set and the stop table must be chosen together. Special URLs also
                // encode "'" in the query, and the table has to stop there for append_run to do
                // so.
                append_run(*url_.query_, p, static_cast<unsigned char>(c),
                           special_ ? EncodeSet::special_query : EncodeSet::query,
                           special_ ? special_query_stop : query_stop);
            }
            break;

        case State::fragment:
            if (c != eof) {
                append_run(*url_.fragment_, p, static_cast<unsigned char>(c), EncodeSet::fragment, fragment_stop);
            }
            break;
        }
        // The test comes before ++p, so eof is handled once by the current state, and again only
        // if that state stepped back for its successor.
        if (p >= n) break;
        ++p;
    }
    return true;
}

std::expected<Url, UrlError> Url::parse(std::string_view input, const Url* base) {
    return UrlParser::parse(input, base);
}

namespace url_detail {

std::string canonical_path(std::string_view value, bool special) {
    return UrlParser::canonical_path(value, special);
}

}  // namespace url_detail

}  // namespace fw
