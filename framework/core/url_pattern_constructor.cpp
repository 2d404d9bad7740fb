// The URL Pattern constructor-string parser: a lenient tokenizer, then a state machine that
// cuts the token list into protocol, username, password, hostname, port, pathname, search and
// hash texts.

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <unicode/uchar.h>

#include "url_pattern_internal.hpp"

namespace fw::pattern_detail {
namespace {

// Cuts a URL pattern constructor string into raw component texts. The tokenizer refuses the
// unsupported group syntax and closes the list with an end token; the parser then walks that list
// with a start mark and a current index, recording the source text between them whenever a
// component ends. Where a component's meaning depends on what comes later, as with a possible
// "user@" before the host, it scans ahead, rewinds to the mark and reads the same tokens again in
// another state. The texts keep their escapes, because the pattern compiler interprets them
// afterwards.
enum class TokenType : std::uint8_t { character, escaped, asterisk, modifier, invalid, end };

// The value is a view into the input, which must outlive the tokens. For an escape the index
// points at the backslash, one byte before the value starts.
struct Token {
    TokenType type;
    std::size_t index;       // where the token starts in the input
    std::string_view value;  // the character, without the backslash of an escape
};

// Trusts the lead byte and does not check the ones after it, so it relies on the well-formed UTF-8
// that the pattern compiler passes in. The clamp keeps the length inside the text.
std::size_t code_point_length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return std::min(len, s.size() - i);
}

// Joins the payload bits of the bytes: for C3 A9 it computes (0x03 << 6) | 0x29, which is 0xE9.
UChar32 decode(std::string_view s, std::size_t i) {
    const std::size_t len = code_point_length(s, i);
    auto b = [&](std::size_t k) { return static_cast<UChar32>(static_cast<unsigned char>(s[i + k])); };
    if (len == 1) return b(0);
    if (len == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (len == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// Digits are not name starts, which lets ":8080" through as a port instead of taking it for a
// named group. ASCII is answered without ICU, whose ID_Start property leaves out "$" and "_".
bool is_name_start(UChar32 c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_';
    return u_hasBinaryProperty(c, UCHAR_ID_START) != 0;
}

std::expected<std::vector<Token>, UrlPatternError> tokenize(std::string_view in) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < in.size()) {
        const char ch = in[i];
        const std::size_t len = code_point_length(in, i);
        switch (ch) {
        case '*':
            tokens.push_back({TokenType::asterisk, i, in.substr(i, 1)});
            break;
        case '+':
        case '?':
            tokens.push_back({TokenType::modifier, i, in.substr(i, 1)});
            break;
        case '\\':
            if (i + 1 == in.size()) {
                tokens.push_back({TokenType::invalid, i, in.substr(i, 1)});
            } else {
                const std::size_t escaped = code_point_length(in, i + 1);
                tokens.push_back({TokenType::escaped, i, in.substr(i + 1, escaped)});
                // Steps over the backslash and the whole character after it; the continue then
                // skips the shared advance at the end of the loop.
                i += 1 + escaped;
                continue;
            }
            break;
        case '{':
        case '}':
        case '(':
            return std::unexpected(UrlPatternError::invalid_component);
        case ':':
            if (i + 1 < in.size() && is_name_start(decode(in, i + 1))) {
                return std::unexpected(UrlPatternError::invalid_component);
            }
            tokens.push_back({TokenType::invalid, i, in.substr(i, 1)});
            break;
        default:
            tokens.push_back({TokenType::character, i, in.substr(i, len)});
            break;
        }
        i += len;
    }
    // The end token sits at the input's length, so a component that runs to the end is cut there,
    // and looking past the list has something to return.
    tokens.push_back({TokenType::end, in.size(), {}});
    return tokens;
}

enum class State : std::uint8_t {
    init, protocol, authority, username, password, hostname, port, pathname, search, hash, done,
};

// Meant for states that own a component. The states init, authority and done would fall through to
// hash, and change_state keeps them out.
constexpr UrlPattern::Component component_of(State s) {
    switch (s) {
    case State::protocol: return UrlPattern::protocol;
    case State::username: return UrlPattern::username;
    case State::password: return UrlPattern::password;
    case State::hostname: return UrlPattern::hostname;
    case State::port: return UrlPattern::port;
    case State::pathname: return UrlPattern::pathname;
    case State::search: return UrlPattern::search;
    default: return UrlPattern::hash;
    }
}

// Good for one run, since the position, the state and the results are members that are not reset.
// Tokens from component_start_ up to index_ belong to the component being read.
class ConstructorParser {
public:
    ConstructorParser(std::string_view input, std::vector<Token> tokens) : input_(input), tokens_(std::move(tokens)) {}

    std::expected<Components, UrlPatternError> run(const ProtocolCheck& protocol_is_special);

private:
    // Lets the "://" test look two tokens ahead without a bounds check. Past the end it yields the
    // end token, whose empty value equals no character.
    const Token& safe_token(std::size_t index) const {
        return index < tokens_.size() ? tokens_[index] : tokens_.back();
    }
    // Accepts escaped characters too, so "\:" separates components just as ":" does. Invalid
    // tokens count because plain colons arrive as such; wildcards and modifiers do not.
    bool is_non_special_char(std::size_t index, char value) const {
        const Token& t = safe_token(index);
        return t.value.size() == 1 && t.value[0] == value &&
               (t.type == TokenType::character || t.type == TokenType::escaped || t.type == TokenType::invalid);
    }
    bool is_search_prefix() const {
        if (is_non_special_char(index_, '?')) return true;
        const Token& t = tokens_[index_];
        if (t.value != "?") return false;
        // A "?" right after a wildcard modifies it.
        return index_ == 0 || tokens_[index_ - 1].type != TokenType::asterisk;
    }
    bool is_hash_prefix() const { return is_non_special_char(index_, '#'); }
    bool is_colon() const { return is_non_special_char(index_, ':'); }
    bool is_at() const { return is_non_special_char(index_, '@'); }
    bool is_slash() const { return is_non_special_char(index_, '/'); }

    // Cuts by source offsets instead of joining token values, so backslashes survive for
    // compile_component. When an escaped separator ends the component, the cut falls before its
    // backslash: "data\:x" gives "data".
    std::string component_text() const {
        const std::size_t start = safe_token(component_start_).index;
        const std::size_t end = safe_token(index_).index;
        return std::string(input_.substr(start, end - start));
    }

    void rewind() {
        index_ = component_start_;
        // The main loop adds the increment after every step; without the zero it would skip the
        // component's first token.
        increment_ = 0;
    }

    // Finishes the current component, fills in those passed over on the way to the next state,
    // then moves the start mark. The skip counts tokens, so an escaped separator is still one.
    void change_state(State next, std::size_t skip) {
        auto in = [](State s, std::initializer_list<State> set) {
            for (State x : set) {
                if (s == x) return true;
            }
            return false;
        };
        // The init and authority states only look ahead, and their text is read again under
        // another state, so there is nothing to record for them.
        if (!in(state_, {State::init, State::authority, State::done})) {
            result_[component_of(state_)] = component_text();
        }
        // Components passed over before a later one become fixed texts. When the string simply
        // ends, they stay absent and the compiler turns them into wildcards.
        if (state_ != State::init && next != State::done) {
            if (in(state_, {State::protocol, State::authority, State::username, State::password}) &&
                in(next, {State::port, State::pathname, State::search, State::hash}) &&
                !result_[UrlPattern::hostname]) {
                result_[UrlPattern::hostname] = "";
            }
            if (in(state_, {State::protocol, State::authority, State::username, State::password, State::hostname,
                            State::port}) &&
                in(next, {State::search, State::hash}) && !result_[UrlPattern::pathname]) {
                result_[UrlPattern::pathname] = protocol_special_ ? "/" : "";
            }
            if (in(state_, {State::protocol, State::authority, State::username, State::password, State::hostname,
                            State::port, State::pathname}) &&
                next == State::hash && !result_[UrlPattern::search]) {
                result_[UrlPattern::search] = "";
            }
        }
        state_ = next;
        index_ += skip;
        component_start_ = index_;
        increment_ = 0;
    }

    std::string_view input_;
    std::vector<Token> tokens_;
    Components result_;
    std::size_t component_start_ = 0;
    std::size_t index_ = 0;
    std::size_t increment_ = 1;
    // Colons inside brackets belong to an IPv6 address: in "[\:\:1]:8080" only the last one is met
    // at depth zero and starts the port.
    int bracket_depth_ = 0;
    bool protocol_special_ = false;
    State state_ = State::init;
};

std::expected<Components, UrlPatternError> ConstructorParser::run(const ProtocolCheck& protocol_is_special) {
    while (index_ < tokens_.size()) {
        increment_ = 1;
        if (tokens_[index_].type == TokenType::end) {
            // Without a protocol the text is relative, and there is no base to resolve it against.
            if (state_ == State::init) return std::unexpected(UrlPatternError::invalid_constructor_string);
            if (state_ == State::authority) {
                rewind();
                state_ = State::hostname;
                index_ += increment_;
                continue;
            }
            // Records the last component, which no separator has ended.
            change_state(State::done, 0);
            break;
        }
        switch (state_) {
        case State::init:
            // Only establishes that a protocol exists. The protocol state then reads the same
            // tokens from the start and stops at this same colon.
            if (is_colon()) {
                rewind();
                state_ = State::protocol;
            }
            break;
        case State::protocol:
            if (is_colon()) {
                // Must run before change_state, which moves the start mark that component_text
                // reads from and later uses the flag to choose the default pathname.
                const auto special = protocol_is_special(component_text());
                if (!special) return std::unexpected(UrlPatternError::invalid_component);
                protocol_special_ = *special;
                State next = State::pathname;
                std::size_t skip = 1;
                if (is_non_special_char(index_ + 1, '/') && is_non_special_char(index_ + 2, '/')) {
                    next = State::authority;
                    skip = 3;
                } else if (protocol_special_) {
                    next = State::authority;
                }
                change_state(next, skip);
            }
            break;
        case State::authority:
            if (is_at()) {
                rewind();
                state_ = State::username;
            } else if (is_slash() || is_search_prefix() || is_hash_prefix()) {
                rewind();
                state_ = State::hostname;
            }
            break;
        case State::username:
            if (is_colon()) {
                change_state(State::password, 1);
            } else if (is_at()) {
                change_state(State::hostname, 1);
            }
            break;
        case State::password:
            if (is_at()) change_state(State::hostname, 1);
            break;
        case State::hostname:
            if (is_non_special_char(index_, '[')) {
                ++bracket_depth_;
            } else if (is_non_special_char(index_, ']')) {
                --bracket_depth_;
            } else if (is_colon() && bracket_depth_ == 0) {
                change_state(State::port, 1);
            } else if (is_slash()) {
                // A skip of zero keeps the "/" as the first character of the pathname, while the
                // "?" and "#" separators are dropped with a skip of one.
                change_state(State::pathname, 0);
            } else if (is_search_prefix()) {
                change_state(State::search, 1);
            } else if (is_hash_prefix()) {
                change_state(State::hash, 1);
            }
            break;
        case State::port:
            if (is_slash()) {
                change_state(State::pathname, 0);
            } else if (is_search_prefix()) {
                change_state(State::search, 1);
            } else if (is_hash_prefix()) {
                change_state(State::hash, 1);
            }
            break;
        case State::pathname:
            if (is_search_prefix()) {
                change_state(State::search, 1);
            } else if (is_hash_prefix()) {
                change_state(State::hash, 1);
            }
            break;
        case State::search:
            // A further "?" does not end the search; it stays in the text and is left to
            // compile_component.
            if (is_hash_prefix()) change_state(State::hash, 1);
            break;
        case State::hash:
        case State::done:
            break;
        }
        index_ += increment_;
    }
    if (result_[UrlPattern::hostname] && !result_[UrlPattern::port]) result_[UrlPattern::port] = "";
    return result_;
}

}  // namespace

std::expected<Components, UrlPatternError> parse_constructor_string(std::string_view input,
                                                                    const ProtocolCheck& protocol_is_special) {
    auto tokens = tokenize(input);
    if (!tokens) return std::unexpected(tokens.error());
    // The parser and its tokens are temporaries that view the input, but the returned components
    // are owned strings and outlive them.
    return ConstructorParser(input, std::move(*tokens)).run(protocol_is_special);
}

}  // namespace fw::pattern_detail
