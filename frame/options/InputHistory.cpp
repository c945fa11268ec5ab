// Input histories: per-list-id texts, newest last in memory, and the histories file.
#include "frame/options/InputHistory.h"

#include "common/INIStream.h"
#include "common/Numbers.h"
#include "common/OwnFile.h"
#include "common/Paths.h"
#include "common/ProgramName.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Keeps the recently entered texts of each list id and carries them between runs in a sectioned
// file. Items are made by factories registered per list id, with the plain item as the fallback,
// so the factories must be registered before loading. Adding moves a repeated text to the newest
// end and drops the oldest when a list is full. Saving writes oldest first and loading adds in
// file order, so the order survives the round trip.
std::array<HistoryItemFactory*, kMaxHistoryFactories> g_factories{};

// "%04X_%u": the list id and the entry's place.
bool IsHistorySection(std::string_view name)
{
    // The shortest valid name has four hex digits, the bar and one digit, such as "01A2_3".
    if (name.size() < 6 || name[4] != '_')
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // The character tests need a non-negative value, so a byte above 127 must not arrive as a
        // negative char.
        const auto c = static_cast<unsigned char>(name[i]);
        if (i != 4 && !(i < 4 ? std::isxdigit(c) : std::isdigit(c)))
            return false;
    }
    return true;
}

const FileKind kHistoriesKind{"histories", &IsHistorySection};

// A file of no histories goes, when it is the program's own.
void RemoveHistoriesFile(const std::string& fileName)
{
    const std::string path = ResolvePath(fileName);
    // Opening without blocking keeps the program from hanging when the name belongs to a pipe. A
    // file that cannot be opened, for instance because there is none, is left without a message.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    const bool own = IsOwnFile(fd, kHistoriesKind);
    ::close(fd);
    if (own)
        std::remove(path.c_str());
    else
        SayNotOwnFile(fileName, kHistoriesKind);
}

} // namespace

HistoryItem::HistoryItem(const char* text) : text(text ? text : "") {}

// Takes off one quote at each end, the pair that Save adds; quotes inside the text stay. A lone
// quote becomes an empty text, and the second test keeps pop_back off an empty string.
HistoryItem::HistoryItem(INIStream& stream)
{
    stream.GetString("T", "\"\"", text);
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
}

bool HistoryItem::IsEqual(const BaseObject* other) const
{
    auto* item = dynamic_cast<const HistoryItem*>(other);
    return item && item->text == text;
}

void HistoryItem::Save(INIStream& stream)
{
    std::string quoted = "\"" + text + "\"";
    stream.SetString("T", quoted.c_str());
}

bool QueueList::IsEqual(const BaseObject* other) const
{
    auto* list = dynamic_cast<const QueueList*>(other);
    return list && list->id == id;
}

// The table stores the record's address, so the record must outlive its registration. False means
// that every slot is taken. For an id registered twice the earlier free slot wins the lookup.
bool RegisterHistoryItemFactory(HistoryItemFactory& record, uint16_t listId, HistoryItem* (*loader)(INIStream&),
                                HistoryItem* (*creator)(const char*))
{
    record.listId = listId;
    record.loader = loader;
    record.creator = creator;
    for (HistoryItemFactory*& slot : g_factories) {
        if (!slot) {
            slot = &record;
            return true;
        }
    }
    return false;
}

const HistoryItemFactory* FindHistoryItemFactory(uint16_t listId)
{
    for (HistoryItemFactory* slot : g_factories)
        if (slot && slot->listId == listId)
            return slot;
    return nullptr;
}

void ResetHistoryItemFactories()
{
    g_factories.fill(nullptr);
}

HistoryItem* CreateHistoryItem(uint16_t listId, const char* text)
{
    const HistoryItemFactory* factory = FindHistoryItemFactory(listId);
    // A missing factory, a missing creator or a creator that returns null all end in the plain
    // item, so the caller gets an item in each case.
    if (factory && factory->creator)
        if (HistoryItem* item = factory->creator(text))
            return item;
    return new HistoryItem(text);
}

QueueList* InputHistory::FindList(uint16_t listId) const
{
    for (const auto& list : lists)
        if (list->id == listId)
            return list.get();
    return nullptr;
}

