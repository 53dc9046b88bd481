// Helpers for the scene-model tests.
#include "ModelTestUtil.h"

#include <cstdio>
#include <cstring>

namespace modeltest {

// Turns values into bytes or text for the tests: doubles into little-endian bytes, byte vectors
// into hex rows and vectors into readable failure output.
void Dbl(Bytes& b, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        b.push_back(uint8_t(bits >> (8 * i)));
}

std::string Hex(const Bytes& bytes) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        s += buf;
        // Index 31 ends the first row, so rows hold 32 bytes.
        s += (i % 32 == 31) ? '\n' : ' ';
    }
    return s;
}

} // namespace modeltest

void PrintTo(const CVector& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
