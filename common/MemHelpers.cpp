// Pattern fill, byte reversal, negation and the backward move.
#include "common/MemHelpers.h"

#include <cstring>

void FillPattern(void* dst, const void* pattern, uint16_t total, uint16_t unit)
{
    if (!dst || !pattern || unit == 0)
        return;
    unsigned count = total / unit;
    auto* out = static_cast<unsigned char*>(dst);
    // memcpy of one unit per copy: the destination need not be aligned for 2- or 4-byte units.
    for (unsigned i = 0; i < count; ++i, out += unit)
        std::memcpy(out, pattern, unit);
}

void ReverseByteOrder(void* data, uint16_t count, uint8_t enable)
{
    if (!enable || !data)
        return;
    auto* p = static_cast<unsigned char*>(data);
    for (unsigned lo = 0, hi = count; lo + 1 < hi; ++lo, --hi) {
        unsigned char t = p[lo];
        p[lo] = p[hi - 1];
        p[hi - 1] = t;
    }
}

void NegateValue(void* value, uint8_t size)
{
    if (!value)
        return;
    if (size == 1) {
        auto* b = static_cast<uint8_t*>(value);
        *b = static_cast<uint8_t>(0u - *b);
    } else if (size == 2) {
        uint16_t w;
        std::memcpy(&w, value, 2);
        w = static_cast<uint16_t>(0u - w);
        std::memcpy(value, &w, 2);
    } else {
        uint32_t d;
        std::memcpy(&d, value, 4);
        d = 0u - d;
        std::memcpy(value, &d, 4);
    }
}

uint16_t IsIdentChar(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '?' ||
                   c == '@' || c >= 0xC0
               ? 1
               : 0;
}

void FloatToDouble(float value, double* dst)
{
    if (dst)
        *dst = value;
}

void MemMoveBack(void* dst, const void* src, uint32_t count, uint32_t unit)
{
    if (!dst || !src || count == 0)
        return;
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    uint32_t i = count;
    if (unit > 1) {
        if (i & 1) {
            --i;
            d[i] = s[i];
        }
        // Each word is read whole before it is written, so an overlap of one byte stays right.
        while (i >= 2) {
            i -= 2;
            uint16_t w;
            std::memcpy(&w, s + i, 2);
            std::memcpy(d + i, &w, 2);
        }
        return;
    }
    while (i > 0) {
        --i;
        d[i] = s[i];
    }
}
