// The host parser: IPv6 in brackets, opaque hosts of non-special URLs, and domains turned to
// ASCII with UTS #46 (non-transitional, CheckBidi and CheckJoiners on, no STD3 rules, no DNS
// length check), which may yield an IPv4 address.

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

constexpr bool forbidden_domain(unsigned char c) {
    return forbidden_host(c) || c < 0x20 || c == '%' || c == 0x7F;
}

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

// True when UTS #46 would only lower-case `domain`: pure ASCII and no label starting "xn--".
bool ascii_fast_path(std::string_view domain) {
    bool label_start = true;
    for (std::size_t i = 0; i < domain.size(); ++i) {
        const auto c = static_cast<unsigned char>(domain[i]);
        if (c >= 0x80) return false;
        if (label_start && (c == 'x' || c == 'X') && i + 3 < domain.size() &&
            ascii_lower(static_cast<unsigned char>(domain[i + 1])) == 'n' && domain[i + 2] == '-' &&
            domain[i + 3] == '-') {
            return false;
        }
        label_start = c == '.';
    }
    return true;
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
    std::optional<std::string> result;
    if (ascii_fast_path(domain)) {
        result.emplace(domain);
        for (char& ch : *result) ch = static_cast<char>(ascii_lower(static_cast<unsigned char>(ch)));
    } else {
        result = icu_to_ascii(domain);
    }
    if (!result || result->empty()) return std::nullopt;
    for (char ch : *result) {
        if (forbidden_domain(static_cast<unsigned char>(ch))) return std::nullopt;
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
