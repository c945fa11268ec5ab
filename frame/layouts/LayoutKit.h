// Building blocks of dialog layouts: controls with their ids and captions, group boxes, aligned
// rows and the standard button row. Captions are the system's texts (bilingual pairs allowed).
#pragma once

#include <cstdint>
#include <initializer_list>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace layout {

// The selected half of caption, for Qt.
void SetCaption(QWidget* target, const char* caption);

QPushButton* Button(QWidget* parent, uint32_t id, const char* caption);
QCheckBox* CheckBox(QWidget* parent, uint32_t id, const char* caption, bool threeState = false);
QRadioButton* RadioButton(QWidget* parent, uint32_t id, const char* caption);
// A drop-down combo box has an edit field; a drop-down list has none.
QComboBox* ComboBox(QWidget* parent, uint32_t id, bool dropDown = true);
QLineEdit* Edit(QWidget* parent, uint32_t id);
QListWidget* ListBox(QWidget* parent, uint32_t id);
QTreeWidget* TreeView(QWidget* parent, uint32_t id);
QLabel* Static(QWidget* parent, uint32_t id, const char* caption);
// A group box with its caption and a vertical layout for its contents.
QGroupBox* Group(QWidget* parent, uint32_t id, const char* caption);
QVBoxLayout* GroupLayout(QGroupBox* group);

// A row "caption  field" in a form layout; the caption's mnemonic focuses the field.
QLabel* Row(QFormLayout* form, const char* caption, QWidget* field, uint32_t labelId = 0);

struct ButtonDef {
    uint32_t id;
    const char* caption;
};
// The standard button row, right-aligned: OK (default), Cancel, Help, or the buttons given.
QHBoxLayout* ButtonRow(QWidget* parent, std::initializer_list<ButtonDef> buttons = {{1, "OK"}, {2, "Cancel"}, {9, "&Help"}});

// The dialog's top layout: contents above the button row.
QVBoxLayout* DialogLayout(QWidget* target, const char* caption);

// Gives every label with a mnemonic and no buddy the control that follows it in the layout
// (inside group boxes too), so that its letter focuses the control and no "&" shows.
void BuddyLabels(QWidget* target);

} // namespace layout
