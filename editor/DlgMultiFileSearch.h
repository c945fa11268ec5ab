// The multi-file search and replace as the editor's commands run them: the editor windows, the
// progress box and the results dialog around the run.
#pragma once

#include "editor/MultiFileSearch.h"

#include <memory>

class EditorWindow;
class MSControl;
class ProgressBox;
class QWidget;

// The run's view of the program: open editor windows, the windows it opens, its boxes.
class MultiFileWindowHost : public MultiFileHost {
public:
    explicit MultiFileWindowHost(QWidget* owner);
    ~MultiFileWindowHost() override;

    EditorDocument* WindowText(const std::string& path, bool& readOnly) override;
    EditorDocument* ShowFile(const std::string& path) override;
    uint32_t RunInWindow(EditorDocument& text, const SearchRun& run) override;
    bool SaveWindow(EditorDocument& text) override;
    void CloseWindow(EditorDocument& text) override;
    int AskReplace(EditorDocument& text) override;
    void Message(const std::string& text, bool information) override;
    bool Overwrite(const std::string& name) override;
    void BeginCollect() override;
    void EndCollect() override;
    void OpenProgress(uint64_t total) override;
    void ProgressName(const std::string& path) override;
    void ProgressHit() override;
    void ProgressValue(uint64_t value) override;
    bool ProgressStopped() override;
    void CloseProgress() override;
    void Pump() override;

    // The progress box while it is open (tests).
    ProgressBox* Progress() const { return progress_.get(); }

private:
    void ShowNames();

    QWidget* owner_;
    std::unique_ptr<MSControl> busy_;
    std::unique_ptr<ProgressBox> progress_;
    // The gauge counts in units of 2^shift bytes, so that the total fits its 32 bits.
    unsigned shift_ = 0;
    std::vector<std::pair<char, std::string>> names_;
};

// The editor window whose text this is, or null.
EditorWindow* WindowOfText(EditorDocument& text);

// On OK of the search (replace false) or replace dialog with "Perform multi-file search": the
// run, then the results dialog of a search.
void CmMultiFileSearch(bool replace, QWidget* owner);
// Command 22167 and the end of a search: the results dialog; the file chosen is opened at its
// first hit.
void CmShowSearchResults(QWidget* owner);
