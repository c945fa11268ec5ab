// The search dialog of an editor window and the commands that run a search from it.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

class EditorDocument;

// Template 21678 "Search for text": the search text (history 21676), the search options, the
// scope and origin, and the multi-file choices, which are enabled only while 22100 is ticked.
class DlgSearch : public SDialog {
public:
    enum : uint32_t {
        Template = 21678,
        IdText = 21676,
        IdCase = 21675,
        IdWords = 21666,
        IdRegular = 21668,
        IdGlobal = 21669,
        IdSelected = 21667,
        IdFromCursor = 21670,
        IdEntire = 21672,
        IdMultiFile = 22100,
        IdProject = 21250,
        IdDependencies = 21472,
        IdUseWildcards = 20554,
        IdWildcards = 21334,
        IdSubDirs = 20648,
        IdStartPath = 21335,
        IdBrowse = 500,
    };
    DlgSearch(bool hasBlock, QWidget* parent = nullptr);

    void SetupWindow() override;
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

protected:
    // A dialog built on the search dialog's controls under its own template.
    DlgSearch(uint32_t templateId, bool hasBlock, QWidget* parent);

private:
    void FollowChecks();
    bool hasBlock_;
    std::string text_;
};

// The search dialog's controls under a caption; with replace also the replacement box, the
// prompt check box and "Change &All".
void BuildSearchLayout(QWidget* target, const char* caption, bool replace);

// The current search text: the newest entry of the search history (empty when there is none).
std::string CurrentSearchText();

// "&Search for text..." (repeat false) and "&Repeat search" on the document of an editor
// window. The dialog opens over owner.
void CmSearch(EditorDocument& doc, bool repeat, QWidget* owner);
