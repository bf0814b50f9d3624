#pragma once
// Base64 (RFC 4648) without padding, in either alphabet: the standard one, which the
// browser's atob reads, and the URL-safe one, for links.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace patedit {

inline constexpr std::string_view kBase64Standard =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view kBase64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string base64(const std::vector<uint8_t>& bytes, std::string_view alphabet);

// Appends the bytes `text` holds to `bytes`; false at a character not of `alphabet`.
bool fromBase64(std::string_view text, std::string_view alphabet, std::vector<uint8_t>& bytes);

}  // namespace patedit
