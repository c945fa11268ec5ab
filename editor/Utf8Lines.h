// A UTF-8 file's bytes converted to the code page where they stand, its lines found in the same
// pass: the text is read once while it is still in the cache.
#pragma once

#include "editor/ByteWords.h"
#include "editor/TextEncoding.h"

#include <cstddef>
#include <cstring>
#include <string_view>

// Converts the n bytes of UTF-8 at text as Utf8ToCodePage does, writing the code-page form over
// them, and hands each line to line(start, end, tab, lf) as soon as its end is written: the line
// is [start, end) of the converted text, tab tells whether it holds a tab, lf whether an LF ends
// it (at end; only the last line may end without one). The handler may write over the text up to
// and including end. Answers the converted length, or npos when the bytes are no UTF-8 (the text
// then partly overwritten and some lines already handed over).
template <class LineHandler>
size_t Utf8ToCodePageLines(char* text, size_t n, bool& lossy, LineHandler&& line)
{
    const unsigned char* table = CodePageByteTable();
    auto* p = reinterpret_cast<unsigned char*>(text);
    size_t i = 0, o = 0, start = 0;
    bool tab = false;
    for (;;) {
        if constexpr (byteblocks::kUsable) {
            // Blocks of ASCII move down whole once a character has made the text shorter. A block
            // stops at its first LF or non-ASCII byte; of it only the bytes before that move, as
            // the rest of it is still to be read.
            for (; i + byteblocks::kSize <= n; i += byteblocks::kSize, o += byteblocks::kSize) {
                const byteblocks::Block block = byteblocks::Load(p + i);
                const byteblocks::Mask tabs = byteblocks::Equal(block, '\t');
                if (const byteblocks::Mask stop = byteblocks::High(block) | byteblocks::Equal(block, '\n')) {
                    const unsigned at = byteblocks::First(stop);
                    tab |= (tabs & byteblocks::Below(at)) != 0;
                    // The whole block may go down when it ends before the bytes still to read.
                    if (i - o >= byteblocks::kSize)
                        byteblocks::Store(p + o, block);
                    else if (o != i)
                        std::memmove(p + o, p + i, at);
                    i += at;
                    o += at;
                    break;
                }
                tab |= tabs != 0;
                if (o != i)
                    byteblocks::Store(p + o, block);
            }
        }
        while (i < n && p[i] < 0x80 && p[i] != '\n') {
            tab |= p[i] == '\t';
            p[o++] = p[i++];
        }
        if (i == n)
            break;
        if (p[i] == '\n') {
            p[o] = '\n';
            line(start, o, tab, true);
            start = ++o;
            ++i;
            tab = false;
            continue;
        }
        // Characters come in words: they are taken one after another before the next block.
        do {
            unsigned char c = 0;
            size_t length = 2;
            // Two bytes (Cyrillic among them) are the common case.
            if (p[i] >= 0xC2 && p[i] < 0xE0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
                c = table[((p[i] & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu)];
                if (c == 0) {
                    lossy = true;
                    c = '?';
                }
            } else {
                length = Utf8CharToCodePage(p, i, n, c, lossy);
                if (length == 0)
                    return std::string_view::npos;
            }
            p[o++] = c;
            i += length;
        } while (i < n && p[i] >= 0x80);
    }
    if (start < o)
        line(start, o, tab, false);
    return o;
}
