// The text of one editor line: a string of its own, or, from a file's load until the line is first
// changed, a piece of the block that the load wrote every line into (no allocation per line).
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

// A block of line texts written once by a load and never changed after; shared by the lines that
// point into it and freed with the last of them. Each text in it is followed by a NUL.
class LineBlock {
public:
    // A block of capacity bytes, held once by the caller.
    static LineBlock* Make(size_t capacity);
    LineBlock(const LineBlock&) = delete;
    LineBlock& operator=(const LineBlock&) = delete;

    char* Data() { return reinterpret_cast<char*>(this + 1); }
    const char* Data() const { return reinterpret_cast<const char*>(this + 1); }
    size_t Capacity() const { return capacity_; }

    void Hold(size_t count = 1) { holders_.fetch_add(count, std::memory_order_relaxed); }
    void Release(size_t count = 1);

private:
    explicit LineBlock(size_t capacity) : capacity_(capacity) {}

    std::atomic<size_t> holders_{1};
    size_t capacity_;
};

// Reads as a std::string does without copying a shared text; anything that changes the text, or
// asks for it as a std::string, first gives the line a copy of its own.
class LineText {
public:
    using value_type = char;
    using size_type = size_t;
    using traits_type = std::char_traits<char>;
    using const_iterator = const char*;
    using iterator = std::string::iterator;
    static constexpr size_t npos = std::string::npos;

    LineText() noexcept = default;
    // An empty text holds no string until it is changed.
    explicit LineText(std::string_view text) : word_(text.empty() ? 0 : OwnWord(new std::string(text))) {}
    explicit LineText(const char* text) : LineText(std::string_view(text)) {}
    explicit LineText(const std::string& text) : LineText(std::string_view(text)) {}
    explicit LineText(std::string&& text) : word_(OwnWord(new std::string(std::move(text)))) {}
    // The text of length bytes at offset in block, which takes one more holder for it.
    LineText(LineBlock* block, uint32_t offset, uint32_t length) noexcept : LineText(block, offset, length, Held)
    {
        block->Hold();
    }
    // The same for a block that was given the holder already (see LineBlock::Hold).
    struct HeldTag {
    };
    static constexpr HeldTag Held{};
    LineText(LineBlock* block, uint32_t offset, uint32_t length, HeldTag) noexcept
        : word_(reinterpret_cast<uintptr_t>(block) | kSharedBit), offset_(offset), size_(length)
    {
    }
    LineText(const LineText& other) : offset_(other.offset_), size_(other.size_)
    {
        if (LineBlock* block = other.SharedBlock()) {
            block->Hold();
            word_ = other.word_;
        } else if (const std::string* own = other.OwnText()) {
            word_ = OwnWord(new std::string(*own));
        }
    }
    LineText(LineText&& other) noexcept
        : word_(std::exchange(other.word_, 0)), offset_(other.offset_), size_(other.size_)
    {
    }
    ~LineText()
    {
        if (word_)
            Drop();
    }
    LineText& operator=(const LineText& other);
    LineText& operator=(LineText&& other) noexcept;
    LineText& operator=(std::string_view text) { return Set(text); }
    LineText& operator=(const char* text) { return Set(text); }
    LineText& operator=(const std::string& text) { return Set(text); }
    LineText& operator=(std::string&& text);
    LineText& operator=(char c) { return Set(std::string_view(&c, 1)); }

