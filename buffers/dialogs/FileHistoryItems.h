// The entries of the Load and Save dialogs' file-name histories: each file name with the format,
// space and address texts chosen with it.
#pragma once

#include "frame/options/InputHistory.h"

#include <cstdint>
#include <string>

constexpr uint16_t kLoadHistoryList = 20599;
constexpr uint16_t kSaveHistoryList = 20783;

class FileLoadHistoryItem : public HistoryItem {
public:
    explicit FileLoadHistoryItem(const char* text);
    explicit FileLoadHistoryItem(INIStream& stream);
    // T, then AddrSpace, Format, BinLoadAddr and Offset.
    void Save(INIStream& stream) override;

    uint16_t AddrSpace = 0;
    uint16_t Format = 0;
    std::string BinLoadAddr = "0"; // at most 63 characters
    std::string Offset = "0";      // at most 63 characters
};

class FileSaveHistoryItem : public HistoryItem {
public:
    explicit FileSaveHistoryItem(const char* text);
    explicit FileSaveHistoryItem(INIStream& stream);
    // T, then AddrSpace, Format, StartAddr and EndAddr.
    void Save(INIStream& stream) override;

    uint16_t AddrSpace = 0;
    uint16_t Format = 0;
    std::string StartAddr = "0"; // at most 79 characters
    std::string EndAddr = "0";   // at most 79 characters
};

// The two factories of the histories file (start-up).
void RegisterFileHistoryFactories();

// Texts as the entries keep them: cut to the field's length.
std::string LoadEntryText(const std::string& text);
std::string SaveEntryText(const std::string& text);
