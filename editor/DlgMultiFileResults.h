// The results dialog of the multi-file search.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

class QListWidget;

// Template 22166 "Multi-file search results": the files with hits in the chosen order, the
// selected file's date and size and the line of its last hit. OK ("&Edit" or a double click)
// leaves the chosen index in ChosenResult().
class DlgSearchResults : public SDialog {
public:
    enum : uint32_t {
        Template = 22166,
        IdList = 20543,
        IdByName = 20583,
        IdByExtension = 21650,
        IdByTime = 20600,
        IdBySize = 21989,
        IdConsiderDir = 21475,
        IdDetails = 21099,
        IdHitLine = 21011,
        IdEdit = 505,
        IdClose = 20857,
    };
    explicit DlgSearchResults(QWidget* parent = nullptr);

    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    QListWidget* List() const;

private:
    // Sorts by the options and fills the list, selecting the entry at index.
    void Refill(int index);
    void ShowDetails();
    void Choose();
};
