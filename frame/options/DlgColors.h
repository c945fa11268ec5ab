// The "Customize colors" dialog: its rules (entries, schemes, Cancel) and the command that runs it.
#pragma once

#include "frame/options/ColorSchemes.h"
#include "frame/options/ColorSet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// What the dialog's controls show for the selected entry (null: a set node or nothing).
struct ColorControls {
    bool systemEnabled = false, systemChecked = false;
    bool invertedEnabled = false, invertedChecked = false;
    bool styleEnabled = false, bold = false, italic = false;
    bool editEnabled = false, spreadEnabled = false;
};
ColorControls ControlsFor(const ColorEntry* entry);

class ColorsDialogModel {
public:
    // Keeps a copy of every entry of every registered set, for Cancel.
    ColorsDialogModel();

    struct EntryRef {
        ColorSet* set;
        ColorEntry* entry;
        ColorEntry copy;
    };
    const std::vector<EntryRef>& Entries() const { return entries_; }

    // The four check boxes into the entry.
    void SetChecks(ColorEntry& entry, bool system, bool inverted, bool bold, bool italic);
    void SetValue(ColorEntry& entry, uint32_t value);
    // The system colour dialog over the entry's colour and the custom colours; after OK both
    // take the dialog's values. False when it was cancelled.
    bool Edit(ColorEntry& entry, QWidget* owner);
    // Every entry of every set with the same name takes the value, StdUsed and InvUsed.
    void Spread(const ColorEntry& from);

    std::vector<SchemeFile> schemes;
    int selectedScheme = -1;
    // The scheme's colours apply at once; the current scheme name stays.
    bool ChooseScheme(int index);
    // Message 5040 for an empty name; a new name gets the first free numbered file.
    bool Save(const std::string& name);
    // Deletes the file of the scheme of that name and drops that scheme from the list.
    bool Remove(const std::string& name);
    // Keeps the changes, makes the name current and saves the scheme.
    bool Ok(const std::string& name);
    // Remembers where the dialog was (a set node: entryId 0) and, unless OK ran, gives every
    // entry back its state from the opening.
    void Close(bool haveSelection, uint32_t setKind, uint16_t entryId);

    bool restoreOnClose = true;
    // Colours changed: the frame and the windows repaint.
    std::function<void()> changed;

private:
    void Changed();
    int FindScheme(const std::string& name) const;

    std::vector<EntryRef> entries_;
};

// Command 20868: runs the dialog over parent. IDOK or IDCANCEL.
int RunDlgColors(QWidget* parent);
// The layout of template 20858.
void RegisterDlgColorsLayout();
