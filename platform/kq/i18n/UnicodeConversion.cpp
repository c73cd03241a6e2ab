/*
 * Converts text between UTF-16 and UTF-8 by way of whole code points. Each direction decodes one
 * code point at a time, puts U+FFFD in place of what it cannot decode, and hands the result to the
 * append function of the other encoding.
 */
#include "kq/i18n/UnicodeConversion.hpp"

namespace kq::i18n {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Splits the code point into groups of six bits behind a lead byte that tells the length: U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint)
{
    auto const byte = [&out](char32_t bits) { out.push_back(static_cast<char>(static_cast<unsigned char>(bits))); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
    } else {
        // The 20 bits left after subtracting 0x10000 are shared between two surrogates: U+1F600
        // leaves 0xF600, which gives D83D and DE00.
        char32_t const offset = codePoint - 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
}

// The sequence length announced by a lead byte and the range its first
// continuation byte must fall in; the narrowed ranges reject overlong forms,
// encoded surrogates and code points beyond U+10FFFF (Unicode table 3-7).
struct LeadByte {
    int length;          // 0: not a lead byte
    unsigned char secondMin;
    unsigned char secondMax;
    char32_t initialBits;
};

LeadByte classify(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF, lead & 0x1Fu};
    if (lead == 0xE0) return {3, 0xA0, 0xBF, lead & 0x0Fu};
    // This test must come before the E1 to EF range, which also contains ED; otherwise encoded
    // surrogates such as ED A0 80 would be accepted.
    if (lead == 0xED) return {3, 0x80, 0x9F, lead & 0x0Fu};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF, lead & 0x0Fu};
    if (lead == 0xF0) return {4, 0x90, 0xBF, lead & 0x07u};
    if (lead == 0xF4) return {4, 0x80, 0x8F, lead & 0x07u};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF, lead & 0x07u};
    // Continuation bytes 80 to BF, the overlong leads C0 and C1, and F5 to FF end up here.
    return {0, 0, 0, 0};
}

} // namespace

std::string ustring_to_utf8(std::u16string const& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t const unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // The increment consumes the low surrogate too, so the loop does not meet it again as
            // an unpaired one.
            char32_t const low = text[++i];
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, replacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string utf8_to_ustring(std::string_view text)
{
    std::u16string out;
    // The result has no more units than the input has bytes, since even a four-byte sequence gives
    // just two units.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto const lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        LeadByte const shape = classify(lead);
        ++i;
        if (shape.length == 0) {
            out.push_back(replacementCharacter);
            continue;
        }
        char32_t codePoint = shape.initialBits;
        int consumed = 1;
        for (; consumed < shape.length && i < text.size(); ++consumed, ++i) {
            auto const next = static_cast<unsigned char>(text[i]);
            unsigned char const min = consumed == 1 ? shape.secondMin : 0x80;
            unsigned char const max = consumed == 1 ? shape.secondMax : 0xBF;
            // The rejected byte is not consumed, so the outer loop reads it again as a possible
            // lead: E2 82 41 gives U+FFFD followed by "A".
            if (next < min || next > max) break;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        appendUtf16(out, consumed == shape.length ? codePoint : replacementCharacter);
    }
    return out;
}

} // namespace kq::i18n
