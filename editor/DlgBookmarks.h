// The bookmark dialogs of an editor window: its ten bookmarks, and the global bookmarks.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>

class EditorWindow;

// Template 21798: title 6434 "Set Bookmark" or 6435 "Retrieve Bookmark"; per bookmark i (0-9)
// the button 21811 + i ("&1" ... "1&0") and the text 21911 + i with its description; the button
// 22172 "&Global bookmarks..." and Cancel. A bookmark button closes the dialog and sets the
// bookmark (set mode) or goes to it (retrieve mode, where the buttons of unset bookmarks are
// disabled). The global button runs DlgGlobalMark in the same mode; unless that was cancelled,
// this dialog closes too.
class DlgMark : public SDialog {
public:
    enum : uint32_t {
        Template = 21798,
        IdFirstButton = 21811,
        IdFirstText = 21911,
        IdGlobal = 22172,
    };
    DlgMark(EditorWindow& window, bool set, QWidget* parent = nullptr);

    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

private:
    EditorWindow& window_;
    bool set_;
};

// Template 22170: title 6544 "Set global bookmark" or 6545 "Retrieve global bookmark"; the list
// 20543 of the global bookmarks, the label 21100 "Preview" and the blue preview text 21099 (the
// bookmarked line, when an editor window shows its file); "Delete" (508); OK reads "&Set" or
// "&Goto". OK in set mode appends a global bookmark of the window's file and position; in
// retrieve mode it opens the selected bookmark's file and goes there.
class DlgGlobalMark : public SDialog {
public:
    enum : uint32_t {
        Template = 22170,
        IdList = 20543,
        IdPreview = 21099,
        IdPreviewLabel = 21100,
        IdDelete = 508,
    };
    DlgGlobalMark(EditorWindow& window, bool set, QWidget* parent = nullptr);

    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;
    void CmOk() override;

private:
    void Fill();
    void ShowPreview();
    int Selected() const;

    EditorWindow& window_;
    bool set_;
    int selected_ = 0;
};
