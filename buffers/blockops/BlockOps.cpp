// The memory-block operations, walked page by page over the sub-levels' paged memory.
#include "buffers/blockops/BlockOps.h"

#include "buffers/formats/FuseBits.h"

#include "common/GlobalMemBlock.h"
#include "programmer/Buffer.h"
#include "programmer/SubLevel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Reads, writes and transforms ranges of a BlockSpace, whose memory comes in separate pages. The
// public functions take unit addresses with an inclusive end and turn them into 64-bit byte
// offsets; WalkBytes and WalkPair then cut the range at page ends and hand raw pointers to the
// inner loops. Bit spaces go another way: ReadBlockUnits spreads them to one byte per bit and
// WriteBlockUnits packs them again. BlockTransform uses wide loops when both sides have the same
// byte-based unit, and TransformUnits otherwise. Code that writes calls NoteWritten on the memory
// before touching its bytes.
constexpr uint64_t kPage = GlobalMemBlock::kPageSize;
// Used as a mask, which works only while the page size is a power of two; At also shifts by 16, so
// the size has to stay 65536.
constexpr uint64_t kInPage = kPage - 1;
// Bytes per piece of the unit-by-unit paths: a multiple of every unit size.
constexpr uint32_t kPiece = 16384;

// Offset 0x12345 is place 0x2345 of page 1. The result is null where the page has no data, so
// callers must test it, and it is good only up to the end of that page.
uint8_t* At(const GlobalMemBlock& memory, uint64_t offset)
{
    uint8_t* page = memory.PageData(static_cast<uint32_t>(offset >> 16));
    return page ? page + (offset & kInPage) : nullptr;
}

uint64_t ByteOf(const BlockSpace& space, uint32_t address)
{
    // Widened before the multiplication: address 0x80000000 in 4-byte units would wrap to 0 in 32
    // bits.
    return static_cast<uint64_t>(address) * space.unitSize;
}

// Hands f(bytes, n) each in-page piece of count bytes from offset; stops at a missing page.
template <class F>
void WalkBytes(const GlobalMemBlock& memory, uint64_t offset, uint64_t count, F f)
{
    while (count > 0) {
        uint8_t* p = At(memory, offset);
        if (!p)
            return;
        // Offset 0xFFF0 with count 0x30 gives a piece of 0x10 bytes up to the page end, then one
        // of 0x20 from the next page.
        uint64_t n = std::min(count, kPage - (offset & kInPage));
        f(p, static_cast<uint32_t>(n));
        offset += n;
        count -= n;
    }
}

// Hands f(source, dest, n) the pieces of two ranges of equal length that lie within one page on
// both sides; from the end backwards when asked (a move to a higher overlapping place).
template <class F>
void WalkPair(const GlobalMemBlock& a, uint64_t aOff, const GlobalMemBlock& b, uint64_t bOff, uint64_t count,
              bool backward, F f)
{
    while (count > 0) {
        uint64_t n;
        uint64_t at, bt;
        if (backward) {
            uint64_t aEnd = aOff + count, bEnd = bOff + count;
            // An end that falls exactly on a page boundary has a whole page before it, not zero
            // bytes; without this case n would be 0 and the loop would not finish. With aOff
            // 0xFFF0, bOff 0x10010 and count 0x20, the ends are 0x10010 and 0x10030, the rooms
            // 0x10 and 0x30, so the first piece is the last 0x10 bytes.
            uint64_t aRoom = (aEnd & kInPage) ? (aEnd & kInPage) : kPage;
            uint64_t bRoom = (bEnd & kInPage) ? (bEnd & kInPage) : kPage;
            n = std::min({count, aRoom, bRoom});
            at = aEnd - n;
            bt = bEnd - n;
        } else {
            n = std::min({count, kPage - (aOff & kInPage), kPage - (bOff & kInPage)});
            at = aOff;
            bt = bOff;
        }
        uint8_t* pa = At(a, at);
        uint8_t* pb = At(b, bt);
        if (!pa || !pb)
            return;
        f(pa, pb, static_cast<uint32_t>(n));
        // Going backwards the offsets stay put: the shrinking count alone pulls both ends down.
        if (!backward) {
            aOff += n;
            bOff += n;
        }
        count -= n;
    }
}

