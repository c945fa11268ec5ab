// Input histories: the last texts entered per list id, kept for the run and in the ".HST" file.
#pragma once

#include "common/SContainer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class INIStream;

// One remembered entry. Entries of a list are equal when their texts are (case-sensitive);
// subclasses add their own fields and keys but keep that equality.
class HistoryItem : public BaseObject {
public:
    explicit HistoryItem(const char* text);
    // Key T of the stream's current section, one surrounding pair of quotes removed.
    explicit HistoryItem(INIStream& stream);
    ~HistoryItem() override = default;

    bool IsEqual(const BaseObject* other) const override;
    // Writes key T (the text in double quotes) into the stream's current section.
    virtual void Save(INIStream& stream);

    const char* Text() const { return text.c_str(); }

    std::string text;
};

// The entries of one list id, oldest first.
class QueueList : public BaseObject {
public:
    explicit QueueList(uint16_t id) : id(id) {}
    bool IsEqual(const BaseObject* other) const override;

    uint32_t id;
    std::vector<std::unique_ptr<HistoryItem>> entries;
};

// How the entries of one list id are built: from a section of the histories file, and from a
// text the operator typed.
struct HistoryItemFactory {
    uint16_t listId = 0;
    HistoryItem* (*loader)(INIStream& stream) = nullptr;
    HistoryItem* (*creator)(const char* text) = nullptr;
};

constexpr uint32_t kMaxHistoryEntries = 64;
constexpr uint32_t kMaxHistoryFactories = 63;

// Fills the record and takes it into the first free slot; refused (false) when all are used.
bool RegisterHistoryItemFactory(HistoryItemFactory& record, uint16_t listId, HistoryItem* (*loader)(INIStream&),
                                HistoryItem* (*creator)(const char*));
// The record registered for the list id, or null.
const HistoryItemFactory* FindHistoryItemFactory(uint16_t listId);
// Empties the factory table (tests).
void ResetHistoryItemFactories();
// A new entry for a typed text: by the creator registered for the list id, else a plain one.
HistoryItem* CreateHistoryItem(uint16_t listId, const char* text);

class InputHistory {
public:
    // Takes the entry; an equal older entry goes, else the oldest once the list is full.
    void Add(HistoryItem* entry, uint16_t listId);
    // The n-th newest entry (0 = newest), or null.
    HistoryItem* GetItem(uint16_t listId, uint32_t n) const;
    const char* GetText(uint16_t listId, uint32_t n) const;
    HistoryItem* FindItem(uint16_t listId, const char* text) const;
    // Entries of a list (0 when it does not exist).
    uint32_t Count(uint16_t listId) const;

    // Adds the entries of the file, in file order; a missing or unreadable file adds nothing.
    void Load(const std::string& fileName);
    // Writes every list, replacing the file only when the whole file was written; with no
    // entries at all the file is removed. False when the file could not be written.
    bool Save(const std::string& fileName) const;
    // Deletes every list without saving (a programmer selection).
    void Clear() { lists.clear(); }

    // Store order: lists in the order they were created.
    std::vector<std::unique_ptr<QueueList>> lists;

private:
    QueueList* FindList(uint16_t listId) const;
};

// The program's one store.
InputHistory& TheInputHistory();
// The current programmer name and ".HST", in the current directory.
std::string HistoriesFileName();
// Loads the store from the histories file (start-up, after a programmer selection's Clear).
void LoadInputHistories();
// Writes the store to the histories file (an exit routine).
void SaveInputHistories();