// Takes ownership of the entry, also when it replaces an equal one; a null entry is ignored and
// creates no list.
void InputHistory::Add(HistoryItem* entry, uint16_t listId)
{
    std::unique_ptr<HistoryItem> owned(entry);
    if (!owned)
        return;
    QueueList* list = FindList(listId);
    if (!list) {
        lists.push_back(std::make_unique<QueueList>(listId));
        list = lists.back().get();
    }
    auto& entries = list->entries;
    bool removed = false;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if ((*it)->IsEqual(owned.get())) {
            entries.erase(it);
            removed = true;
            break;
        }
    }
    // Removing an equal entry has already made room, so the oldest one, at the front, goes only
    // when nothing was removed.
    if (!removed && entries.size() >= kMaxHistoryEntries)
        entries.erase(entries.begin());
    entries.push_back(std::move(owned));
}

// Counts back from the newest: with three entries, n = 0 gives index 2 and n = 2 gives index 0.
// The pointer still belongs to the list, and a later Add may delete the item.
HistoryItem* InputHistory::GetItem(uint16_t listId, uint32_t n) const
{
    QueueList* list = FindList(listId);
    if (!list || list->entries.size() <= n)
        return nullptr;
    return list->entries[list->entries.size() - 1 - n].get();
}

const char* InputHistory::GetText(uint16_t listId, uint32_t n) const
{
    HistoryItem* item = GetItem(listId, n);
    return item ? item->Text() : nullptr;
}

// Compares the stored text exactly, case included, and does not ask the item's IsEqual.
HistoryItem* InputHistory::FindItem(uint16_t listId, const char* text) const
{
    QueueList* list = FindList(listId);
    if (!list || !text)
        return nullptr;
    for (const auto& entry : list->entries)
        if (entry->text == text)
            return entry.get();
    return nullptr;
}

uint32_t InputHistory::Count(uint16_t listId) const
{
    QueueList* list = FindList(listId);
    return list ? static_cast<uint32_t>(list->entries.size()) : 0;
}

// Adds to what is already in memory without clearing it first. A file that cannot be opened
// changes nothing.
void InputHistory::Load(const std::string& fileName)
{
    INIStream stream(fileName.c_str());
    // Read-only: a stream in macro mode is never written back.
    stream.macro = 1;
    if (!stream.opened)
        return;
    // The names are copied first, because the loop below changes the stream's current section
    // while it reads.
    std::vector<std::string> names;
    for (const SectionItem section : stream.Sections())
        names.emplace_back(section->Name());
    for (const std::string& name : names) {
        size_t bar = name.find('_');
        // The index after "_" is not read: the file's order decides.
        if (bar == std::string::npos || bar + 1 >= name.size())
            continue;
        // The part before the bar is the id in hex: "01A2_3" gives 0x01A2.
        auto listId = static_cast<uint16_t>(StrToUL32(std::string_view(name).substr(0, bar), nullptr, 16));
        stream.section = name;
        const HistoryItemFactory* factory = FindHistoryItemFactory(listId);
        HistoryItem* entry = factory && factory->loader ? factory->loader(stream) : new HistoryItem(stream);
        Add(entry, listId);
    }
}

bool InputHistory::Save(const std::string& fileName) const
{
    bool any = false;
    for (const auto& list : lists)
        any = any || !list->entries.empty();
    // With nothing to store, an old file is removed rather than left to bring back stale texts at
    // the next load; this counts as success.
    if (!any) {
        RemoveHistoriesFile(fileName);
        return true;
    }
    // The old file stays until the new one is whole: INIStream writes beside it and renames.
    INIStream stream(fileName.c_str());
    stream.kind = &kHistoriesKind;
    stream.RemoveSectionsPrefixed("");
    for (const auto& list : lists) {
        for (size_t i = 0; i < list->entries.size(); ++i) {
            char name[32];
            // The index starts at 0 for the oldest entry of each list and keeps the section names
            // of one list apart.
            std::snprintf(name, sizeof name, "%04X_%u", static_cast<unsigned>(list->id & 0xFFFF), static_cast<unsigned>(i));
            stream.section = name;
            list->entries[i]->Save(stream);
        }
    }
    bool written = stream.Flush();
    stream.macro = 1; // written once, not again by the destructor
    return written;
}

InputHistory& TheInputHistory()
{
    // Never destroyed: the histories are written by an exit routine, after static destructors ran.
    static InputHistory* store = new InputHistory;
    return *store;
}

std::string HistoriesFileName()
{
    return std::string(CurrentProgramName()) + ".HST";
}

void LoadInputHistories()
{
    TheInputHistory().Load(HistoriesFileName());
}

void SaveInputHistories()
{
    // In the current directory, named in full: a failure at exit says which file it was.
    TheInputHistory().Save(FullPath(HistoriesFileName()));
}