// Starts at the highest byte so that p[0] ends up lowest: bytes 34 12 give 0x1234. The size may be
// at most 4, or the first bytes read are shifted out.
uint32_t LoadLE(const uint8_t* p, uint32_t size)
{
    uint32_t v = 0;
    for (uint32_t i = size; i-- > 0;)
        v = (v << 8) | p[i];
    return v;
}

// Bits of v above size bytes are dropped, which is how results of Apply are cut to the unit.
void StoreLE(uint8_t* p, uint32_t size, uint32_t v)
{
    for (uint32_t i = 0; i < size; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

uint32_t Apply(BlockOp op, uint32_t operand, uint32_t v)
{
    switch (op) {
    case BlockOp::Copy: return v;
    case BlockOp::Invert: return ~v;
    case BlockOp::And: return v & operand;
    case BlockOp::Or: return v | operand;
    case BlockOp::Xor: return v ^ operand;
    }
    return v;
}

// op over n bytes of units of one size, forward; operand8 is the operand's unit bytes repeated
// over eight bytes (every unit size divides eight, and pieces start on unit boundaries).
void ApplyBytes(BlockOp op, uint64_t operand8, const uint8_t* src, uint8_t* dst, uint32_t n)
{
    // memmove, because the pieces of a copy inside one memory may overlap in either direction.
    if (op == BlockOp::Copy) {
        std::memmove(dst, src, n);
        return;
    }
    // One loop per operation: a switch inside the loop keeps the compiler from vectorising it.
    auto words = [&](auto f) {
        // Each word is loaded whole before it is stored, so this may work in place or with dst
        // below src. With dst above src inside the range it would read bytes already changed;
        // BlockTransform passes a separate buffer for that. Returns how many bytes are done, which
        // is where the tail loop goes on.
        uint32_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, src + i, 8);
            w = f(w);
            std::memcpy(dst + i, &w, 8);
        }
        return i;
    };
    uint32_t i = 0;
    switch (op) {
    case BlockOp::Invert: i = words([](uint64_t w) { return ~w; }); break;
    case BlockOp::And: i = words([operand8](uint64_t w) { return w & operand8; }); break;
    case BlockOp::Or: i = words([operand8](uint64_t w) { return w | operand8; }); break;
    case BlockOp::Xor: i = words([operand8](uint64_t w) { return w ^ operand8; }); break;
    case BlockOp::Copy: break;
    }
    for (; i < n; ++i) {
        // The words stop at a multiple of 8, so i % 8 picks the operand byte that belongs to this
        // place in the pattern.
        auto o = static_cast<uint8_t>(operand8 >> (8 * (i % 8)));
        dst[i] = static_cast<uint8_t>(Apply(op, o, src[i]));
    }
}

// From this size on the results bypass the cache: writing hundreds of megabytes through it would
// read every line of the destination before writing it.
constexpr uint64_t kStreamFrom = 4u << 20;

// The operand pattern as seen from a piece that starts shift bytes later.
uint64_t RotateOperand(uint64_t operand8, uint32_t shift)
{
    // For the 16-bit operand 0x1234 the pattern is 0x1234123412341234; one byte later it reads
    // 0x3412341234123412. Shift 0 is kept apart because a 64-bit shift by 64 is undefined.
    shift %= 8;
    return shift ? (operand8 >> (8 * shift)) | (operand8 << (64 - 8 * shift)) : operand8;
}

