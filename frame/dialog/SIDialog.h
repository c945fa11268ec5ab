// SIDialog: the binding part of dialogs and property pages: descriptors, dependency rules,
// bitmap buttons, static-text colours, and the helpers that read and set controls by id.
#pragma once

#include "common/Format.h"
#include "frame/dialog/SSChildren.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class BButton;
class HComboBox;
class QObject;
class QWidget;

// Dependents enabled while the controlling button is checked (mode 0) or not checked (mode 1).
struct DepItem {
    std::vector<uint32_t> dependents;
    uint32_t controllingId = 0;
    uint32_t mode = 0;
};

// One pass of the dependency rules, without windows: which ids end enabled and disabled.
// checked(id) tells whether a controlling button is checked (indeterminate counts as checked);
// enable(id, on) is called for each dependent in rule order.
template <class Checked, class Enable>
void ApplyDependencyRules(const std::vector<DepItem>& rules, Checked checked, Enable enable)
{
    std::vector<uint32_t> disabled;
    for (const DepItem& rule : rules) {
        bool on = checked(rule.controllingId);
        if (rule.mode == 1)
            on = !on;
        for (uint32_t id : rule.dependents) {
            bool already = false;
            for (uint32_t d : disabled)
                already = already || d == id;
            // A control that an earlier rule disabled in this pass stays disabled.
            if (already)
                continue;
            if (!on)
                disabled.push_back(id);
            enable(id, on);
        }
    }
}

class SIDialog {
public:
    SIDialog();
    virtual ~SIDialog();
    SIDialog(const SIDialog&) = delete;
    SIDialog& operator=(const SIDialog&) = delete;

    // Reads every descriptor back in order; false at the first invalid one (later ones unread).
    virtual bool ValidateAll();

    // The window whose controls the binding reaches.
    virtual QWidget* DialogWindow() const = 0;
    // The owner's command routing: a control's command as if the control had sent it.
    virtual void RouteCommand(uint32_t id) = 0;

    // Building.
    void SetChildren(SSChildren* list);
    void AddCheckBoxes(std::initializer_list<uint16_t> ids);
    void AddRadioButtons(std::initializer_list<uint16_t> ids);
    void AddBitmapButton(uint16_t controlId, uint16_t bitmapId);
    void UseWindowCaption(uint16_t controlId);
    void SetButtonCaption(uint16_t controlId, uint16_t textId);
    void AddDependency(uint16_t controllingId, uint32_t mode, std::initializer_list<uint16_t> ids);
    void SetItemColor(uint16_t controlId, uint32_t color);

    // Running.
    void PutAll();
    void StoreAll();
    void UpdateDependencies();

    // By control id.
    DlgItemDescr* FindItem(uint32_t id) const;
    void* GetItemData(uint32_t id) const;
    QWidget* GetControl(uint32_t id) const;
    HComboBox* GetComboBox(uint32_t id) const;
    ComboBoxData* GetComboData(uint32_t id) const;
    uint32_t GetComboValue(uint32_t id) const;
    // The combo box's edit text, at most its text limit.
    std::string GetComboText(uint32_t id) const;
    // Reads an edit descriptor back and gives its buffer.
    std::string ReadItemText(uint32_t id);
    void EnableItem(uint32_t id, bool enable);
    void EnableItems(std::initializer_list<uint32_t> ids);
    void DisableItems(std::initializer_list<uint32_t> ids);
    void DisableItem(uint32_t id) { EnableItem(id, false); }
    // 0-terminated id arrays.
    void EnableItemList(const uint32_t* ids);
    void DisableItemList(const uint32_t* ids);
    void CheckItem(uint32_t id);
    void UncheckItem(uint32_t id);
    void UncheckItems(std::initializer_list<uint32_t> ids);
    void UncheckItemList(const uint32_t* ids);
    // 0, 1, or 2 for indeterminate.
    uint32_t IsItemChecked(uint32_t id) const;
    template <class... A>
    void SetItemText(uint32_t id, std::string_view format, const A&... args)
    {
        std::string text = Format(format, args...);
        // The system formats into a buffer of the format's length and 512 more.
        if (text.size() > format.size() + 511)
            text.resize(format.size() + 511);
        SetItemTextPlain(id, text);
    }
    void SetItemTextPlain(uint32_t id, const std::string& text);
    // At most 16,383 characters.
    std::string GetItemText(uint32_t id) const;
    void ReplaceInItemText(uint32_t id, const char* pattern, const char* replacement);
    void FocusItem(uint32_t id);
    void BrowseDir(uint32_t id);

    // The dialog item with that id (bound or not), or null.
    QWidget* Item(uint32_t id) const;

    // Set-up steps shared by dialogs and pages.
    // Bitmap buttons for every push button whose id + 10000 names a bitmap (ids below idLimit).
    void CreateBitmapButtons(uint32_t idLimit);
    void ApplyWindowCaptions();
    void ApplyColors();
    BButton* FindBitmapButton(uint32_t controlId) const;

    std::unique_ptr<SSChildren> descriptors; // the descriptor list
    struct ItemColor {
        uint32_t controlId;
        uint32_t color;
    };
    std::vector<ItemColor> colors;
    std::vector<uint32_t> windowCaptionIds;
    uint8_t noDoubleClickOk = 0;
    uint8_t contextHelp = 1;
    std::vector<std::unique_ptr<BButton>> bitmapButtons;
    std::vector<DepItem> dependencies;

private:
    std::vector<std::unique_ptr<QObject>> doubleClickButtons_;
};