    // Reading: nothing is copied.
    size_t size() const noexcept
    {
        if (word_ & kSharedBit)
            return size_;
        return word_ ? OwnText()->size() : 0;
    }
    size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    const char* data() const noexcept
    {
        if (word_ & kSharedBit)
            return SharedBlock()->Data() + offset_;
        return word_ ? OwnText()->data() : "";
    }
    const char* c_str() const;
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    const char& operator[](size_t i) const noexcept { return data()[i]; }
    const char& at(size_t i) const;
    const char& front() const noexcept { return data()[0]; }
    const char& back() const noexcept { return data()[size() - 1]; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    std::string substr(size_t pos = 0, size_t count = npos) const { return std::string(view().substr(pos, count)); }
    size_t copy(char* out, size_t count, size_t pos = 0) const { return view().copy(out, count, pos); }
    template <class... A>
    size_t find(A&&... a) const { return view().find(std::forward<A>(a)...); }
    template <class... A>
    size_t rfind(A&&... a) const { return view().rfind(std::forward<A>(a)...); }
    template <class... A>
    size_t find_first_of(A&&... a) const { return view().find_first_of(std::forward<A>(a)...); }
    template <class... A>
    size_t find_last_of(A&&... a) const { return view().find_last_of(std::forward<A>(a)...); }
    template <class... A>
    size_t find_first_not_of(A&&... a) const { return view().find_first_not_of(std::forward<A>(a)...); }
    template <class... A>
    size_t find_last_not_of(A&&... a) const { return view().find_last_not_of(std::forward<A>(a)...); }
    template <class... A>
    int compare(A&&... a) const { return view().compare(std::forward<A>(a)...); }
    bool starts_with(std::string_view t) const noexcept { return view().starts_with(t); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view t) const noexcept { return view().ends_with(t); }
    bool ends_with(char c) const noexcept { return view().ends_with(c); }
    bool contains(std::string_view t) const noexcept { return view().find(t) != npos; }
    bool contains(char c) const noexcept { return view().find(c) != npos; }
    // True while the text is a piece of a load's block.
    bool Shared() const noexcept { return (word_ & kSharedBit) != 0; }

    // The text as a std::string of the line's own: a shared text is copied first. Only asked for by
    // name, so that a reader never copies a shared text unawares.
    std::string& str() { return Own(); }
    const std::string& str() const { return Own(); }

    // Changing: a shared text is copied first, except where it only gets shorter.
    char& operator[](size_t i) { return Own()[i]; }
    char& at(size_t i) { return Own().at(i); }
    char& front() { return Own().front(); }
    char& back() { return Own().back(); }
    iterator begin() { return Own().begin(); }
    iterator end() { return Own().end(); }
    char* data() { return Own().data(); }
    void resize(size_t n);
    void resize(size_t n, char c);
    void clear() noexcept;
    void pop_back() { resize(size() - 1); }
    void push_back(char c) { Own().push_back(c); }
    void reserve(size_t n) { Own().reserve(n); }
    void swap(LineText& other) noexcept;
    void swap(std::string& other) { Own().swap(other); }
    template <class... A>
    LineText& append(A&&... a)
    {
        const KeepBlock keep(SharedBlock());
        Own().append(std::forward<A>(a)...);
        return *this;
    }
    template <class... A>
    LineText& assign(A&&... a)
    {
        std::string text;
        text.assign(std::forward<A>(a)...);
        return *this = std::move(text);
    }
    template <class... A>
    decltype(auto) insert(A&&... a)
    {
        const KeepBlock keep(SharedBlock());
        return Own().insert(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) erase(A&&... a)
    {
        const KeepBlock keep(SharedBlock());
        return Own().erase(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) replace(A&&... a)
    {
        const KeepBlock keep(SharedBlock());
        return Own().replace(std::forward<A>(a)...);
    }
    template <class T>
    LineText& operator+=(T&& t)
    {
        const KeepBlock keep(SharedBlock());
        Own() += std::forward<T>(t);
        return *this;
    }

    // Keeps a block while a change copies the text out of it: what the change inserts may be a
    // piece of the same block.
    class KeepBlock {
    public:
        explicit KeepBlock(LineBlock* block) noexcept : block_(block)
        {
            if (block_)
                block_->Hold();
        }
        ~KeepBlock()
        {
            if (block_)
                block_->Release();
        }
        KeepBlock(const KeepBlock&) = delete;
        KeepBlock& operator=(const KeepBlock&) = delete;

    private:
        LineBlock* block_;
    };
    KeepBlock Keep() const noexcept { return KeepBlock(SharedBlock()); }

    // Drops a shared text without giving its block back: the caller gives the block back for
    // many lines at once. Answers the block, or null when the text was the line's own.
    LineBlock* Detach() noexcept
    {
        LineBlock* block = SharedBlock();
        if (block)
            word_ = 0;
        return block;
    }

private:
    std::string& Own() const;
    LineText& Set(std::string_view text);
    // Gives back what the text holds: its block's hold, or its own string.
    void Drop() noexcept;

    static constexpr uintptr_t kSharedBit = 1;
    static uintptr_t OwnWord(std::string* own) noexcept { return reinterpret_cast<uintptr_t>(own); }
    LineBlock* SharedBlock() const noexcept
    {
        return (word_ & kSharedBit) ? reinterpret_cast<LineBlock*>(word_ & ~kSharedBit) : nullptr;
    }
    std::string* OwnText() const noexcept
    {
        return (word_ & kSharedBit) ? nullptr : reinterpret_cast<std::string*>(word_);
    }

    // One word says where the text is, so that a file's many lines cost little each: 0 for an
    // empty text of the line's own; the line's own string; or, while the text is shared, its block
    // with the low bit set (offset_ and size_ then say where the text lies in it).
    mutable uintptr_t word_ = 0;
    uint32_t offset_ = 0;
    uint32_t size_ = 0;
};

inline bool operator==(const LineText& a, const LineText& b) noexcept { return a.view() == b.view(); }
inline bool operator==(const LineText& a, std::string_view b) noexcept { return a.view() == b; }
inline bool operator==(const LineText& a, const char* b) noexcept { return a.view() == b; }
inline bool operator==(const LineText& a, const std::string& b) noexcept { return a.view() == b; }
inline std::strong_ordering operator<=>(const LineText& a, const LineText& b) noexcept { return a.view() <=> b.view(); }
inline std::strong_ordering operator<=>(const LineText& a, std::string_view b) noexcept { return a.view() <=> b; }
inline std::strong_ordering operator<=>(const LineText& a, const char* b) noexcept
{
    return a.view() <=> std::string_view(b);
}
inline std::strong_ordering operator<=>(const LineText& a, const std::string& b) noexcept
{
    return a.view() <=> std::string_view(b);
}

inline std::string operator+(const LineText& a, std::string_view b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    return out.append(a.view()).append(b);
}
inline std::string operator+(std::string_view a, const LineText& b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    return out.append(a).append(b.view());
}
inline std::string operator+(const LineText& a, const LineText& b) { return a + b.view(); }
inline std::string operator+(const LineText& a, const char* b) { return a + std::string_view(b); }
inline std::string operator+(const char* a, const LineText& b) { return std::string_view(a) + b; }
inline std::string operator+(const LineText& a, const std::string& b) { return a + std::string_view(b); }
inline std::string operator+(const std::string& a, const LineText& b) { return std::string_view(a) + b; }
inline std::string operator+(std::string&& a, const LineText& b) { return std::move(a.append(b.view())); }
inline std::string operator+(const LineText& a, char c) { return a + std::string_view(&c, 1); }
inline std::string operator+(char c, const LineText& b) { return std::string_view(&c, 1) + b; }

std::ostream& operator<<(std::ostream& out, const LineText& text);

inline void swap(LineText& a, LineText& b) noexcept { a.swap(b); }