// As ApplyBytes for pieces that do not overlap, with streaming stores where the CPU has them.
void StreamBytes(BlockOp op, uint64_t operand8, const uint8_t* src, uint8_t* dst, uint32_t n)
{
#if defined(__SSE2__)
    // Streaming stores fault on a destination that is not 16-byte aligned, so the bytes up to the
    // next boundary go through ApplyBytes. An address ending in 5 gives a head of 11; the outer
    // remainder turns 16 into 0 for one already aligned.
    const uint32_t head = std::min<uint32_t>(n, static_cast<uint32_t>((16 - reinterpret_cast<uintptr_t>(dst) % 16) % 16));
    ApplyBytes(op, operand8, src, dst, head);
    // The blocks start head bytes into the pattern, so the operand is turned by that much. A step
    // of 16 is two full patterns, so one operand serves every block.
    const uint64_t rotated = RotateOperand(operand8, head);
    const __m128i operand = _mm_set1_epi64x(static_cast<long long>(rotated));
    const __m128i ones = _mm_set1_epi32(-1);
    auto blocks = [&](auto f) {
        uint32_t i = head;
        for (; i + 16 <= n; i += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                             f(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))));
        return i;
    };
    uint32_t i = head;
    switch (op) {
    case BlockOp::Copy: i = blocks([](__m128i v) { return v; }); break;
    case BlockOp::Invert: i = blocks([&](__m128i v) { return _mm_xor_si128(v, ones); }); break;
    case BlockOp::And: i = blocks([&](__m128i v) { return _mm_and_si128(v, operand); }); break;
    case BlockOp::Or: i = blocks([&](__m128i v) { return _mm_or_si128(v, operand); }); break;
    case BlockOp::Xor: i = blocks([&](__m128i v) { return _mm_xor_si128(v, operand); }); break;
    }
    // The last 0 to 15 bytes, with the pattern turned to where they start. ApplyBytes counts its
    // own i from 0, so the unturned operand would be out of phase here.
    ApplyBytes(op, RotateOperand(operand8, i), src + i, dst + i, n - i);
#else
    ApplyBytes(op, operand8, src, dst, n);
#endif
}

// Both ranges are half open and n bytes long, so ranges that merely touch do not overlap.
bool Overlap(uint64_t a, uint64_t b, uint64_t n)
{
    return a < b + n && b < a + n;
}

// The unit-by-unit path: mixed unit sizes and bit spaces. The source bytes (a byte per bit) are
// laid into destination units in order.
void TransformUnits(BlockOp op, uint32_t operand, const BlockSpace& src, uint32_t start, uint32_t end,
                    const BlockSpace& dst, uint32_t destStart)
{
    const uint64_t units = static_cast<uint64_t>(end) - start + 1;
    const uint64_t bytes = units * src.unitSize;
    const uint32_t du = dst.unitSize;
    // The source as it was before the operation, where it shares memory with the destination.
    std::vector<uint8_t> before;
    if (src.memory == dst.memory) {
        // The two sides may advance at different rates, so neither walking direction would keep
        // unread source bytes intact. The copy is made for any shared memory, overlapping or not,
        // and costs one byte per bit for a bit source.
        before.resize(bytes);
        for (uint64_t done = 0; done < bytes; done += kPiece) {
            uint64_t n = std::min<uint64_t>(kPiece, bytes - done);
            ReadBlockUnits(src, static_cast<uint32_t>(start + done / src.unitSize),
                           static_cast<uint32_t>(n / src.unitSize), before.data() + done);
        }
    }
    std::vector<uint8_t> piece(kPiece);
    uint64_t destAddress = destStart;
    for (uint64_t done = 0; done < bytes; done += kPiece) {
        const uint64_t n = std::min<uint64_t>(kPiece, bytes - done);
        if (!before.empty())
            std::memcpy(piece.data(), before.data() + done, n);
        else
            ReadBlockUnits(src, static_cast<uint32_t>(start + done / src.unitSize),
                           static_cast<uint32_t>(n / src.unitSize), piece.data());
        // Only what the block holds: a last partial unit has its missing bytes 0.
        const uint64_t destUnits = (n + du - 1) / du;
        // Three source bytes going into 16-bit units make two units, with byte 3 cleared;
        // otherwise it would keep data of the previous piece. Rounding up stays inside the buffer
        // because kPiece is a multiple of du.
        std::fill(piece.begin() + static_cast<ptrdiff_t>(n), piece.begin() + static_cast<ptrdiff_t>(destUnits * du), 0);
        for (uint64_t u = 0; u < destUnits; ++u) {
            uint8_t* p = piece.data() + u * du;
            uint32_t v = LoadLE(p, du);
            // For a bit destination the ~v of Apply would not do: ~1 has the low byte 0xFE, which
            // still counts as set. Invert is therefore replaced below by a test of v itself.
            uint32_t r = Apply(op, operand, v);
            // A bit takes the byte written for it: an operand's bits above its low byte leave it alone.
            if (dst.bits)
                r = op == BlockOp::Invert ? (v == 0) : ((r & 0xFF) != 0);
            StoreLE(p, du, r);
        }
        WriteBlockUnits(dst, static_cast<uint32_t>(destAddress), static_cast<uint32_t>(destUnits), piece.data());
        // Only the last piece can end in a partial unit, so successive pieces join without a gap.
        destAddress += destUnits;
    }
}

} // namespace

