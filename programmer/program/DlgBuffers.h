// DlgBuffers and DlgEditBuffer: the list of buffers, and the setup of one buffer.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <cstdint>

class Buffer;
class HComboBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class DlgEditBuffer : public QDialog {
public:
    enum : uint32_t { Template = 21853, IdName = 21854, IdSizeGroup = 21099, IdAutoUnit = 21603, IdForceByte = 20593 };
    DlgEditBuffer(Buffer& buffer, QWidget* parent = nullptr);
    ~DlgEditBuffer() override;

    // Stays open (false) on an empty name.
    bool CmOk();
    QComboBox* Name() const { return name_; }
    QRadioButton* SizeButton(size_t i) const { return sizes_[i]; }
    QRadioButton* ForceByte() const { return forceByte_; }

private:
    Buffer& buffer_;
    QComboBox* name_ = nullptr;
    std::unique_ptr<HComboBox> nameHistory_;
    std::array<QRadioButton*, 5> sizes_{};
    QRadioButton* autoUnit_ = nullptr;
    QRadioButton* forceByte_ = nullptr;
};

class DlgBuffers : public QDialog {
public:
    enum : uint32_t { Template = 21855, IdList = 20755, IdAdd = 507, IdDelete = 508, IdEdit = 505, IdView = 511,
                      IdDone = 502 };
    explicit DlgBuffers(QWidget* parent = nullptr);

    void Refresh(int selected);
    void CmAdd();
    void CmDelete();
    void CmEdit();
    void CmView();
    void CmOk();

    QListWidget* List() const { return list_; }
    QPushButton* Button(uint32_t id) const;

    // How the setup dialog runs; tests answer it without a modal loop.
    std::function<bool(DlgEditBuffer&)> runSetup;

private:
    QListWidget* list_ = nullptr;
};

// Command 21855 "&Buffers...": the dialog, then every window redrawn.
void CmBuffers();
