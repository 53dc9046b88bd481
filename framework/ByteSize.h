// Memory sizes as people write them in settings and on command lines ("4G", "512M").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Reads a size: a whole number of bytes, or of K, M, G or T (1024-based, either case,
/// an optional trailing "B" or "iB"). False for anything else, for 0 and past 2^62.
bool ParseByteSize(std::string_view text, uint64_t& bytes);
/// The shortest exact form of a size: "4G", "1536M", "100" (bytes).
std::string FormatByteSize(uint64_t bytes);
