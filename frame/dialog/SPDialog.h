// SPDialog: a property page with the descriptor binding of dialogs.
#pragma once

#include "frame/dialog/SIDialog.h"

#include <QWidget>

#include <cstdint>
#include <string>

class DITreeView;
class PPropertySheet;
class TreeContainer;

class SPDialog : public QWidget, public SIDialog {
public:
    // The page joins the sheet; its layout is the template (Russian variant when selected).
    SPDialog(PPropertySheet* sheet, uint16_t resId, const char* title = nullptr);
    ~SPDialog() override;

    // Set up when the sheet first shows the page.
    virtual void SetupWindow();
    virtual void CleanupWindow() {}
    // Validates and stores the page; when it fails the page comes to the front and the focus
    // goes back where it was.
    virtual bool CanClose();
    // The page became the current one.
    virtual void SetActive();
    // The page's help topic (its template id).
    virtual void Help();
    // Validates and stores the page's items; false when one is invalid.
    virtual bool CmOk();
    virtual bool EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode);
    virtual bool HookKeyDown(uint32_t virtualKey, uint32_t keyData);
    virtual bool EvNotify(uint32_t id, int32_t code);
    virtual bool TreeItemDblClick(uint32_t controlId, DITreeView* tree, TreeContainer* node);
    // The page's commands: IDOK presses the sheet's OK. True when handled.
    virtual bool Find(uint32_t id, uint32_t notifyCode);
    virtual void EvHelp(uint32_t contextId, uint32_t controlId);

    void PressOk();
    bool IsSetUp() const { return setUp_; }
    bool TemplateFound() const { return templateFound_; }
    std::string Title() const { return title_; }

    QWidget* DialogWindow() const override { return const_cast<SPDialog*>(this); }
    void RouteCommand(uint32_t id) override;

    PPropertySheet* sheet;
    uint32_t resId;
    uint32_t templateId;
    uint8_t helpKeyPressed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string title_;
    bool setUp_ = false;
    bool templateFound_ = false;
};
