// The host parser: IPv6 in brackets, opaque hosts of non-special URLs, and domains turned to
// ASCII with UTS #46 (non-transitional, CheckBidi and CheckJoiners on, no STD3 rules, no DNS
// length check), which may yield an IPv4 address.

#include <array>
#include <memory>

#include <unicode/uidna.h>

#include "url_internal.hpp"

namespace fw::url_detail {
namespace {

constexpr bool forbidden_host(unsigned char c) {
    switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
        return true;
    default:
        return false;
    }
}

constexpr ByteTable forbidden_domain = [] {
    ByteTable t{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        t[b] = forbidden_host(b) || b < 0x20 || b == '%' || b == 0x7F;
    }
    return t;
}();

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// The converter is immutable once opened and safe to share between threads.
const UIDNA* uts46() {
    static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(
            UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
        if (U_FAILURE(status)) opened = nullptr;
        return std::unique_ptr<UIDNA, IdnaCloser>(opened);
    }();
    return idna.get();
}

// With CheckHyphens and VerifyDnsLength off these findings do not make the domain invalid.
constexpr std::uint32_t ignored_idna_errors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Lower case of each ASCII byte allowed in a domain; 0 for bytes that are not ASCII, 1 for the
// forbidden ones.
constexpr std::array<unsigned char, 256> ascii_domain_byte = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 1; c < 0x80; ++c) {
        const auto b = static_cast<unsigned char>(c);
        t[b] = forbidden_domain[b] ? 1 : ascii_lower(b);
    }
    t[0] = 1;
    return t;
}();

enum class Ascii : std::uint8_t { done, forbidden, needs_icu };

// UTS #46 only lower-cases a pure ASCII domain without "xn--" labels: that case is done here.
Ascii ascii_to_ascii(std::string_view domain, std::string& out) {
    out.resize(domain.size());
    for (std::size_t i = 0; i < domain.size(); ++i) {
        const unsigned char m = ascii_domain_byte[static_cast<unsigned char>(domain[i])];
        if (m == 0) return Ascii::needs_icu;
        if (m == 1) return Ascii::forbidden;  // ASCII maps to itself, so it would stay in ICU's result
        out[i] = static_cast<char>(m);
    }
    for (auto at = out.find("xn--"); at != std::string::npos; at = out.find("xn--", at + 1)) {
        if (at == 0 || out[at - 1] == '.') return Ascii::needs_icu;
    }
    return Ascii::done;
}

std::optional<std::string> icu_to_ascii(std::string_view domain) {
    const UIDNA* idna = uts46();
    if (idna == nullptr || !is_valid_utf8(domain) || domain.size() > INT32_MAX / 4) return std::nullopt;
    std::string out(domain.size() + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UIDNAInfo info{};
        info.size = sizeof(UIDNAInfo);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                                      out.data(), static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.assign(static_cast<std::size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~ignored_idna_errors) != 0) return std::nullopt;
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
    std::optional<std::string> result(std::in_place);
    const Ascii ascii = ascii_to_ascii(domain, *result);
    if (ascii == Ascii::forbidden) return std::nullopt;
    if (ascii == Ascii::needs_icu) result = icu_to_ascii(domain);
    if (!result || result->empty()) return std::nullopt;
    for (const char ch : *result) {
        if (forbidden_domain[static_cast<unsigned char>(ch)]) return std::nullopt;
    }
    return result;
}

std::optional<Url::Host> parse_host(std::string_view input, bool opaque) {
    Url::Host host;
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return std::nullopt;
        if (!parse_ipv6(input.substr(1, input.size() - 2), host.ipv6)) return std::nullopt;
        host.kind = Url::HostKind::ipv6;
        return host;
    }
    if (opaque) {
        for (char ch : input) {
            if (forbidden_host(static_cast<unsigned char>(ch))) return std::nullopt;
        }
        host.kind = input.empty() ? Url::HostKind::empty : Url::HostKind::opaque;
        append_encoded(host.text, input, EncodeSet::c0_control);
        return host;
    }
    std::optional<std::string> ascii;
    if (input.find('%') == std::string_view::npos) {
        ascii = domain_to_ascii(input);
    } else {
        ascii = domain_to_ascii(percent_decode(input));
    }
    if (!ascii) return std::nullopt;
    if (ends_in_number(*ascii)) {
        const auto address = parse_ipv4(*ascii);
        if (!address) return std::nullopt;
        host.kind = Url::HostKind::ipv4;
        host.ipv4 = *address;
        return host;
    }
    host.kind = Url::HostKind::domain;
    host.text = std::move(*ascii);
    return host;
}

void append_host(std::string& out, const Url::Host& host) {
    switch (host.kind) {
    case Url::HostKind::ipv4:
        append_ipv4(out, host.ipv4);
        break;
    case Url::HostKind::ipv6:
        out += '[';
        append_ipv6(out, host.ipv6);
        out += ']';
        break;
    default:
        out += host.text;
        break;
    }
}

}  // namespace fw::url_detail
