// PPropertySheet: a sheet of SPDialog pages that opens on the page last used under its title,
// validates only the pages already shown, and brings a failing page to the front.
#pragma once

#include "frame/dialog/DialogKeyHook.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

class BButton;
class QTabWidget;
class SPDialog;

class PPropertySheet : public QDialog, public KeyHookClient {
public:
    // The title is string titleId; the start page is the one remembered for it.
    PPropertySheet(uint32_t titleId, uint32_t flags, QWidget* parent = nullptr);
    ~PPropertySheet() override;

    void AddPage(SPDialog* page);
    int PageCount() const;
    SPDialog* Page(int index) const;
    void SelectPage(SPDialog* page);
    SPDialog* CurrentPage() const;
    QTabWidget* Tabs() const { return tabs_; }

    // Runs modally inside a busy scope: IDOK when OK ended it and Cancel was not forced.
    virtual int Execute();
    virtual void SetupWindow();
    // Asked before OK is carried out; false: OK does nothing.
    virtual bool CanOk() { return true; }
    // Ends the sheet as cancelled.
    void Cancel();
    // OK: every page already set up, in order, is validated and stored; the first that fails
    // becomes current and the sheet stays open.
    void PressOk();
    void PressHelp();
    // Makes the sheet a control inside parent: it is never centred, Esc and OK do not close it,
    // and it hooks the keys of its own controls instead of every key of the program.
    void MakeChildSheet(QWidget* parent);
    bool IsChildSheet() const { return childSheet_; }
    bool IsSetUp() const { return setUp_; }

    bool HookKey(uint32_t virtualKey, uint32_t keyData, bool ctrl) override;

    uint32_t titleId;
    uint32_t currentPage = 0;
    uint32_t flags;
    std::vector<std::unique_ptr<BButton>> bitmapButtons;
    uint8_t cancelled = 0;

    void setVisible(bool visible) override;
    void done(int result) override;
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Cleanup();
    void PageChanged(int index);

    QTabWidget* tabs_ = nullptr;
    uint32_t startPage_ = 0;
    bool setUp_ = false;
    bool childSheet_ = false;
};

// The sheets whose window is set up, oldest first.
std::vector<PPropertySheet*>& ActiveSheets();
// The page remembered for a title in this run, 0 when none.
uint32_t RememberedPage(uint32_t titleId);
void RememberPage(uint32_t titleId, uint32_t pageIndex);
void ForgetRememberedPages();