// The space only borrows the memory of the level, so it must not be used once the level has
// released it. A level without memory or of size 0 gives a null memory, on which the operations
// below do nothing.
BlockSpace SpaceOfSubLevel(const SubLevel& level)
{
    BlockSpace space;
    const uint32_t unit = level.unit;
    space.bits = unit == UnitBit;
    space.unitSize = UnitBytes(unit);
    space.memory = level.memory.get();
    if (!space.memory || level.size == 0) {
        space.memory = nullptr;
        return space;
    }
    // The last address is inclusive. A size of 0x100 bytes gives 0x7FF for bits and 0x7F for
    // 16-bit units. The bit count is formed in 64 bits, as 0x20000000 bytes already hold 2^32
    // bits.
    space.lastAddress = space.bits ? static_cast<uint32_t>(static_cast<uint64_t>(level.size) * 8 - 1)
                                   : level.size / space.unitSize - 1;
    return space;
}

// Empty only for an unknown id; a level without memory still yields a space, with null memory.
std::optional<BlockSpace> SpaceOfId(uint16_t id)
{
    SubLevel* level = FindSubLevel(id);
    if (!level)
        return std::nullopt;
    return SpaceOfSubLevel(*level);
}

// dst needs count * unitSize bytes, and one byte per bit for a bit space. Where a page is missing,
// bits read as 0, but for other units the walk stops and the rest of dst keeps what it held.
void ReadBlockUnits(const BlockSpace& space, uint32_t address, uint32_t count, uint8_t* dst)
{
    if (!space.memory || count == 0)
        return;
    if (space.bits) {
        for (uint32_t i = 0; i < count; ++i) {
            // Bits are numbered from the lowest of each byte: address 0x0B is bit 3 of byte 1.
            uint64_t bit = static_cast<uint64_t>(address) + i;
            const uint8_t* p = At(*space.memory, bit >> 3);
            dst[i] = p ? (*p >> (bit & 7)) & 1 : 0;
        }
        return;
    }
    WalkBytes(*space.memory, ByteOf(space, address), static_cast<uint64_t>(count) * space.unitSize,
              [&](uint8_t* p, uint32_t n) {
                  std::memcpy(dst, p, n);
                  dst += n;
              });
}

// The reverse of ReadBlockUnits, with the same layout of src. For bits, a nonzero byte sets the
// bit and the neighbours in its byte are kept; bits on a missing page are skipped, while other
// units end at the first missing page.
void WriteBlockUnits(const BlockSpace& space, uint32_t address, uint32_t count, const uint8_t* src)
{
    if (!space.memory || count == 0)
        return;
    space.memory->NoteWritten();
    if (space.bits) {
        for (uint32_t i = 0; i < count; ++i) {
            uint64_t bit = static_cast<uint64_t>(address) + i;
            if (uint8_t* p = At(*space.memory, bit >> 3)) {
                auto mask = static_cast<uint8_t>(1u << (bit & 7));
                *p = src[i] ? (*p | mask) : (*p & ~mask);
            }
        }
        return;
    }
    WalkBytes(*space.memory, ByteOf(space, address), static_cast<uint64_t>(count) * space.unitSize,
              [&](uint8_t* p, uint32_t n) {
                  std::memcpy(p, src, n);
                  src += n;
              });
}

