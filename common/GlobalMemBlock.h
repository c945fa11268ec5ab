// Paged memory behind a buffer sub-level: 64 KB pages, one of them locked at a time.
#pragma once

#include <cstdint>
#include <vector>

class GlobalMemBlock {
public:
    static constexpr uint32_t kPageSize = 0x10000;
    static constexpr uint32_t kMaxPages = 4094;
    // lockedPage when nothing is locked; no page index reaches it, even past the constructor's limit.
    static constexpr uint32_t kNoPage = 0xFFFFFFFF;

    explicit GlobalMemBlock(uint32_t size);
    ~GlobalMemBlock();
    GlobalMemBlock(const GlobalMemBlock&) = delete;
    GlobalMemBlock& operator=(const GlobalMemBlock&) = delete;

    // Computes pages and lastOffset; a size needing more than kMaxPages is reported and becomes 64 KB.
    uint32_t SetSize(uint32_t size);
    bool LockPage(uint32_t offset);
    bool UnlockPage(uint32_t index);
    bool AllocPage();
    void FreePage(uint32_t index);

    // Both return count, or 0 on failure; Write cuts a range that runs past the end.
    uint32_t Read(void* dst, uint32_t count, uint32_t offset);
    uint32_t Write(const void* src, uint32_t count, uint32_t offset);
    // unit 1: bytes, 2: 16-bit words, anything else: 32-bit words. Every page is filled whole.
    void Fill(uint8_t unit, uint32_t value);
    void Resize(uint32_t size);

    uint16_t Id() const { return id_; }
    // The locked page's memory, valid until another page is locked or the page is freed.
    uint8_t* LockedPtr() const { return lockedPtr_; }
    uint32_t LockedPage() const { return lockedPage_; }
    // Page index's memory, or null when that page does not exist. Pages never move, so the
    // block operations walk several at once without locking.
    uint8_t* PageData(uint32_t index) const { return index < handles_.size() ? handles_[index] : nullptr; }
    // A process-wide serial taken at construction and at every change of the contents (Write,
    // Fill, Resize, NoteWritten): equal serials mean the same block with the same bytes, so a
    // view keeps a sum over the block until the serial moves.
    uint64_t WriteSerial() const { return writeSerial_; }
    // Whoever writes through PageData or a handed-out page says so here.
    void NoteWritten();
    uint32_t Pages() const { return pages_; }
    uint32_t LastOffset() const { return lastOffset_; }
    // Pages that really exist; fewer than Pages() after a failed allocation.
    uint32_t AllocatedPages() const { return static_cast<uint32_t>(handles_.size()); }

    // Tests make allocation fail; the default allocates zero-filled 64 KB pages.
    using PageAllocator = void* (*)();
    static void SetPageAllocator(PageAllocator allocator);
    static uint32_t LivePages();

private:
    // Hands move(pageBytes, part, stream) each piece of the range in turn, page by page;
    // false when a page could not be locked.
    template <typename Move>
    bool WalkPages(uint32_t offset, uint32_t count, Move move);

    std::vector<uint8_t*> handles_;
    uint16_t id_ = 0;
    uint8_t* lockedPtr_ = nullptr;
    uint32_t pages_ = 0;
    uint32_t lastOffset_ = 0;
    uint32_t lockedPage_ = kNoPage;
    uint64_t writeSerial_ = 0;
};
