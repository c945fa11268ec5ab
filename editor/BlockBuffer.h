// BlockBuffer: a copied block, and its exchange with the clipboard in plain text and in the
// editor's own form that remembers the block kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EditorDocument;
class EditorHost;

// The name under which the descriptor goes on the clipboard beside the text.
extern const char* const EditorClipboardFormat;

// 14 bytes, little-endian.
struct ClipboardDescriptor {
    uint32_t total = 0;  // 1 + each line's length + 2 (the size of the text with CR LF line ends)
    uint16_t lines = 0;  // line count modulo 65,536
    uint16_t check = 0;  // sum of the first byte of each line modulo 65,536
    uint16_t widest = 0; // longest line + 2, modulo 65,536
    uint32_t kind = 0;   // 1 lines, 2 column, 3 stream

    std::string Bytes() const;
};

class BlockBuffer {
public:
    BlockBuffer() = default;
    // A copy of the document's marked block.
    explicit BlockBuffer(const EditorDocument& doc);

    // From the clipboard: an empty buffer means nothing to paste.
    static BlockBuffer ReadClipboard(EditorHost& host, uint32_t tabSize);
    // The clipboard's text as lines, and the kind its descriptor names when it still matches.
    // The editor's own block that ends at a line start reads back with its last, empty line.
    static BlockBuffer FromClipboard(std::string_view text, std::string_view privateForm, uint32_t tabSize);

    ClipboardDescriptor Describe() const;
    // The text other programs get, with this system's line ends: a lines block is whole lines,
    // each ended by LF; a stream or column block is its characters, LF between its lines, so a
    // block within one line pastes into a terminal or another program without a line break.
    std::string PlainText() const;
    // Reports "Clipboard operation failed" when the host cannot take it.
    bool WriteClipboard(EditorHost& host, bool clearFirst) const;

    std::vector<std::string> lines;
    uint32_t kind = 3;
};