uint32_t ReadBlockUnit(const BlockSpace& space, uint32_t address)
{
    // Cleared first, so a unit on a missing page reads as 0.
    uint8_t bytes[4] = {};
    ReadBlockUnits(space, address, 1, bytes);
    return LoadLE(bytes, space.unitSize);
}

// The values repeat from start on, and the last repetition may be cut off by the end. Values wider
// than the unit lose their upper bytes; in a bit space the low byte decides, so 0x100 writes 0.
void BlockFill(const BlockSpace& space, uint32_t start, uint32_t end, std::span<const uint32_t> values)
{
    if (!space.memory || values.empty() || start > end)
        return;
    const uint32_t s = space.unitSize;
    if (space.bits) {
        std::vector<uint8_t> bits(kPiece);
        const uint64_t total = static_cast<uint64_t>(end) - start + 1;
        for (uint64_t done = 0; done < total; done += kPiece) {
            // The index uses done + i, not i, so the pattern goes on across pieces whose length is
            // no multiple of the list.
            uint64_t n = std::min<uint64_t>(kPiece, total - done);
            for (uint64_t i = 0; i < n; ++i)
                bits[i] = (values[(done + i) % values.size()] & 0xFF) != 0;
            WriteBlockUnits(space, static_cast<uint32_t>(start + done), static_cast<uint32_t>(n), bits.data());
        }
        return;
    }
    // One period of the pattern, then enough periods to copy any page piece from any phase.
    const uint64_t period = values.size() * s;
    // The phase is below one period and a piece is at most one page, so phase + n stays within
    // this buffer. Three 16-bit values make a period of 6 and a buffer of 65542 bytes.
    std::vector<uint8_t> run(kPage + period);
    for (uint64_t i = 0; i < run.size(); i += s)
        StoreLE(run.data() + i, static_cast<uint32_t>(std::min<uint64_t>(s, run.size() - i)),
                values[(i / s) % values.size()]);
    space.memory->NoteWritten();
    uint64_t phase = 0;
    WalkBytes(*space.memory, ByteOf(space, start), (static_cast<uint64_t>(end) - start + 1) * s,
              [&](uint8_t* p, uint32_t n) {
                  std::memcpy(p, run.data() + phase, n);
                  // Carries the place in the pattern to the next page: with a period of 6, a first
                  // piece of 16 bytes leaves phase 4, the start of the third value.
                  phase = (phase + n) % period;
              });
}

