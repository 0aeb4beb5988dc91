#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace board {

// Base64 in either alphabet (standard or URL-safe), padding optional; nothing when the text holds
// anything else.
std::optional<std::string> decodeBase64(std::string_view text);
// URL-safe, unpadded: the form run links and the board's clients use.
std::string encodeBase64Url(std::string_view bytes);

}  // namespace board
