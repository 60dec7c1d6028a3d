#pragma once

#include <string>
#include <string_view>

namespace zel {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; a byte that does not begin a well-formed sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

}  // namespace zel