// Returns the lowest address in the range where the whole list matches, or nothing. A match must
// end at or before the end, so a list longer than the range is refused at once; this also keeps
// the differences below from going negative.
std::optional<uint32_t> BlockSearch(const BlockSpace& space, uint32_t from, uint32_t end,
                                    std::span<const uint32_t> values)
{
    const uint64_t m = values.size();
    if (!space.memory || m == 0 || from > end || m > static_cast<uint64_t>(end) - from + 1)
        return std::nullopt;
    const uint32_t s = space.unitSize;
    if (space.bits) {
        std::vector<uint8_t> unit(m);
        for (uint64_t p = from; p + m - 1 <= end; ++p) {
            // Each bit comes back as 0 or 1, so a list value above 1 cannot match in a bit space.
            ReadBlockUnits(space, static_cast<uint32_t>(p), static_cast<uint32_t>(m), unit.data());
            bool hit = true;
            for (uint64_t i = 0; i < m && hit; ++i)
                hit = unit[i] == values[i];
            if (hit)
                return static_cast<uint32_t>(p);
        }
        return std::nullopt;
    }
    // The values as the bytes they must match; a value wider than the unit never matches.
    std::vector<uint8_t> pattern(m * s);
    for (uint64_t i = 0; i < m; ++i) {
        // In a byte space the value 0x123 ends the search here, since StoreLE would cut it to 0x23
        // and find false hits. The test for s < 4 avoids a 32-bit shift by 32, which is undefined.
        if (s < 4 && (values[i] >> (8 * s)) != 0)
            return std::nullopt;
        StoreLE(pattern.data() + i * s, s, values[i]);
    }
    const uint64_t length = pattern.size();
    const uint64_t first = ByteOf(space, from);
    const uint64_t stop = ByteOf(space, end) + s; // one past the range
    const uint8_t lead = pattern[0];
    // Candidates that start in [at, at + n) of one page and end within it; hits only on unit
    // boundaries.
    auto inPage = [&](const uint8_t* base, uint64_t at, uint64_t n) -> std::optional<uint64_t> {
        const uint8_t* p = base;
        const uint8_t* limit = base + n;
        while (p < limit) {
            // memchr skips to the next place with the first pattern byte, and only there are
            // alignment and the full pattern tested. The search then moves on by one byte, not by
            // a unit, so p need not be on a unit boundary.
            const void* q = std::memchr(p, lead, static_cast<size_t>(limit - p));
            if (!q)
                return std::nullopt;
            p = static_cast<const uint8_t*>(q);
            uint64_t offset = at + static_cast<uint64_t>(p - base);
            if ((offset - first) % s == 0 && std::memcmp(p, pattern.data(), length) == 0)
                return offset;
            ++p;
        }
        return std::nullopt;
    };
    std::vector<uint8_t> seam;
    uint64_t offset = first;
    // Each round covers the starts within one page: first those whose pattern ends inside it, then
    // those that run over its end. That order makes the first hit the lowest one.
    while (offset + length <= stop) {
        const uint64_t pageEnd = (offset | kInPage) + 1;
        const uint8_t* base = At(*space.memory, offset);
        if (!base)
            return std::nullopt;
        // Starts whose pattern ends inside this page.
        const uint64_t inside = std::min(pageEnd, stop);
        // The last argument is the number of possible starts. A whole page and a pattern of 4
        // bytes give 0xFFFD of them, 0 to 0xFFFC.
        if (offset + length <= inside)
            if (auto hit = inPage(base, offset, inside - length + 1 - offset))
                return static_cast<uint32_t>(*hit / s);
        // Starts whose pattern runs over the page's end: read across the seam.
        if (pageEnd < stop) {
            // The seam holds length - 1 bytes on each side of the boundary: for 4 bytes at page
            // end 0x10000 it runs from 0xFFFD to 0x10003 and covers the starts 0xFFFD to 0xFFFF.
            // The lower limit is offset, so a pattern longer than a page starts no earlier than
            // the range, and WalkBytes collects it over several pages.
            const uint64_t seamStart = std::max(offset, pageEnd >= length - 1 ? pageEnd - (length - 1) : 0);
            const uint64_t seamEnd = std::min(stop, pageEnd + length - 1);
            if (seamEnd > seamStart && seamEnd - seamStart >= length) {
                seam.resize(seamEnd - seamStart);
                uint8_t* out = seam.data();
                WalkBytes(*space.memory, seamStart, seam.size(), [&](uint8_t* p, uint32_t n) {
                    std::memcpy(out, p, n);
                    out += n;
                });
                // Starts at or beyond pageEnd are left to the next round.
                for (uint64_t k = 0; k + length <= seam.size() && seamStart + k < pageEnd; ++k)
                    if ((seamStart + k - first) % s == 0 && std::memcmp(seam.data() + k, pattern.data(), length) == 0)
                        return static_cast<uint32_t>((seamStart + k) / s);
            }
        }
        offset = pageEnd;
    }
    return std::nullopt;
}

