// Fuzzes the editor's reading of clipboard text from other programs, with or without a
// descriptor of its own (first byte: how many of the following bytes are the descriptor).
#include "editor/BlockBuffer.h"
#include "fuzz/FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t formLength = size > 0 ? data[0] % 32 : 0;
    const size_t skip = size > 0 ? 1 : 0;
    const auto* chars = reinterpret_cast<const char*>(data) + skip;
    const size_t rest = size - skip;
    const std::string_view form(chars, formLength < rest ? formLength : rest);
    const std::string_view text(chars + form.size(), rest - form.size());
    BlockBuffer block = BlockBuffer::FromClipboard(text, form, 8);
    fuzz::Check(block.kind >= 1 && block.kind <= 3, "a block is of lines, columns or a stream");
    // What the editor would put back reads as the same lines.
    const std::string plain = block.PlainText();
    const std::string descriptor = block.Describe().Bytes();
    BlockBuffer again = BlockBuffer::FromClipboard(plain, descriptor, 8);
    fuzz::Check(again.lines == block.lines, "the block's own clipboard text reads back as its lines");
    return 0;
}
