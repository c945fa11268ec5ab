// Paged memory: page bookkeeping, the one locked page, and accesses that cross pages.
#include "common/GlobalMemBlock.h"

#include "common/Message.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Page index and in-page offset are the high and low 16 bits of an offset, so this shift must
// agree with kPageSize: offset 0x2A010 is byte 0xA010 of page 2.
constexpr uint32_t kPageShift = 16;
constexpr uint32_t kInPage = GlobalMemBlock::kPageSize - 1;

uint16_t g_lastId = 0;
uint32_t g_livePages = 0;
uint64_t g_writeSerial = 0;

// Pages go back through std::free in FreePage and in the destructor, so an allocator installed in
// place of this one must return memory that std::free accepts, kPageSize bytes of it.
void* DefaultAllocator()
{
    return std::calloc(1, GlobalMemBlock::kPageSize);
}

GlobalMemBlock::PageAllocator g_allocator = DefaultAllocator;

// Rounds up in 64 bits, because size plus 65,535 may not fit in 32. 65,536 bytes give 131,071 >>
// 16 = 1 page, 65,537 give 2, and 0 gives none.
uint32_t PagesFor(uint32_t size)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(size) + kInPage) >> kPageShift);
}

// From this size on, fills and copies bypass the cache: writing hundreds of megabytes through it
// would read every line before writing it and push everything else out.
constexpr uint64_t kStreamFrom = 4u << 20;

// Stores a repeating 8-byte pattern over a whole page.
void FillPattern(uint8_t* page, uint64_t pattern, bool stream)
{
#if defined(__SSE2__)
    // _mm_stream_si128 needs a 16-byte aligned address, so a page that is not aligned takes the
    // ordinary fill below.
    if (stream && reinterpret_cast<uintptr_t>(page) % 16 == 0) {
        __m128i v = _mm_set1_epi64x(static_cast<long long>(pattern));
        auto* out = reinterpret_cast<__m128i*>(page);
        for (uint32_t i = 0; i < GlobalMemBlock::kPageSize / 16; i += 4) {
            _mm_stream_si128(out + i, v);
            _mm_stream_si128(out + i + 1, v);
            _mm_stream_si128(out + i + 2, v);
            _mm_stream_si128(out + i + 3, v);
        }
        return;
    }
#endif
    (void)stream;
    auto* words = reinterpret_cast<uint64_t*>(page);
    std::fill_n(words, GlobalMemBlock::kPageSize / sizeof(uint64_t), pattern);
}

void Copy(uint8_t* dst, const uint8_t* src, uint32_t count, bool stream)
{
#if defined(__SSE2__)
    if (stream && count >= 256) {
        // Only the destination has to be aligned for streamed stores, so up to 15 bytes go through
        // memcpy first: a dst address ending in 5 gives (16 - 5) % 16 = 11. The 256-byte minimum
        // keeps head below count. The source is read with unaligned loads.
        uint32_t head = static_cast<uint32_t>((16 - reinterpret_cast<uintptr_t>(dst) % 16) % 16);
        std::memcpy(dst, src, head);
        dst += head;
        src += head;
        count -= head;
        auto* out = reinterpret_cast<__m128i*>(dst);
        const auto* in = reinterpret_cast<const __m128i*>(src);
        uint32_t blocks = count / 64;
        for (uint32_t i = 0; i < blocks; ++i, out += 4, in += 4) {
            __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1);
            __m128i c = _mm_loadu_si128(in + 2), d = _mm_loadu_si128(in + 3);
            _mm_stream_si128(out, a);
            _mm_stream_si128(out + 1, b);
            _mm_stream_si128(out + 2, c);
            _mm_stream_si128(out + 3, d);
        }
        // Fewer than 64 bytes remain after the last whole block.
        uint32_t done = blocks * 64;
        std::memcpy(dst + done, src + done, count - done);
        return;
    }
#endif
    (void)stream;
    std::memcpy(dst, src, count);
}

