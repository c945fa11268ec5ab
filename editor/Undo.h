// Undo records: a snapshot of the view and block, and what each kind of edit needs to reverse it.
#pragma once

#include "editor/EditorLines.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BlockBuffer;
class EditorDocument;

enum UndoKind : uint32_t {
    UndoSnapshotKind = 0,
    UndoCursorMoveKind = 1,
    UndoCharRemoveKind = 2,
    UndoWordRemoveKind = 3,
    UndoInsertTextKind = 4,
    UndoOverwriteTextKind = 5,
    UndoRemoveLinesKind = 6,
    UndoAddLinesKind = 7,
    UndoRemoveStreamBlockKind = 8,
    UndoRemoveColBlockKind = 9,
    UndoPutColBlockKind = 10,
    UndoPutStreamBlockKind = 11,
    UndoFileSaveKind = 12,
};

class UndoItem {
public:
    UndoItem(UndoKind kind, const EditorDocument& doc);
    virtual ~UndoItem() = default;
    // Reverses the record; every kind but the save marker ends by restoring its snapshot.
    virtual void Undo(EditorDocument& doc);
    bool Modifying() const { return kind >= 2 && kind != UndoFileSaveKind; }
    void Restore(EditorDocument& doc) const;

    uint32_t top, left, caretX, caretY;
    BlockState block;
    uint8_t insertMode;
    UndoKind kind;
    uint8_t group = 0;
};

struct UndoCharRemove : UndoItem {
    UndoCharRemove(const EditorDocument& doc, uint32_t column, uint32_t line);
    void Undo(EditorDocument& doc) override;
    uint32_t line, column;
    char c;
};

struct UndoWordRemove : UndoItem {
    UndoWordRemove(const EditorDocument& doc, uint32_t column, uint32_t line, std::string text);
    void Undo(EditorDocument& doc) override;
    uint32_t line, column;
    std::string text;
};

struct UndoInsertText : UndoItem {
    UndoInsertText(const EditorDocument& doc, uint32_t length, uint32_t column, uint32_t line, bool allIdent);
    void Undo(EditorDocument& doc) override;
    uint32_t line, column, length;
    bool allIdent;
};

struct UndoOverwriteText : UndoItem {
    UndoOverwriteText(const EditorDocument& doc, std::string_view written, uint32_t column, uint32_t line);
    void Undo(EditorDocument& doc) override;
    uint32_t line, column, length, oldLength;
    std::string saved;
    bool allIdent;
};

struct UndoRemoveLines : UndoItem {
    UndoRemoveLines(const EditorDocument& doc, uint32_t count, uint32_t first);
    void Undo(EditorDocument& doc) override;
    uint32_t first;
    std::vector<std::string> lines;
};

struct UndoAddLines : UndoItem {
    UndoAddLines(const EditorDocument& doc, uint32_t count, uint32_t first);
    void Undo(EditorDocument& doc) override;
    uint32_t first, count;
};

struct UndoArray : UndoItem {
    UndoArray(UndoKind kind, const EditorDocument& doc) : UndoItem(kind, doc) {}
    void Undo(EditorDocument& doc) override;
    std::vector<std::unique_ptr<UndoItem>> children;
};

// In insert mode, the lines a paste filled with blanks up to its column, each with its length
// before: Undo takes the blanks away again.
struct ShortLine {
    uint32_t line, length;
};
using ShortLines = std::vector<ShortLine>;

// A column block pasted at a column: reversed by removing its width from each of its lines. In
// overwrite mode it also keeps, per block line, the characters under the pasted range, as typing
// over them would; they go back once the block has left, with each line's old length.
struct UndoPutColBlock : UndoArray {
    UndoPutColBlock(const EditorDocument& doc, const BlockBuffer& buffer, uint32_t column, uint32_t line);
    void Undo(EditorDocument& doc) override;
    uint32_t line, column, count, width;
    uint32_t textLines; // the text's line count before the paste
    ShortLines shortLines;
    // Lines too long to take their part: the paste left them as they were.
    std::vector<uint32_t> passedOver;
};

// A stream block pasted at the caret: reversed by deleting the pasted range, kept apart from
// the record's own snapshot (which is the state before the paste). In overwrite mode it also
// keeps the characters under each pasted line (from the column on the first, from 0 on the
// others), put back as for the column block. Either record also takes away the empty lines the
// paste appended where the block reached past the text's end.
struct UndoPutStreamBlock : UndoArray {
    UndoPutStreamBlock(const EditorDocument& doc, const BlockBuffer& buffer, uint32_t column, uint32_t line);
    void Undo(EditorDocument& doc) override;
    BlockState pasted;
    uint32_t textLines; // the text's line count before the paste
    ShortLines shortLines;
};

// The children of a stream block's removal, built from the block as it stands.
std::unique_ptr<UndoArray> MakeUndoRemoveStreamBlock(const EditorDocument& doc);
// One word-remove per block line that reaches the block's first column.
std::unique_ptr<UndoArray> MakeUndoRemoveColBlock(const EditorDocument& doc);

using UndoPtr = std::unique_ptr<UndoItem>;
