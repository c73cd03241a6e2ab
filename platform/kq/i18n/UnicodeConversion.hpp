#pragma once
// Conversions between the host's UTF-16 text ("ustring") and UTF-8.
// Neither direction fails on malformed input: whatever cannot be decoded
// becomes U+FFFD, so that error texts can always be shown.

#include <string>
#include <string_view>

namespace kq::i18n {

// UTF-16 to UTF-8; a surrogate pair becomes one four-byte sequence, an
// unpaired surrogate becomes U+FFFD.
std::string ustring_to_utf8(std::u16string const& text);

// UTF-8 to UTF-16; each maximal ill-formed subsequence (truncated, overlong,
// encoded surrogate, beyond U+10FFFF, stray continuation byte) becomes one U+FFFD.
std::u16string utf8_to_ustring(std::string_view text);

} // namespace kq::i18n
