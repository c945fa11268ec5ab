// What list boxes and combo boxes exchange with their dialogs: the strings and the selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The direction of a transfer between a control and its data.
enum TransferDirection { tdGetData = 0, tdSetData = 1 };

// AddString pushes one entry to each of strings and itemDatas, so an index means the same item in
// both. The selection is held by index alone, and its text is looked up on demand.
struct ListBoxData {
    std::vector<std::string> strings;
    std::vector<uint32_t> itemDatas;
    std::vector<int> selIndices; // one entry in a single-selection list

    void Clear()
    {
        strings.clear();
        itemDatas.clear();
        selIndices.clear();
    }
    void AddString(const std::string& text, bool isSelected = false, uint32_t itemData = 0)
    {
        strings.push_back(text);
        itemDatas.push_back(itemData);
        if (isSelected)
            Select(static_cast<int>(strings.size()) - 1);
    }
    // Replaces the whole selection: after two AddString calls with isSelected set, only the later
    // string is selected.
    void Select(int index) { selIndices.assign(1, index); }
    void ResetSelections() { selIndices.clear(); }
    int GetSelIndex() const { return selIndices.empty() ? -1 : selIndices.front(); }
    std::string GetSelString() const
    {
        int i = GetSelIndex();
        return i >= 0 && i < static_cast<int>(strings.size()) ? strings[static_cast<size_t>(i)] : std::string();
    }
};

// Keeps the selection as text and as index, because typed text need not match a list entry;
// selIndex is then -1.
struct ComboBoxData {
    std::vector<std::string> strings;
    std::vector<uint32_t> itemDatas;
    std::string selection; // the edit text, or the selected string
    int selIndex = -1;

    void Clear()
    {
        strings.clear();
        itemDatas.clear();
        selection.clear();
        selIndex = -1;
    }
    void AddString(const std::string& text, bool isSelected = false, uint32_t itemData = 0)
    {
        strings.push_back(text);
        itemDatas.push_back(itemData);
        // Follows the push, so the new string is the last one: the third string added selects
        // index 2.
        if (isSelected)
            Select(static_cast<int>(strings.size()) - 1);
    }
    void Select(int index)
    {
        selIndex = index;
        // An index outside the list, such as -1, gives an empty text.
        selection = index >= 0 && index < static_cast<int>(strings.size()) ? strings[static_cast<size_t>(index)] : std::string();
    }
    void SelectString(const std::string& text)
    {
        selection = text;
        selIndex = -1;
        // The loop runs to the end, so the last duplicate wins: "A" in {"A", "B", "A"} gives 2.
        for (size_t i = 0; i < strings.size(); ++i)
            if (strings[i] == text)
                selIndex = static_cast<int>(i);
    }
    int GetSelIndex() const { return selIndex; }
    const std::string& GetSelString() const { return selection; }
};
