// Line texts shared with the block a load wrote them into, copied on their first change.
#include "editor/LineText.h"

#include <new>
#include <ostream>
#include <stdexcept>

LineBlock* LineBlock::Make(size_t capacity)
{
    void* memory = ::operator new(sizeof(LineBlock) + capacity);
    return new (memory) LineBlock(capacity);
}

void LineBlock::Release(size_t count)
{
    if (holders_.fetch_sub(count, std::memory_order_acq_rel) == count) {
        this->~LineBlock();
        ::operator delete(this);
    }
}

LineText& LineText::operator=(const LineText& other)
{
    if (this != &other) {
        LineText copy(other);
        swap(copy);
    }
    return *this;
}

LineText& LineText::operator=(LineText&& other) noexcept
{
    if (this != &other) {
        LineText taken(std::move(other));
        swap(taken);
    }
    return *this;
}

LineText& LineText::operator=(std::string&& text)
{
    if (std::string* own = OwnText()) {
        *own = std::move(text);
    } else {
        std::string* taken = new std::string(std::move(text));
        Drop();
        word_ = OwnWord(taken);
    }
    return *this;
}

LineText& LineText::Set(std::string_view text)
{
    // The new text may be a piece of the old one: it is copied before the old one goes.
    return *this = std::string(text);
}

void LineText::Drop() noexcept
{
    if (LineBlock* block = SharedBlock())
        block->Release();
    else
        delete OwnText();
    word_ = 0;
}

void LineText::swap(LineText& other) noexcept
{
    std::swap(word_, other.word_);
    std::swap(offset_, other.offset_);
    std::swap(size_, other.size_);
}

std::string& LineText::Own() const
{
    if (std::string* own = OwnText())
        return *own;
    // An empty text or a shared one gets a string of its own.
    LineBlock* block = SharedBlock();
    auto* own = block ? new std::string(block->Data() + offset_, size_) : new std::string;
    if (block)
        block->Release();
    word_ = OwnWord(own);
    return *own;
}

const char* LineText::c_str() const
{
    // A shared text ends in a NUL unless it was cut shorter.
    if (LineBlock* block = SharedBlock(); block && block->Data()[offset_ + size_] == '\0')
        return block->Data() + offset_;
    if (word_ == 0)
        return "";
    return Own().c_str();
}

const char& LineText::at(size_t i) const
{
    if (i >= size())
        throw std::out_of_range("LineText::at");
    return data()[i];
}

void LineText::resize(size_t n)
{
    if (Shared() && n <= size_)
        size_ = static_cast<uint32_t>(n);
    else
        Own().resize(n);
}

void LineText::resize(size_t n, char c)
{
    if (Shared() && n <= size_)
        size_ = static_cast<uint32_t>(n);
    else
        Own().resize(n, c);
}

void LineText::clear() noexcept
{
    if (std::string* own = OwnText())
        own->clear();
    else
        Drop();
}

std::ostream& operator<<(std::ostream& out, const LineText& text) { return out << text.view(); }
static_assert(sizeof(LineText) == 16, "a loaded line costs one word and two counts");
