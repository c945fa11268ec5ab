// SDialog: the base of the program's dialogs: a layout by template id, descriptor binding,
// bitmap buttons, help contexts, the keyboard hook, centring and the close gate.
#pragma once

#include "frame/dialog/DialogKeyHook.h"
#include "frame/dialog/SIDialog.h"
#include "platform/Presenter.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class DITreeView;
class TreeContainer;

constexpr uint32_t kWaitBoxId = 20512; // kept out of the debug log
enum : uint32_t { SC_CLOSE = 0xF060 };

// A derived dialog binds its controls in its constructor:
//     DlgFill::DlgFill() : SDialog(20600)
//     {
//         SetChildren(new SSChildren{new DIComboBox(20601, DIComboBox::Evaluate, 64, startText, 0),
//                                    new DICheckBox(&FillReverse, 20602)});
//         AddDependency(20602, 0, {20603});
//     }
// and is run with Execute(); OK validates every item and stores them only when all are valid.
class SDialog : public QDialog, public SIDialog, public KeyHookClient {
public:
    // The layout is the Russian template (id + 10000) when Russian is selected and it exists,
    // else the template id; when neither exists the dialog cannot run (Execute gives -1).
    explicit SDialog(uint32_t resId, QWidget* parent = nullptr);
    ~SDialog() override;

    // Runs modally inside a busy scope: IDOK, IDCANCEL or the value given to EndDialog.
    virtual int Execute();
    virtual void SetupWindow();
    virtual void CleanupWindow();
    virtual void CmOk();
    virtual void CmCancel();
    // A closing signal ends the dialog while it runs modally: by its Cancel answer, which a
    // dialog without one ignores.
    virtual void EndForClose() { CmCancel(); }
    // Asked by CmOk after the items were stored; false keeps the dialog open.
    virtual bool CanClose() { return true; }
    // False drops the command (SC_CLOSE while mayClose is 0).
    virtual bool EvSysCommand(uint32_t command);
    // Key-downs reach derived dialogs first; true consumes the key.
    virtual bool HookKeyDown(uint32_t virtualKey, uint32_t keyData);
    virtual bool EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode);
    virtual bool EvNotify(uint32_t id, int32_t code);
    virtual bool TreeItemDblClick(uint32_t controlId, DITreeView* tree, TreeContainer* node);
    virtual void CenterWindow();
    virtual void CmHelp();
    // A help request for the dialog (contextId equal to helpContext) or for a control.
    virtual void EvHelp(uint32_t contextId, uint32_t controlId);
    // The response table: commands 1 (OK), 2 (Cancel) and 9 (Help). Derived dialogs answer
    // their own commands and then call this one. True when handled.
    virtual bool Find(uint32_t id, uint32_t notifyCode);

    void EndDialog(int result);
    bool TemplateFound() const { return templateFound_; }
    bool IsSetUp() const { return setUp_; }

    QWidget* DialogWindow() const override { return const_cast<SDialog*>(this); }
    void RouteCommand(uint32_t id) override;
    bool HookKey(uint32_t virtualKey, uint32_t keyData, bool ctrl) override;

    uint32_t helpContext;
    uint32_t resId;
    uint32_t templateId;
    uint8_t mayClose = 1;
    uint32_t lastClickedId = 0;

    void setVisible(bool visible) override;
    void done(int result) override;
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool templateFound_ = false;
    bool setUp_ = false;
};

// The dialogs whose window is set up, oldest first; the last is the topmost.
std::vector<SDialog*>& ActiveDialogs();

// Cancels every open dialog, newest first (the program's termination).
void CancelActiveDialogs();
// Ends every dialog that runs modally, newest first (EndForClose): a closing signal. Dialogs
// that are no modal loop, such as the pages of a window, stay.
void EndModalDialogs();

// The help context of a control's pop-up help: id + 100000 for OK, Cancel and Help, else
// the dialog's context in the high word and the control id in the low word.
uint32_t ControlHelpContext(uint32_t dialogContext, uint32_t controlId);

// Moves a window to the middle of its screen's work area (its size and stacking kept).
void CenterOnScreen(QWidget* window);

// Group boxes take the dialog colour of their captions; their contents keep the window's.
void ColorGroupBoxes(QWidget* root);
