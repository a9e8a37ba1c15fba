// StrToInt on any text: an accepted text gives the value its digits mean; a
// rejected one throws EConvertError naming the text exactly as given.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "errors.h"
#include "finding.h"
#include "strtonum.h"

namespace {

// The value worked out apart from the code under test: the digits read into
// 64 bits, the range decided afterwards.
std::optional<std::int32_t> Meaning(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    int base = 10;
    bool negative = false;
    if (s.starts_with("0x") || s.starts_with("0X")) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
        base = 16;
        s.remove_prefix(1);
    } else if (s.starts_with('+') || s.starts_with('-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;

    std::uint64_t digits = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), digits, base);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;

    if (base == 16) {
        if (digits > 0xFFFFFFFFu) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(digits));
    }
    if (negative) {
        if (digits > 2147483648u) return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(digits));
    }
    if (digits > 2147483647u) return std::nullopt;
    return static_cast<std::int32_t>(digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> meaning = Meaning(text);
    try {
        const std::int32_t value = platform::StrToInt(text);
        if (!meaning) Finding(Quoted(text) + " accepted as " + std::to_string(value));
        if (value != *meaning) {
            Finding(Quoted(text) + " gave " + std::to_string(value) + ", not " +
                    std::to_string(*meaning));
        }
    } catch (const platform::EConvertError& e) {
        if (meaning) Finding(Quoted(text) + " rejected, but means " + std::to_string(*meaning));
        if (e.Message() != "'" + text + "' is not a valid integer value") {
            Finding(Quoted(text) + " rejected with " + Quoted(e.Message()));
        }
    }
    return 0;
}
