#include "printable.h"

#include <cstddef>

namespace {

void AppendEscape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xf];
}

// The length of the well-formed UTF-8 sequence at the start of text (0 when
// there is none), and its code point.
std::size_t Utf8Sequence(std::string_view text, char32_t& point) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length;
    char32_t least;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, least = 0x80, point = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, least = 0x800, point = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, least = 0x10000, point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3f);
    }
    const bool surrogate = point >= 0xd800 && point <= 0xdfff;
    if (point < least || point > 0x10ffff || surrogate) return 0;
    return length;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        if (byte < 0x20 || byte == 0x7f) {
            AppendEscape(out, byte);
        } else if (byte < 0x80) {
            out += text[0];
        } else {
            char32_t point = 0;
            length = Utf8Sequence(text, point);
            if (length == 0 || point < 0xa0) {
                // A C1 control shows each of its bytes escaped.
                length = length == 0 ? 1 : length;
                for (std::size_t i = 0; i < length; ++i)
                    AppendEscape(out, static_cast<unsigned char>(text[i]));
            } else {
                out.append(text.substr(0, length));
            }
        }
        text.remove_prefix(length);
    }
    return out;
}