void StreamDone(bool stream)
{
#if defined(__SSE2__)
    // Streamed stores must be visible before anyone reads the memory.
    if (stream)
        _mm_sfence();
#endif
    (void)stream;
}

} // namespace

GlobalMemBlock::GlobalMemBlock(uint32_t size)
{
    uint32_t wanted = SetSize(size);
    handles_.reserve(wanted);
    id_ = ++g_lastId;
    writeSerial_ = ++g_writeSerial;
    for (uint32_t i = 0; i < wanted; ++i) {
        // On failure the block keeps the pages it got and pages_ drops to that number, while
        // lastOffset_ still describes the requested size. LockPage checks handles_, so offsets in
        // the gap are turned away there.
        if (!AllocPage()) {
            pages_ = i;
            DoMessage("m", 6496, size, static_cast<uint32_t>(static_cast<uint64_t>(i) << kPageShift));
            break;
        }
    }
}

GlobalMemBlock::~GlobalMemBlock()
{
    for (uint8_t* page : handles_) {
        std::free(page);
        --g_livePages;
    }
}

uint32_t GlobalMemBlock::SetSize(uint32_t size)
{
    if (PagesFor(size) > kMaxPages) {
        DoMessage("m", 6495, size);
        size = kPageSize;
    }
    pages_ = PagesFor(size);
    lastOffset_ = size - 1;
    return pages_;
}

// Makes the page that holds offset the addressable one. lockedPtr_ then points at the start of
// that page, not at offset, so callers add the in-page part themselves.
bool GlobalMemBlock::LockPage(uint32_t offset)
{
    uint32_t page = offset >> kPageShift;
    if (page == lockedPage_)
        return true;
    if (lockedPage_ != kNoPage) {
        UnlockPage(lockedPage_);
        lockedPage_ = kNoPage;
    }
    // Nothing stays addressable once the old page is let go, whatever happens below.
    lockedPtr_ = nullptr;
    if (page >= handles_.size()) {
        DoMessage("m", 6625, page << kPageShift, (pages_ << kPageShift) - 1);
        return false;
    }
    uint8_t* address = handles_[page];
    if (!address) {
        DoMessage("m", 6440);
        return false;
    }
    lockedPage_ = page;
    lockedPtr_ = address;
    return true;
}

bool GlobalMemBlock::UnlockPage(uint32_t)
{
    // Pages are ordinary memory here: they stay where they are, so unlocking cannot fail.
    return true;
}

bool GlobalMemBlock::AllocPage()
{
    auto* page = static_cast<uint8_t*>(g_allocator());
    if (!page)
        return false;
    handles_.push_back(page);
    ++g_livePages;
    return true;
}

// Erasing an entry moves later pages down one index, so a locked page behind it is renumbered:
// with page 5 locked, freeing page 2 makes it page 4. lockedPtr_ stays right, because only the
// pointer table shifts and not the page memory.
void GlobalMemBlock::FreePage(uint32_t index)
{
    if (index >= handles_.size())
        return;
    if (index == lockedPage_) {
        UnlockPage(index);
        lockedPage_ = kNoPage;
        lockedPtr_ = nullptr;
    } else if (lockedPage_ != kNoPage && index < lockedPage_) {
        --lockedPage_;
    }
    std::free(handles_[index]);
    --g_livePages;
    handles_.erase(handles_.begin() + index);
}

// Cuts the range at page borders. Offset 0xFFF0 with count 0x20 gives move 16 bytes at the end of
// page 0, then 16 at the start of page 1. Pieces moved before a failed lock stay moved, and the
// last page reached stays locked.
template <typename Move>
bool GlobalMemBlock::WalkPages(uint32_t offset, uint32_t count, Move move)
{
    bool stream = count >= kStreamFrom;
    uint32_t left = count;
    while (left > 0) {
        if (!LockPage(offset)) {
            // Pieces streamed before the failure need the fence as well.
            StreamDone(stream);
            return false;
        }
        uint32_t at = offset & kInPage;
        uint32_t part = std::min(left, kPageSize - at);
        move(lockedPtr_ + at, part, stream);
        offset += part;
        left -= part;
    }
    StreamDone(stream);
    return true;
}

