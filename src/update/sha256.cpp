#include "update/sha256.hpp"

#include <array>

#include <openssl/evp.h>

namespace talvex {

void Sha256::ContextFree::operator()(void* context) const { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context)); }

std::optional<Sha256> Sha256::make() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context == nullptr) return std::nullopt;
    Sha256 digest(context);
    if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) return std::nullopt;
    return digest;
}

void Sha256::update(std::span<const char> bytes) {
    if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_.get()), bytes.data(), bytes.size()) != 1) failed_ = true;
}

std::optional<std::string> Sha256::finish_hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (failed_ || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_.get()), digest.data(), &length) != 1) {
        return std::nullopt;
    }
    constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 0x0F]);
    }
    return text;
}

}  // namespace talvex
