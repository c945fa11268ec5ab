// What the Load and Save dialogs share: space ids checked against the buffers, the buffer and
// sub-level lists, the browse filters and the run of the standard file dialog.
#pragma once

#include "frame/dialog/TransferData.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class HistoryItem;
class QWidget;
class SIDialog;

// A buffer index beyond the buffer list becomes 0, then a sub-level index beyond that buffer's
// sub-levels becomes 0.
uint16_t ValidateSpaceId(uint16_t id);

// Every buffer's name, the id's buffer selected; the sub-levels of a buffer by their descriptions.
void FillBufferList(ListBoxData& data, uint16_t id);
void FillSubLevelList(ListBoxData& data, uint16_t buffer, uint16_t selectedLevel);

// The standard open or save dialog with the format's filter and "All files"; the name and
// directory preset from text. The chosen name as the file system spells it, or empty on Cancel.
std::string BrowseDataFile(bool save, uint16_t format, const std::string& text, QWidget* parent);

// The format radio buttons 22141 ... (format number = index).
constexpr uint16_t kFormatButton0 = 22141;
// POF is offered only for a device whose description marks its images as fuse maps; the
// other formats always.
bool FormatOffered(uint16_t format);

// Whether the file may be written (it exists and is writable, or its directory is); 5230 when not.
bool CheckFileCreatable(const std::string& fullPath);

// The format of the checked radio button among the first formats buttons; 0 when none is checked.
uint16_t CheckedFormatButton(const SIDialog& dialog, uint16_t formats);
// Checks only the button of format, or the first when format is not offered or not among them.
void CheckFormatButton(SIDialog& dialog, uint16_t format, uint16_t formats);
// Browse: reads the combo boxes (so the file name's entry gets the default fields, as OK does),
// runs the standard dialog preset from the file box, puts a chosen name there and focuses it.
void BrowseIntoFileBox(SIDialog& dialog, QWidget* parent, bool save, uint16_t format, uint32_t fileId,
                       std::initializer_list<uint32_t> combos);
// Enables the buttons of the formats offered; a withheld format checked gives way to the first.
void OfferFormatButtons(SIDialog& dialog, uint16_t formats);
// The entry of the history list whose text is the file box's name; nullptr when there is none.
HistoryItem* FileHistoryEntry(const SIDialog& dialog, uint32_t fileId, uint16_t listId);
