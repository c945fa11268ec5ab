// The disabled-command set: commands that the main window's enablers report disabled whatever else holds.
#pragma once

#include <cstdint>
#include <vector>

// Each id is counted: an operation that adds a list and removes it again cannot enable a
// command that another operation, still running, has disabled.
class DisabledCmdSet {
public:
    // The enabler's decision passed through the set: false for a command in the set.
    bool Enable(uint32_t id, bool enable) const { return enable && !Contains(id); }
    // ids ends with 0. An id listed twice in one list counts once.
    void Add(const uint32_t* ids);
    // ids ends with 0. Takes back one hold of each listed id; ids not held change nothing.
    void Remove(const uint32_t* ids);
    void Clear() { entries_.clear(); }

    bool Contains(uint32_t id) const;
    bool Empty() const { return entries_.empty(); }
    // The ids held now, in the order they were first added.
    std::vector<uint32_t> Ids() const;

private:
    struct Entry {
        uint32_t id;
        uint32_t holds;
    };
    std::vector<Entry> entries_;
};

// The one process-wide set.
DisabledCmdSet& DisabledCommands();
