// Reading and writing the Load and Save dialogs' history entries.
#include "buffers/dialogs/FileHistoryItems.h"

#include "common/INIStream.h"

namespace {

// Restores, stores and registers the entries of two histories: one for loading, with a load
// address and an offset, and one for saving, with a start and an end address. Each entry is made
// either from a file name, keeping the field defaults, or from a stream, reading the keys that its
// Save writes. The factories tie both ways of construction to the list ids, and the address texts
// read from a stream pass through the same cut that LoadEntryText and SaveEntryText offer to
// callers.
constexpr size_t kLoadField = 63;
constexpr size_t kSaveField = 79;

// At file scope, so the factory objects outlive the registering call that is handed them.
HistoryItemFactory g_loadFactory;
HistoryItemFactory g_saveFactory;

// A text within the limit comes back unchanged; with 63, a text of 64 characters loses its last
// one.
std::string Cut(std::string text, size_t size)
{
    if (text.size() > size)
        text.resize(size);
    return text;
}

} // namespace

std::string LoadEntryText(const std::string& text)
{
    return Cut(text, kLoadField);
}

std::string SaveEntryText(const std::string& text)
{
    return Cut(text, kSaveField);
}

FileLoadHistoryItem::FileLoadHistoryItem(const char* text) : HistoryItem(text) {}

FileLoadHistoryItem::FileLoadHistoryItem(INIStream& stream) : HistoryItem(stream)
{
    // The fallbacks 0 and "0" equal the member initialisers, so a missing key leaves the entry
    // like a new one.
    stream >> INIGet("AddrSpace", AddrSpace, 0) >> INIGet("Format", Format, 0);
    stream.GetString("BinLoadAddr", "0", BinLoadAddr);
    stream.GetString("Offset", "0", Offset);
    // A longer text from the file is cut as a typed one is.
    BinLoadAddr = LoadEntryText(BinLoadAddr);
    Offset = LoadEntryText(Offset);
}

void FileLoadHistoryItem::Save(INIStream& stream)
{
    // The base part goes first, as in the stream constructor; the key names must match the ones
    // read there.
    HistoryItem::Save(stream);
    stream << INIPut("AddrSpace", AddrSpace) << INIPut("Format", Format);
    stream.SetString("BinLoadAddr", BinLoadAddr.c_str());
    stream.SetString("Offset", Offset.c_str());
}

FileSaveHistoryItem::FileSaveHistoryItem(const char* text) : HistoryItem(text) {}

FileSaveHistoryItem::FileSaveHistoryItem(INIStream& stream) : HistoryItem(stream)
{
    stream >> INIGet("AddrSpace", AddrSpace, 0) >> INIGet("Format", Format, 0);
    stream.GetString("StartAddr", "0", StartAddr);
    stream.GetString("EndAddr", "0", EndAddr);
    StartAddr = SaveEntryText(StartAddr);
    EndAddr = SaveEntryText(EndAddr);
}

void FileSaveHistoryItem::Save(INIStream& stream)
{
    HistoryItem::Save(stream);
    stream << INIPut("AddrSpace", AddrSpace) << INIPut("Format", Format);
    stream.SetString("StartAddr", StartAddr.c_str());
    stream.SetString("EndAddr", EndAddr.c_str());
}

void RegisterFileHistoryFactories()
{
    // The lookup makes a repeated call harmless: a list that already has a factory is left alone.
    if (!FindHistoryItemFactory(kLoadHistoryList))
        RegisterHistoryItemFactory(
            g_loadFactory, kLoadHistoryList, [](INIStream& s) -> HistoryItem* { return new FileLoadHistoryItem(s); },
            [](const char* t) -> HistoryItem* { return new FileLoadHistoryItem(t); });
    if (!FindHistoryItemFactory(kSaveHistoryList))
        RegisterHistoryItemFactory(
            g_saveFactory, kSaveHistoryList, [](INIStream& s) -> HistoryItem* { return new FileSaveHistoryItem(s); },
            [](const char* t) -> HistoryItem* { return new FileSaveHistoryItem(t); });
}