// Gives the first unit that differs, with both addresses and values, or nothing when the ranges
// agree. The units are paired by index, not by byte offset.
std::optional<BlockMismatch> BlockCompare(const BlockSpace& source, uint32_t from, uint32_t end,
                                          const BlockSpace& dest, uint32_t destFrom)
{
    if (!source.memory || !dest.memory || from > end)
        return std::nullopt;
    const uint64_t units = static_cast<uint64_t>(end) - from + 1;
    auto mismatchAt = [&](uint64_t i) -> std::optional<BlockMismatch> {
        BlockMismatch m;
        m.sourceAddress = static_cast<uint32_t>(from + i);
        m.destAddress = static_cast<uint32_t>(destFrom + i);
        // Both units are read again in full, since the fast path knows only the byte that differs.
        m.sourceValue = ReadBlockUnit(source, m.sourceAddress);
        m.destValue = ReadBlockUnit(dest, m.destAddress);
        if (m.sourceValue == m.destValue)
            return std::nullopt;
        return m;
    };
    if (!source.bits && !dest.bits && source.unitSize == dest.unitSize) {
        const uint32_t s = source.unitSize;
        std::optional<uint64_t> firstByte;
        uint64_t done = 0;
        WalkPair(*source.memory, ByteOf(source, from), *dest.memory, ByteOf(dest, destFrom), units * s, false,
                 [&](uint8_t* a, uint8_t* b, uint32_t n) {
                     // WalkPair cannot be stopped from here, so after the first difference later
                     // pieces are passed over without a compare. The inner loop needs no limit
                     // because memcmp has shown that a difference exists within n.
                     if (!firstByte && std::memcmp(a, b, n) != 0) {
                         uint32_t i = 0;
                         while (a[i] == b[i])
                             ++i;
                         firstByte = done + i;
                     }
                     done += n;
                 });
        if (!firstByte)
            return std::nullopt;
        // The division goes back to the unit that holds the byte: byte 5 in 4-byte units is unit
        // 1.
        return mismatchAt(*firstByte / s);
    }
    std::vector<uint8_t> a(kPiece), b(kPiece);
    // A quarter of kPiece in units, so that units of 4 bytes still fit the buffers. Values are
    // compared as numbers, so byte 0x12 equals the 16-bit unit 0x0012.
    for (uint64_t done = 0; done < units; done += kPiece / 4) {
        uint64_t n = std::min<uint64_t>(kPiece / 4, units - done);
        ReadBlockUnits(source, static_cast<uint32_t>(from + done), static_cast<uint32_t>(n), a.data());
        ReadBlockUnits(dest, static_cast<uint32_t>(destFrom + done), static_cast<uint32_t>(n), b.data());
        for (uint64_t i = 0; i < n; ++i)
            if (LoadLE(a.data() + i * source.unitSize, source.unitSize) !=
                LoadLE(b.data() + i * dest.unitSize, dest.unitSize))
                return mismatchAt(done + i);
    }
    return std::nullopt;
}

// Adds the units as numbers, modulo 2^32; for a bit space that is the count of set bits. The carry
// above 32 bits is dropped only at the end, which gives the same result as dropping it at each
// step.
uint32_t BlockChecksum(const BlockSpace& space, uint32_t start, uint32_t end)
{
    if (!space.memory || start > end)
        return 0;
    uint64_t sum = 0;
    if (space.bits) {
        std::vector<uint8_t> bits(kPiece);
        const uint64_t total = static_cast<uint64_t>(end) - start + 1;
        for (uint64_t done = 0; done < total; done += kPiece) {
            uint64_t n = std::min<uint64_t>(kPiece, total - done);
            ReadBlockUnits(space, static_cast<uint32_t>(start + done), static_cast<uint32_t>(n), bits.data());
            for (uint64_t i = 0; i < n; ++i)
                sum += bits[i];
        }
        return static_cast<uint32_t>(sum);
    }
    const uint32_t s = space.unitSize;
    WalkBytes(*space.memory, ByteOf(space, start), (static_cast<uint64_t>(end) - start + 1) * s,
              [&](uint8_t* p, uint32_t n) {
                  uint64_t part = 0;
                  uint32_t i = 0;
                  if (s == 1) {
                      part = ByteSum(p, n);
                  } else if (s == 2) {
                      // Four words of 16 bits into two 32-bit lanes; a page cannot overflow them.
                      constexpr uint64_t kLanes = 0x0000FFFF0000FFFFull;
                      // A page is 8192 words of 8 bytes, each adding two 16-bit values to a lane:
                      // at most 16384 * 0xFFFF = 0x3FFFC000. Lanes kept over several pages would
                      // lose this bound, so they start from 0 for each piece.
                      uint64_t lanes = 0;
                      for (; i + 8 <= n; i += 8) {
                          uint64_t w;
                          std::memcpy(&w, p + i, 8);
                          lanes += (w & kLanes) + ((w >> 16) & kLanes);
                      }
                      part += (lanes & 0xFFFFFFFF) + (lanes >> 32);
                      for (; i + 2 <= n; i += 2)
                          part += static_cast<uint32_t>(p[i] | (p[i + 1] << 8));
                  } else {
                      for (; i + 8 <= n; i += 8) {
                          uint64_t w;
                          std::memcpy(&w, p + i, 8);
                          // Splitting the word first keeps a carry of the low unit out of the high
                          // one.
                          part += (w & 0xFFFFFFFF) + (w >> 32);
                      }
                      for (; i + 4 <= n; i += 4) {
                          uint32_t w;
                          std::memcpy(&w, p + i, 4);
                          part += w;
                      }
                  }
                  sum += part;
              });
    return static_cast<uint32_t>(sum);
}

