// Controls for dialog layouts, each carrying its control id.
#include "frame/layouts/LayoutKit.h"

#include "common/LangText.h"
#include "frame/QtText.h"
#include "frame/dialog/ControlIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace layout {

namespace {

QString Text(const char* caption)
{
    return ToQ(PickLangText(caption ? caption : ""));
}

template <class W>
W* WithId(W* widget, uint32_t id)
{
    SetControlId(widget, id);
    return widget;
}

} // namespace

void SetCaption(QWidget* target, const char* caption)
{
    target->setWindowTitle(Text(caption));
}

QPushButton* Button(QWidget* parent, uint32_t id, const char* caption)
{
    auto* button = WithId(new QPushButton(Text(caption), parent), id);
    return button;
}

QCheckBox* CheckBox(QWidget* parent, uint32_t id, const char* caption, bool threeState)
{
    auto* box = WithId(new QCheckBox(Text(caption), parent), id);
    box->setTristate(threeState);
    return box;
}

QRadioButton* RadioButton(QWidget* parent, uint32_t id, const char* caption)
{
    return WithId(new QRadioButton(Text(caption), parent), id);
}

QComboBox* ComboBox(QWidget* parent, uint32_t id, bool dropDown)
{
    auto* combo = WithId(new QComboBox(parent), id);
    combo->setEditable(dropDown);
    // The list holds what the program puts there, never what Enter would add.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumContentsLength(24);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QLineEdit* Edit(QWidget* parent, uint32_t id)
{
    return WithId(new QLineEdit(parent), id);
}

QListWidget* ListBox(QWidget* parent, uint32_t id)
{
    auto* list = WithId(new QListWidget(parent), id);
    list->setUniformItemSizes(true);
    return list;
}

QTreeWidget* TreeView(QWidget* parent, uint32_t id)
{
    auto* tree = WithId(new QTreeWidget(parent), id);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    return tree;
}

QLabel* Static(QWidget* parent, uint32_t id, const char* caption)
{
    return WithId(new QLabel(Text(caption), parent), id);
}

QGroupBox* Group(QWidget* parent, uint32_t id, const char* caption)
{
    auto* group = WithId(new QGroupBox(Text(caption), parent), id);
    new QVBoxLayout(group);
    return group;
}

QVBoxLayout* GroupLayout(QGroupBox* group)
{
    return qobject_cast<QVBoxLayout*>(group->layout());
}

QLabel* Row(QFormLayout* form, const char* caption, QWidget* field, uint32_t labelId)
{
    auto* label = new QLabel(Text(caption), field->parentWidget());
    if (labelId)
        SetControlId(label, labelId);
    label->setBuddy(field);
    form->addRow(label, field);
    return label;
}

QHBoxLayout* ButtonRow(QWidget* parent, std::initializer_list<ButtonDef> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const ButtonDef& def : buttons) {
        QPushButton* button = Button(parent, def.id, def.caption);
        if (def.id == kIdOk) {
            button->setDefault(true);
            button->setAutoDefault(true);
        }
        row->addWidget(button);
    }
    return row;
}

QVBoxLayout* DialogLayout(QWidget* target, const char* caption)
{
    SetCaption(target, caption);
    auto* top = new QVBoxLayout(target);
    top->setSizeConstraint(QLayout::SetMinimumSize);
    return top;
}

} // namespace layout
