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
    uint32_t total = 0;  // byte size of the plain text: each line with CR LF, then a NUL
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
    static BlockBuffer FromClipboard(std::string_view text, std::string_view privateForm, uint32_t tabSize);

    ClipboardDescriptor Describe() const;
    // Every line followed by CR LF, then one NUL.
    std::string PlainText() const;
    // Reports "Clipboard operation failed" when the host cannot take it.
    bool WriteClipboard(EditorHost& host, bool clearFirst) const;

    std::vector<std::string> lines;
    uint32_t kind = 3;
};
