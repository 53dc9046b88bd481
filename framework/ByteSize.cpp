// Parsing and printing of memory sizes with binary suffixes.
#include "framework/ByteSize.h"

#include <cctype>

// Reads digits, then an optional suffix as a power-of-two shift, and sets bytes only on success;
// FormatByteSize goes the other way, dividing by 1024 while nothing is lost.
bool ParseByteSize(std::string_view text, uint64_t& bytes) {
    size_t i = 0;
    uint64_t value = 0;
    constexpr uint64_t kMax = uint64_t(1) << 62;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + uint64_t(text[i] - '0');
        if (value > kMax) return false;
        ++i;
    }
    if (i == 0) return false;
    int shift = 0;
    if (i < text.size()) {
        switch (std::toupper(static_cast<unsigned char>(text[i]))) {
        case 'K':
            shift = 10;
            break;
        case 'M':
            shift = 20;
            break;
        case 'G':
            shift = 30;
            break;
        case 'T':
            shift = 40;
            break;
        default:
            break;
        }
        if (shift) ++i;
        std::string_view rest = text.substr(i);
        // "iB" needs a unit letter before it: "4KiB" passes, "4iB" doesn't.
        if (!(rest.empty() || rest == "B" || rest == "b" ||
              (shift && (rest == "iB" || rest == "ib"))))
            return false;
    }
    // Comparing with the shifted-down limit keeps the shift below from overflowing. For "4G", 4 is
    // within 2^32 and gives 4294967296.
    if (value == 0 || value > (kMax >> shift)) return false;
    bytes = value << shift;
    return true;
}

std::string FormatByteSize(uint64_t bytes) {
    static constexpr const char* kSuffix[] = {"", "K", "M", "G", "T"};
    int unit = 0;
    // 1610612736 divides twice to 1536, giving "1536M". Zero would divide forever, so it stops at
    // once as "0".
    while (unit < 4 && bytes && bytes % 1024 == 0) {
        bytes /= 1024;
        ++unit;
    }
    return std::to_string(bytes) + kSuffix[unit];
}
