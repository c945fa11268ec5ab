// What the data-file dialogs and the block-operations dialog share: space ids checked against
// the buffers, the buffer and sub-level lists, the file-name row, the browse filters and the run
// of the standard file dialog.
#pragma once

#include "frame/dialog/TransferData.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

class DIListBox;
class HistoryItem;
class QHBoxLayout;
class QWidget;
class SIDialog;

// A buffer index beyond the buffer list becomes 0, then a sub-level index beyond that buffer's
// sub-levels becomes 0.
uint16_t ValidateSpaceId(uint16_t id);

// Every buffer's name, the buffer of index selected; the sub-levels of a buffer by their descriptions.
void FillBufferList(ListBoxData& data, uint16_t selected);
void FillSubLevelList(ListBoxData& data, uint16_t buffer, uint16_t selectedLevel);
// The selected row of a list, 0 when none is.
uint16_t SelectedIndex(const DIListBox* list);
// Another buffer chosen: the sub-level list shows that buffer's sub-levels, in its units, the
// same sub-level selected. Quiet: the list's own selection change is not announced.
void FollowBufferChoice(DIListBox* buffers, DIListBox* levels);

// The file-name combo box with its label and the browse button beside it.
QHBoxLayout* FileNameRow(QWidget* target, uint32_t fileId, uint32_t browseId);

// A browse filter of a format: its name and patterns; a format without a name of its own
// offers only "All files".
struct BrowseFilter {
    const char* name;
    const char* patterns;
};
// The standard dialog a browse runs: open or save, the filters by format number, the title's
// text id.
struct BrowseSetup {
    bool save;
    std::span<const BrowseFilter> filters;
    uint32_t titleId;
};
// The Load and Save dialogs' setups.
BrowseSetup DataFileBrowse(bool save);

// The standard open or save dialog with the format's filter and "All files"; the name and
// directory preset from text. The chosen name as the file system spells it, or empty on Cancel.
std::string BrowseDataFile(const BrowseSetup& setup, uint16_t format, const std::string& text, QWidget* parent);

// The format radio buttons 22141 ... (format number = index).
constexpr uint16_t kFormatButton0 = 22141;
// POF is offered only for a device whose description marks its images as fuse maps; the
// other formats always.
bool FormatOffered(uint16_t format);

// Whether the file may be written (it exists and is writable, or its directory is); 5230 when not.
bool CheckFileCreatable(const std::string& fullPath);
// The full path of a name typed into a load dialog's file box when the file can be opened; else
// empty, after 5229 with the focus on the file box.
std::string ReadableFullPath(SIDialog& dialog, const std::string& name, uint32_t fileId);
// Evaluates a field's text as an address of space into value; an error (the evaluator has shown
// it) focuses the field and gives false.
bool FieldAddress(SIDialog& dialog, const std::string& text, uint16_t space, uint32_t fieldId, uint32_t& value);
// The full path of a name typed into a save dialog's file box when the file may be written;
// else empty, after 5230 with the focus on the file box.
std::string CreatableFullPath(SIDialog& dialog, const std::string& name, uint32_t fileId);

// The format of the checked radio button among the first formats buttons; 0 when none is checked.
uint16_t CheckedFormatButton(const SIDialog& dialog, uint16_t formats);
// Checks only the button of format, or the first when format is not offered or not among them.
void CheckFormatButton(SIDialog& dialog, uint16_t format, uint16_t formats);
// Reads the combo boxes, as OK does: the file name's entry becomes the newest, with the default
// fields until the caller fills them.
void ReadComboBoxes(SIDialog& dialog, std::initializer_list<uint32_t> combos);
// Browse: runs the standard dialog preset from the file box, puts a chosen name there and
// focuses it.
void BrowseIntoFileBox(SIDialog& dialog, QWidget* parent, const BrowseSetup& setup, uint16_t format,
                       uint32_t fileId);
// Enables the buttons of the formats offered; a withheld format checked gives way to the first.
void OfferFormatButtons(SIDialog& dialog, uint16_t formats);
// The entry of the history list whose text is the file box's name; nullptr when there is none.
HistoryItem* FileHistoryEntry(const SIDialog& dialog, uint32_t fileId, uint16_t listId);