// Rounds up, as TransformUnits writes a partial last unit too: 3 bytes need two 16-bit units.
uint64_t DestUnitsFor(const BlockSpace& source, uint32_t start, uint32_t end, const BlockSpace& dest)
{
    if (start > end)
        return 0;
    const uint64_t bytes = (static_cast<uint64_t>(end) - start + 1) * source.unitSize;
    return (bytes + dest.unitSize - 1) / dest.unitSize;
}

// Writes op of each source unit to the destination from destStart on. The end of the destination
// is not checked here, so the caller has to make sure the result fits.
void BlockTransform(BlockOp op, uint32_t operand, const BlockSpace& source, uint32_t start, uint32_t end,
                    const BlockSpace& dest, uint32_t destStart)
{
    if (!source.memory || !dest.memory || start > end)
        return;
    if (source.bits || dest.bits || source.unitSize != dest.unitSize) {
        TransformUnits(op, operand, source, start, end, dest, destStart);
        return;
    }
    const uint32_t s = source.unitSize;
    uint64_t operand8 = 0;
    // Repeats the low s bytes of the operand: 0x1234 gives 0x1234123412341234 for 16-bit units and
    // 0x34 in each byte for 8-bit ones. Pieces start on unit boundaries, so the pattern is in
    // phase for each of them.
    for (uint32_t i = 0; i < 8; ++i)
        operand8 |= static_cast<uint64_t>((operand >> (8 * (i % s))) & 0xFF) << (8 * i);
    const uint64_t a = ByteOf(source, start);
    const uint64_t b = ByteOf(dest, destStart);
    const uint64_t n = (static_cast<uint64_t>(end) - start + 1) * s;
    // A move to a higher overlapping place runs from the end, so every source byte is read
    // before it is overwritten.
    const bool backward = source.memory == dest.memory && b > a && Overlap(a, b, n);
    dest.memory->NoteWritten();
    const bool stream = n >= kStreamFrom;
    std::vector<uint8_t> bounce;
    WalkPair(*source.memory, a, *dest.memory, b, n, backward, [&](uint8_t* from, uint8_t* to, uint32_t part) {
        // Tested for each piece, because a long overlapping move can still have single pieces that
        // lie apart and may be streamed.
        const bool apart = to >= from + part || from >= to + part;
        if (backward && op != BlockOp::Copy && !apart) {
            // Walking backwards orders the pieces, but inside a piece ApplyBytes runs forward and
            // would overwrite source bytes it has yet to read. Copy needs no buffer, as its
            // memmove handles the overlap.
            bounce.assign(from, from + part);
            ApplyBytes(op, operand8, bounce.data(), to, part);
        } else if (stream && apart) {
            StreamBytes(op, operand8, from, to, part);
        } else {
            ApplyBytes(op, operand8, from, to, part);
        }
    });
#if defined(__SSE2__)
    // Streamed stores are visible to every reader once fenced.
    if (stream)
        _mm_sfence();
#endif
}
