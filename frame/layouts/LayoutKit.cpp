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

#include <vector>

namespace layout {

namespace {

// Creates the controls that layout builders assemble, each with its caption in the selected
// language and its control id. Captions pass through this function, where null becomes an empty
// text. Builders start with DialogLayout, add groups, rows and controls, and finish with
// ButtonRow; BuddyLabels then walks the completed layout to connect the labels that Row has not
// already connected.
QString Text(const char* caption)
{
    return ToQ(PickLangText(caption ? caption : ""));
}

// Returns the widget with its own type, so creating and tagging it fit in one expression.
template <class W>
W* WithId(W* widget, uint32_t id)
{
    SetControlId(widget, id);
    return widget;
}

// The widgets of a layout in the order they were laid out, the contents of a group box after it.
void CollectInLayoutOrder(const QLayout* layout, std::vector<QWidget*>& out)
{
    // Ends the recursion at widgets that have no layout of their own.
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // An item holds a widget, a nested layout or mere space; stretches match neither branch
        // and are skipped.
        if (QWidget* w = item->widget()) {
            out.push_back(w);
            CollectInLayoutOrder(w->layout(), out);
        } else if (const QLayout* inner = item->layout()) {
            CollectInLayoutOrder(inner, out);
        }
    }
}

// In "Save && &Exit" the pair at 5 and 6 is skipped and the "&" at 8 counts, while "A && B" has no
// mnemonic. A lone "&" at the very end is ignored, as no letter follows it.
bool HasMnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return true;
        ++i; // "&&" is a plain ampersand
    }
    return false;
}

// Labels and group boxes are ruled out by type, whatever their focus policy; other widgets must
// accept focus, since the mnemonic sends it there.
bool TakesLabel(const QWidget* w)
{
    return !qobject_cast<const QLabel*>(w) && !qobject_cast<const QGroupBox*>(w) && w->focusPolicy() != Qt::NoFocus;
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
    // With the size policy below, the width follows these 24 characters, so a long entry does not
    // widen the dialog.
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
    // Lets Qt assume one size for all items instead of measuring each, which matters in long
    // lists.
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
    // The constructor installs the layout on the group, which then owns it; GroupLayout fetches it
    // from there.
    new QVBoxLayout(group);
    return group;
}

QVBoxLayout* GroupLayout(QGroupBox* group)
{
    // Gives null when the group's layout is missing or is not a QVBoxLayout.
    return qobject_cast<QVBoxLayout*>(group->layout());
}

QLabel* Row(QFormLayout* form, const char* caption, QWidget* field, uint32_t labelId)
{
    // The label shares the field's parent, so field must not be null.
    auto* label = new QLabel(Text(caption), field->parentWidget());
    if (labelId)
        SetControlId(label, labelId);
    label->setBuddy(field);
    form->addRow(label, field);
    return label;
}

QHBoxLayout* ButtonRow(QWidget* parent, std::initializer_list<ButtonDef> buttons)
{
    // Created without a parent: the caller must add the row to a layout, which then takes
    // ownership.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const ButtonDef& def : buttons) {
        QPushButton* button = Button(parent, def.id, def.caption);
        // Enter presses the default button; a row without the OK id gets no default here.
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
    // Keeps the window from being shrunk below what its contents need.
    top->setSizeConstraint(QLayout::SetMinimumSize);
    return top;
}

void BuddyLabels(QWidget* target)
{
    std::vector<QWidget*> widgets;
    CollectInLayoutOrder(target->layout(), widgets);
    for (size_t i = 0; i < widgets.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(widgets[i]);
        // Labels made by Row already have their buddy and are left alone.
        if (!label || label->buddy() || !HasMnemonic(label->text()))
            continue;
        // For "&Start:", a plain label "mm" and an edit field, the search passes over "mm" and
        // picks the field. For "&A", "&B" and a field, "&A" stops at "&B" and stays without a
        // buddy, while "&B" gets the field.
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            auto* next = qobject_cast<QLabel*>(widgets[j]);
            if (next && HasMnemonic(next->text()))
                break; // the next control belongs to that label
            if (TakesLabel(widgets[j])) {
                label->setBuddy(widgets[j]);
                break;
            }
        }
    }
}

} // namespace layout
