// Copying a block into a buffer and exchanging it with the clipboard.
#include "editor/BlockBuffer.h"

#include "common/LangText.h"
#include "editor/EditorDocument.h"

#include <algorithm>

// Copies a marked block out of a document as separate lines and carries such lines over the
// clipboard and back. On the way out they travel as plain text beside a 14-byte descriptor
// computed from them. On the way in the text is split into lines again, the descriptor is computed
// anew, and the kind stored in the private form is adopted when the first ten bytes agree.
// Otherwise the block stays a stream, kind 3.
const char* const EditorClipboardFormat = "Malvik IDE clipboard format";

namespace {

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// Tab stops count from the start of the line: with tabSize 4, "ab", a tab and "c" become "ab", two
// spaces and "c". The result stops at 32760 characters and the rest of the line is dropped.
// tabSize is a divisor and must not be zero; FromClipboard turns zero into 8 beforehand.
std::string Expand(std::string_view line, uint32_t tabSize)
{
    std::string text;
    for (char c : line) {
        if (text.size() >= 32760)
            break;
        if (c == '\t')
            text.append(std::min<size_t>(tabSize - text.size() % tabSize, 32760 - text.size()), ' ');
        else
            text.push_back(c);
    }
    return text;
}

} // namespace

// Written field by field, since the struct in memory may hold padding before kind and follows the
// machine's byte order. The fields start at offsets 0, 4, 6, 8 and 10, and FromClipboard reads
// kind back from offset 10.
std::string ClipboardDescriptor::Bytes() const
{
    std::string out;
    Put32(out, total);
    Put16(out, lines);
    Put16(out, check);
    Put16(out, widest);
    Put32(out, kind);
    return out;
}

BlockBuffer::BlockBuffer(const EditorDocument& doc)
{
    const BlockState& b = doc.View().Block();
    kind = b.BlockStat;
    for (uint32_t l = b.BlockLine1; l <= b.BlockLine2 && l < doc.lines.Count(); ++l) {
        const LineText& text = doc.lines[l].text;
        switch (b.BlockStat) {
        case BlockLines:
            lines.emplace_back(text.view());
            break;
        case BlockColumn: {
            // BlockCol2 belongs to the column block, so columns 3 to 5 are three characters wide.
            // Lines that end earlier are padded with spaces to keep the block rectangular.
            const size_t width = b.BlockCol2 - b.BlockCol1 + 1;
            std::string piece = b.BlockCol1 < text.size() ? text.substr(b.BlockCol1, width) : std::string();
            piece.resize(width, ' ');
            lines.push_back(std::move(piece));
            break;
        }
        default: {
            // In a stream only the first and last lines are cut, and here BlockCol2 is the column
            // after the last character. An end column of 0 therefore gives an empty last line.
            size_t from = l == b.BlockLine1 ? b.BlockCol1 : 0;
            size_t to = l == b.BlockLine2 ? std::min<size_t>(b.BlockCol2, text.size()) : text.size();
            lines.push_back(from < to ? text.substr(from, to - from) : std::string());
            break;
        }
        }
    }
}

ClipboardDescriptor BlockBuffer::Describe() const
{
    ClipboardDescriptor d;
    d.total = 1;
    size_t widest = 0;
    for (const std::string& line : lines) {
        d.total += static_cast<uint32_t>(line.size() + 2);
        d.check = static_cast<uint16_t>(d.check + (line.empty() ? 0 : static_cast<unsigned char>(line[0])));
        widest = std::max(widest, line.size());
    }
    d.lines = static_cast<uint16_t>(lines.size());
    d.widest = static_cast<uint16_t>(widest + 2);
    d.kind = kind;
    return d;
}

std::string BlockBuffer::PlainText() const
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += lines[i];
    }
    if (kind == BlockLines)
        out += '\n';
    return out;
}

bool BlockBuffer::WriteClipboard(EditorHost& host, bool clearFirst) const
{
    if (host.SetClipboard(PlainText(), Describe().Bytes(), clearFirst))
        return true;
    host.Message(LoadResString(6432), false);
    return false;
}

BlockBuffer BlockBuffer::FromClipboard(std::string_view text, std::string_view privateForm, uint32_t tabSize)
{
    BlockBuffer buffer;
    if (tabSize == 0)
        tabSize = 8;
    std::string current;
    bool pending = true; // a line has begun (also an empty one)
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0')
            break;
        // Byte 1 also ends a line, but leaves pending set, so text ending with it gets a further
        // empty line, unlike text ending with a line break.
        if (c == '\x01') {
            buffer.lines.push_back(Expand(current, tabSize));
            current.clear();
            pending = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            buffer.lines.push_back(Expand(current, tabSize));
            current.clear();
            pending = false;
            continue;
        }
        current.push_back(c);
        pending = true;
    }
    if (pending || buffer.lines.empty())
        buffer.lines.push_back(Expand(current, tabSize));
    buffer.kind = 3;
    if (privateForm.size() < 14)
        return buffer;
    const auto matches = [&] {
        // Bytes 0 to 9 hold the total, line count, check and width. The kind is left out, because
        // the buffer's own is still the default 3 here.
        return privateForm.substr(0, 10) == std::string_view(buffer.Describe().Bytes()).substr(0, 10);
    };
    bool own = matches();
    // A block that ends at the start of a line ends its text with that line break: the
    // descriptor counts the empty line after it.
    if (!own && !pending) {
        // A stream of "ab" and "" arrives as "ab" and a line break, which splits into one line
        // with total 5 while the descriptor says 7. The added empty line makes up the difference;
        // if the descriptor still differs, it is taken off again.
        buffer.lines.emplace_back();
        own = matches();
        if (!own)
            buffer.lines.pop_back();
    }
    if (own) {
        const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(privateForm[k])); };
        const uint32_t stored = b(10) | b(11) << 8 | b(12) << 16 | b(13) << 24;
        if (stored >= 1 && stored <= 3)
            buffer.kind = stored;
    }
    return buffer;
}

BlockBuffer BlockBuffer::ReadClipboard(EditorHost& host, uint32_t tabSize)
{
    std::string text, privateForm;
    // A failed read gives a buffer without lines, whereas empty text gives one empty line, so
    // callers can tell the two apart.
    if (!host.GetClipboard(text, privateForm))
        return BlockBuffer();
    return FromClipboard(text, privateForm, tabSize);
}