uint32_t GlobalMemBlock::Read(void* dst, uint32_t count, uint32_t offset)
{
    // Summed in 64 bits, since offset 0xFFFFFFF0 plus count 0x20 would wrap to 0x10 in 32 bits and
    // look like a small range.
    uint64_t end = static_cast<uint64_t>(offset) + count;
    if (offset > lastOffset_ || end > static_cast<uint64_t>(lastOffset_) + 1) {
        DoMessage("m", 6441, offset, count);
        return 0;
    }
    auto* out = static_cast<uint8_t*>(dst);
    const bool whole = WalkPages(offset, count, [&](uint8_t* page, uint32_t part, bool stream) {
        Copy(out, page, part, stream);
        out += part;
    });
    return whole ? count : 0;
}

uint32_t GlobalMemBlock::Write(const void* src, uint32_t count, uint32_t offset)
{
    uint64_t end = static_cast<uint64_t>(offset) + count;
    if (offset > lastOffset_ || end > static_cast<uint64_t>(lastOffset_) + 1) {
        DoMessage("im", 6441, offset, count);
        if (offset > lastOffset_)
            return 0;
        // With lastOffset_ 99 and offset 90, a count of 20 becomes 10, and 10 is what the caller
        // gets back.
        count = lastOffset_ - offset + 1;
    }
    const auto* in = static_cast<const uint8_t*>(src);
    // The serial moves before the copy, so a write that stops halfway still counts as a change.
    NoteWritten();
    const bool whole = WalkPages(offset, count, [&](uint8_t* page, uint32_t part, bool stream) {
        Copy(page, in, part, stream);
        in += part;
    });
    return whole ? count : 0;
}

void GlobalMemBlock::Fill(uint8_t unit, uint32_t value)
{
    // The multiplication repeats the unit across all 64 bits: unit 1 with value 0x1AB keeps 0xAB
    // and gives 0xABABABABABABABAB.
    uint64_t pattern;
    if (unit == 1)
        pattern = (value & 0xFFu) * 0x0101010101010101ull;
    else if (unit == 2)
        pattern = (value & 0xFFFFu) * 0x0001000100010001ull;
    else
        pattern = static_cast<uint64_t>(value) * 0x0000000100000001ull;
    bool stream = static_cast<uint64_t>(handles_.size()) * kPageSize >= kStreamFrom;
    NoteWritten();
    for (size_t page = 0; page < handles_.size(); ++page) {
        if (!LockPage(static_cast<uint32_t>(page << kPageShift)))
            break;
        FillPattern(lockedPtr_, pattern, stream);
    }
    StreamDone(stream);
}

void GlobalMemBlock::Resize(uint32_t size)
{
    uint32_t target = PagesFor(size);
    NoteWritten();
    // Count from the pages that exist: after a failed allocation pages may have named more.
    pages_ = AllocatedPages();
    // Pages go from the end, so those that remain keep their indexes and contents.
    while (pages_ > target) {
        FreePage(pages_ - 1);
        --pages_;
    }
    while (pages_ < target) {
        if (!AllocPage()) {
            DoMessage("m", 6496, size, pages_ << kPageShift);
            break;
        }
        ++pages_;
    }
    lastOffset_ = size - 1;
}

void GlobalMemBlock::NoteWritten()
{
    writeSerial_ = ++g_writeSerial;
}

// Null brings the default back. Pages that already exist are not touched.
void GlobalMemBlock::SetPageAllocator(PageAllocator allocator)
{
    g_allocator = allocator ? allocator : DefaultAllocator;
}

uint32_t GlobalMemBlock::LivePages()
{
    return g_livePages;
}
