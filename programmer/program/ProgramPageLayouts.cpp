// The Program window's pages as layouts over their control ids.
#include "programmer/program/ProgramPageLayouts.h"

#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Page buttons never take Enter: the pages give Enter a meaning of their own.
QPushButton* PageButton(QWidget* t, uint32_t id, const char* caption)
{
    QPushButton* button = layout::Button(t, id, caption);
    button->setAutoDefault(false);
    return button;
}

// Two columns of equal width stand over a message line that starts empty and the progress group.
// The row of columns and the group both have stretch 1, so they share the spare height.
void BuildProgramPage(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Program");
    auto* row = new QHBoxLayout;
    row->addWidget(layout::TreeView(t, 20612), 1);
    auto* right = new QVBoxLayout;
    QListWidget* buffers = layout::ListBox(t, 21854);
    QLabel* buffersLabel = layout::Static(t, 0, "&Buffer:");
    // The buddy lets the caption's mnemonic, Alt+B, move the focus to the list, since a label does
    // not take it itself.
    buffersLabel->setBuddy(buffers);
    right->addWidget(buffersLabel);
    right->addWidget(buffers, 1);
    QComboBox* repetitions = layout::ComboBox(t, 21869);
    // Keeps the box wide enough for about eight characters, whatever its entries are.
    repetitions->setMinimumContentsLength(8);
    QLabel* repetitionsLabel = layout::Static(t, 0, "R&epetitions:");
    repetitionsLabel->setBuddy(repetitions);
    right->addWidget(repetitionsLabel);
    right->addWidget(repetitions);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PageButton(t, 512, "&Run"));
    // The window takes the Stop button over when it is set up; until then it waits hidden.
    QPushButton* stop = PageButton(t, 21076, "&Stop");
    // Stop is also left out of the button row's layout, so it takes no space there.
    // ProgramWindow::PlaceStopButton later gives it Run's size and position.
    stop->hide();
    buttons->addWidget(PageButton(t, 511, "&View"));
    buttons->addWidget(PageButton(t, 20975, "Edit &Auto..."));
    buttons->addWidget(PageButton(t, kIdHelp, "&Help"));
    right->addLayout(buttons);
    row->addLayout(right, 1);
    top->addLayout(row, 1);
    top->addWidget(layout::Static(t, 21586, ""));
    QGroupBox* progress = layout::Group(t, 0, "Operation Progress");
    // The message pane takes this place when the page is made.
    auto* place = new QWidget(progress);
    SetControlId(place, 21024);
    place->hide();
    layout::GroupLayout(progress)->addWidget(place);
    top->addWidget(progress, 1);
}

// The mode list with its buttons gets two thirds of the spare width and the check boxes one third,
// by the stretches 2 and 1.
void BuildModesPage(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Programming Modes");
    top->addWidget(layout::Static(t, 21273, ""));
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(layout::ListBox(t, 20501), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PageButton(t, 505, "&Edit"));
    buttons->addWidget(PageButton(t, 513, "Mi&n value"));
    buttons->addWidget(PageButton(t, 514, "Ma&x value"));
    buttons->addWidget(PageButton(t, 515, "&Defaults"));
    buttons->addWidget(PageButton(t, kIdHelp, "&Help"));
    left->addLayout(buttons);
    row->addLayout(left, 2);
    auto* checks = new QVBoxLayout;
    checks->addWidget(layout::CheckBox(t, 21875, "Insert test"));
    checks->addWidget(layout::CheckBox(t, 20597, "Reverse bytes order"));
    checks->addWidget(layout::CheckBox(t, 21874, "Blank check before program"));
    checks->addWidget(layout::CheckBox(t, 21873, "Verify after program"));
    checks->addWidget(layout::CheckBox(t, 21872, "Verify after read"));
    // The stretch takes the spare height, so the check boxes stay together at the top.
    checks->addStretch(1);
    row->addLayout(checks, 1);
    top->addLayout(row, 1);
}

void BuildAddressesPage(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Addresses && split");
    top->addWidget(layout::Static(t, 20539, ""));
    auto* form = new QFormLayout;
    layout::Row(form, "Chip &start:", layout::ComboBox(t, 21868));
    layout::Row(form, "Chip &end:", layout::ComboBox(t, 21867));
    layout::Row(form, "&Buffer start:", layout::ComboBox(t, 21866));
    top->addLayout(form);
    top->addWidget(layout::Static(t, 21865, ""));
    QGroupBox* split = layout::Group(t, 0, "Split");
    QVBoxLayout* g = layout::GroupLayout(split);
    // The order here is the order on the page. The ids do not follow it (Even byte is 21871, Odd
    // byte 21870), so a button's position cannot be worked out from its id.
    const struct {
        uint32_t id;
        const char* caption;
    } buttons[] = {{20593, "No split"}, {21871, "Even byte"}, {21870, "Odd byte"}, {21876, "Byte 0"},
                   {20907, "Byte 1"},   {20908, "Byte 2"},    {20909, "Byte 3"}};
    // The buttons are children of the group box: Qt makes radio buttons with the same parent
    // exclude each other.
    for (const auto& b : buttons)
        g->addWidget(layout::RadioButton(split, b.id, b.caption));
    top->addWidget(split);
    top->addStretch(1);
    auto* help = new QHBoxLayout;
    help->addStretch(1);
    help->addWidget(PageButton(t, kIdHelp, "&Help"));
    top->addLayout(help);
}

} // namespace

// Each page's constructor comes here through WithLayouts before its base looks the template up.
// The function therefore runs once per page made, and a repeated call must leave the registered
// templates alone.
void EnsureProgramPageLayouts()
{
    // Each id is that of the English template and must stay paired with its own builder. The
    // Russian variant lies 10000 higher: 22226 goes with 32226.
    const struct {
        uint32_t id;
        DialogLayoutBuilder build;
    } pages[] = {{22226, BuildProgramPage}, {22227, BuildModesPage}, {22228, BuildAddressesPage}};
    for (const auto& page : pages)
        EnsureBilingualDialogLayout(page.id, page.build);
}
