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

LineText& LineText::operator=(std::string&& text) noexcept
{
    own_ = std::move(text);
    if (LineBlock* block = Detach())
        block->Release();
    return *this;
}

LineText& LineText::Set(std::string_view text)
{
    // The new text may be a piece of the old one: it is copied before the old one goes.
    return *this = std::string(text);
}

void LineText::swap(LineText& other) noexcept
{
    own_.swap(other.own_);
    std::swap(block_, other.block_);
    std::swap(offset_, other.offset_);
    std::swap(size_, other.size_);
}

std::string& LineText::Own() const
{
    if (block_) {
        own_.assign(block_->Data() + offset_, size_);
        std::exchange(block_, nullptr)->Release();
    }
    return own_;
}

const char* LineText::c_str() const
{
    // A shared text ends in a NUL unless it was cut shorter.
    if (block_ && block_->Data()[offset_ + size_] == '\0')
        return block_->Data() + offset_;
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
    if (block_ && n <= size_)
        size_ = static_cast<uint32_t>(n);
    else
        Own().resize(n);
}

void LineText::resize(size_t n, char c)
{
    if (block_ && n <= size_)
        size_ = static_cast<uint32_t>(n);
    else
        Own().resize(n, c);
}

void LineText::clear() noexcept
{
    own_.clear();
    if (LineBlock* block = Detach())
        block->Release();
}

std::ostream& operator<<(std::ostream& out, const LineText& text) { return out << text.view(); }
