// Dialog item descriptors: each binds one control (or a group of radio buttons) to a program
// variable or buffer, puts the value in, reads and checks it back, and stores it after OK.
#pragma once

#include "frame/dialog/TransferData.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ACheckBox;
class ARadioButton;
class HComboBox;
class ODListBox;
class QAbstractButton;
class QButtonGroup;
class QWidget;
class SIDialog;

// A program variable of 8, 16 or 32 bits that a radio group or a check box stands for.
class IntRef {
public:
    IntRef(uint8_t* v) : p8(v) {}
    IntRef(uint16_t* v) : p16(v) {}
    IntRef(uint32_t* v) : p32(v) {}
    uint32_t Get() const { return p8 ? *p8 : p16 ? *p16 : p32 ? *p32 : 0; }
    void Set(uint32_t v) const
    {
        if (p8)
            *p8 = static_cast<uint8_t>(v);
        else if (p16)
            *p16 = static_cast<uint16_t>(v);
        else if (p32)
            *p32 = v;
    }

private:
    uint8_t* p8 = nullptr;
    uint16_t* p16 = nullptr;
    uint32_t* p32 = nullptr;
};

class DlgItemDescr {
public:
    enum Kind : uint32_t { RadioButtons = 0, CheckBox = 1, ComboBox = 2, ListBox = 4, TreeView = 5, Edit = 6 };

    DlgItemDescr(uint32_t kind, uint16_t id) : kind(kind), id(id) {}
    virtual ~DlgItemDescr() = default;
    DlgItemDescr(const DlgItemDescr&) = delete;
    DlgItemDescr& operator=(const DlgItemDescr&) = delete;

    virtual void CreateControl() = 0;
    virtual void PutData() = 0;
    // False: the item is invalid and the dialog stays open.
    virtual bool GetData() = 0;
    virtual void StoreData() {}
    virtual void SetValue(uint16_t /*value*/) {}
    virtual uint16_t GetValue() { return 0; }
    // The descriptor's own data (edit buffer, list data), null when none.
    virtual void* ItemData() { return nullptr; }

    // The bound control on the dialog's window, null when the layout lacks it.
    QWidget* Widget() const;

    uint32_t kind;
    uint16_t id;
    SIDialog* dialog = nullptr;
    uint16_t value = 0;
};

class DIRadioButtons : public DlgItemDescr {
public:
    DIRadioButtons(IntRef variable, std::initializer_list<uint16_t> ids);
    // The consecutive ids firstId ... firstId + count - 1.
    DIRadioButtons(IntRef variable, uint16_t firstId, uint32_t count);
    ~DIRadioButtons() override;

    void CreateControl() override;
    void PutData() override;
    bool GetData() override;
    void StoreData() override;
    void SetValue(uint16_t v) override;
    uint16_t GetValue() override;

    IntRef variable;
    std::vector<uint16_t> ids;
    uint32_t count = 0;

private:
    void Show(uint32_t index);
    void Checked(QAbstractButton* button);
    std::vector<std::unique_ptr<ARadioButton>> buttons_;
    // The descriptor's own group: one checked at most among its buttons alone, whatever other
    // radio buttons share their parent widget.
    std::unique_ptr<QButtonGroup> group_;
};

class DICheckBox : public DlgItemDescr {
public:
    DICheckBox(IntRef variable, uint16_t id);
    ~DICheckBox() override;

    void CreateControl() override;
    void PutData() override;
    bool GetData() override;
    void StoreData() override;
    void SetValue(uint16_t v) override;

    IntRef variable;

private:
    std::unique_ptr<ACheckBox> box_;
};

class DIComboBox : public DlgItemDescr {
public:
    enum Flags : uint16_t { AllowEmpty = 1, Evaluate = 2, StoreText = 4, NoCheckDisabled = 8 };

    // text is a buffer of size bytes (the text limit keeps the entry below size).
    DIComboBox(uint16_t id, uint16_t flags, uint32_t size, char* text, uint32_t historyId);
    // The same over a string, at most size - 1 characters.
    DIComboBox(uint16_t id, uint16_t flags, uint32_t size, std::string* text, uint32_t historyId);
    ~DIComboBox() override;

    void CreateControl() override;
    void PutData() override;
    bool GetData() override;
    void StoreData() override;
    void* ItemData() override { return &data; }

    HComboBox* Combo() const { return combo_.get(); }

    uint32_t size;
    char* text = nullptr;
    std::string* textString = nullptr;
    uint32_t historyId;
    uint16_t flags;
    uint32_t number = 0;
    ComboBoxData data;

private:
    std::unique_ptr<HComboBox> combo_;
};

class DIListBox : public DlgItemDescr {
public:
    explicit DIListBox(uint16_t id) : DlgItemDescr(ListBox, id) {}

    void CreateControl() override {}
    void PutData() override;
    bool GetData() override;
    void* ItemData() override { return &data; }

    ListBoxData data;
};

class DIListBoxOD : public DIListBox {
public:
    explicit DIListBoxOD(uint16_t id);
    ~DIListBoxOD() override;

    void CreateControl() override;
    void PutData() override;

    ODListBox* List() const { return list_.get(); }

private:
    std::unique_ptr<ODListBox> list_;
};

class DIEdit : public DlgItemDescr {
public:
    DIEdit(uint16_t id, uint32_t size);

    void CreateControl() override;
    void PutData() override;
    bool GetData() override;
    void* ItemData() override { return buffer.data(); }

    const char* Text() const { return buffer.data(); }
    void SetText(const char* text);

    // size bytes, zero-terminated; starts empty.
    std::vector<char> buffer;
    uint32_t size;
};
