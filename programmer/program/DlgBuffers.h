// DlgBuffers and DlgEditBuffer: the list of buffers, and the setup of one buffer.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class Buffer;
class DIListBox;
class HComboBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// Template 21853 (Russian 31853): the buffer's name with its input history, the size and the
// unit size of sub-level 0, OK, Cancel and Help. OK applies the setup; Cancel leaves the buffer.
class DlgEditBuffer : public SDialog {
public:
    enum : uint32_t { Template = 21853, IdName = 21854, IdSizeGroup = 21099, IdAutoUnit = 21603, IdForceByte = 20593 };
    explicit DlgEditBuffer(Buffer& buffer, QWidget* parent = nullptr);
    ~DlgEditBuffer() override;

    void SetupWindow() override;
    // An empty name keeps the dialog open with the focus on the name.
    void CmOk() override;

    QComboBox* Name() const;
    // The radio button of a size choice (index into SizeChoices).
    QRadioButton* SizeButton(size_t i) const;
    QRadioButton* ForceByte() const;

private:
    Buffer& buffer_;
    std::unique_ptr<HComboBox> name_;
};

// Template 21855 (Russian 31855): the buffer list with Add, Delete, Edit, View, Done and Help.
class DlgBuffers : public SDialog {
public:
    enum : uint32_t { Template = 21855, IdList = 20755, IdAdd = 507, IdDelete = 508, IdEdit = 505, IdView = 511,
                      IdDone = 502 };
    explicit DlgBuffers(QWidget* parent = nullptr);

    // Refills the list with the given entry selected and enables the buttons.
    void Refresh(int selected);
    void CmAdd();
    void CmDelete();
    void CmEdit();
    void CmView();
    // Done: refused while the buffer list is empty.
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    QListWidget* List() const;
    QPushButton* Button(uint32_t id) const;

    // How the setup dialog runs; tests answer it without a modal loop.
    std::function<bool(DlgEditBuffer&)> runSetup;

private:
    // The selected entry read back from the list, or -1.
    int Selected();

    DIListBox* list_ = nullptr; // owned by the descriptor list
};

// Command 21855 "&Buffers...": the dialog, then every window redrawn.
void CmBuffers();
