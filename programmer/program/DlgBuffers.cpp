// The Buffers and Buffer Setup dialogs.
#include "programmer/program/DlgBuffers.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "frame/ActiveWindows.h"
#include "frame/ApWindow.h"
#include "frame/NeighbourHooks.h"
#include "frame/QtText.h"
#include "frame/dialog/HComboBox.h"
#include "programmer/Buffer.h"
#include "programmer/DeviceSelection.h"
#include "programmer/program/BufferSetup.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/HelpKey.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {


void RedrawAllWindows()
{
    if (FrameHooks().refreshWindows)
        FrameHooks().refreshWindows(true);
}

} // namespace

DlgEditBuffer::DlgEditBuffer(Buffer& buffer, QWidget* parent) : QDialog(parent), buffer_(buffer)
{
    setWindowTitle(ToQ(PickLangText("Buffer Setup")));
    name_ = WithId(new QComboBox, IdName);
    name_->setEditable(true);
    SubLevel* level = buffer.subLevels.empty() ? nullptr : buffer.subLevels[0].get();
    auto* sizeBox = WithId(new QGroupBox(ToQ(Format(PickLangText("Size for sub-level '%s'"), level ? level->name : ""))),
                          IdSizeGroup);
    auto* sizeLayout = new QVBoxLayout(sizeBox);
    // Radio buttons with no bound variable: none is set when no size matches.
    auto* sizeGroup = new QButtonGroup(this);
    sizeGroup->setExclusive(false);
    std::optional<size_t> current = level ? CurrentSizeChoice(*level) : std::nullopt;
    for (size_t i = 0; i < SizeChoices.size(); ++i) {
        sizes_[i] = WithId(new QRadioButton(ToQ(PickLangText(SizeChoices[i].caption))), SizeChoices[i].controlId);
        sizes_[i]->setAutoExclusive(false);
        sizes_[i]->setChecked(current && *current == i);
        sizes_[i]->setEnabled(level && SizeChoiceAllowed(*level, i));
        sizeGroup->addButton(sizes_[i], static_cast<int>(i));
        sizeLayout->addWidget(sizes_[i]);
    }
    QObject::connect(sizeGroup, &QButtonGroup::idClicked, this, [this](int id) {
        for (size_t i = 0; i < sizes_.size(); ++i)
            sizes_[i]->setChecked(static_cast<int>(i) == id);
    });
    auto* unitBox = new QGroupBox(ToQ(PickLangText("Unit size")));
    auto* unitLayout = new QVBoxLayout(unitBox);
    autoUnit_ = WithId(new QRadioButton(ToQ(PickLangText("Auto, equal to the unit size of device"))), IdAutoUnit);
    forceByte_ = WithId(new QRadioButton(ToQ(PickLangText("Force byte"))), IdForceByte);
    unitLayout->addWidget(autoUnit_);
    unitLayout->addWidget(forceByte_);
    (level && level->forceByte ? forceByte_ : autoUnit_)->setChecked(true);

    auto* ok = new QPushButton(ToQ(PickLangText("OK")));
    auto* cancel = new QPushButton(ToQ(PickLangText("Cancel")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(AddHelp(this, Template));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name_);
    layout->addWidget(sizeBox);
    layout->addWidget(unitBox);
    layout->addLayout(buttons);
    // Up to 64 characters: the box's limit counts the terminating zero.
    nameHistory_ = std::make_unique<HComboBox>(this, IdName, 65, buffer.name.c_str(), IdName);
    ComboBoxData names;
    nameHistory_->Transfer(names, tdSetData);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

DlgEditBuffer::~DlgEditBuffer() = default;

bool DlgEditBuffer::CmOk()
{
    std::optional<size_t> size;
    for (size_t i = 0; i < sizes_.size(); ++i)
        if (sizes_[i]->isChecked())
            size = i;
    // The name is read back into its history; an empty one is refused below and is not kept.
    nameHistory_->addToHistory = nameHistory_->WindowText().empty() ? 0 : 1;
    ComboBoxData names;
    nameHistory_->Transfer(names, tdGetData);
    if (!ApplyBufferSetup(buffer_, nameHistory_->text, size, forceByte_->isChecked())) {
        name_->setFocus();
        return false;
    }
    accept();
    RedrawAllWindows();
    return true;
}

DlgBuffers::DlgBuffers(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQ(PickLangText("Buffers")));
    runSetup = [](DlgEditBuffer& d) { return d.exec() == QDialog::Accepted; };
    list_ = WithId(new QListWidget, IdList);
    auto* group = new QGroupBox(ToQ(PickLangText("Buffer &List")));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list_);
    struct B {
        uint32_t id;
        const char* caption;
    } buttons[] = {{IdAdd, "&Add..."}, {IdDelete, "&Delete"}, {IdEdit, "&Edit..."}, {IdView, "View"}, {IdDone, "Done"}};
    auto* column = new QVBoxLayout;
    for (const B& b : buttons) {
        auto* button = WithId(new QPushButton(ToQ(PickLangText(b.caption))), b.id);
        column->addWidget(button);
        uint32_t id = b.id;
        QObject::connect(button, &QPushButton::clicked, this, [this, id] {
            switch (id) {
            case IdAdd: CmAdd(); break;
            case IdDelete: CmDelete(); break;
            case IdEdit: CmEdit(); break;
            case IdView: CmView(); break;
            default: CmOk(); break;
            }
        });
    }
    column->addWidget(AddHelp(this, Template));
    column->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(column);
    Refresh(0);
}

QPushButton* DlgBuffers::Button(uint32_t id) const
{
    return findChild<QPushButton*>(QStringLiteral("c%1").arg(id));
}

void DlgBuffers::Refresh(int selected)
{
    auto& buffers = BufferList();
    list_->clear();
    for (auto& b : buffers)
        list_->addItem(ToQ(b->GetDescription().substr(0, 259)));
    if (selected >= 0 && selected < list_->count())
        list_->setCurrentRow(selected);
    bool any = !buffers.empty();
    Button(IdDelete)->setEnabled(buffers.size() > 1);
    Button(IdEdit)->setEnabled(any);
    Button(IdView)->setEnabled(any);
    Button(IdDone)->setEnabled(any);
}

void DlgBuffers::CmAdd()
{
    if (!CanAddBuffer())
        return;
    auto buffer = std::make_unique<Buffer>(NewBufferName());
    DlgEditBuffer setup(*buffer, this);
    if (!runSetup(setup))
        return;
    BufferList().push_back(std::move(buffer));
    Refresh(static_cast<int>(BufferList().size()) - 1);
}

void DlgBuffers::CmDelete()
{
    int row = list_->currentRow();
    if (row < 0 || !DeleteBuffer(static_cast<size_t>(row)))
        return;
    Refresh(0);
    RedrawAllWindows();
}

void DlgBuffers::CmEdit()
{
    int row = list_->currentRow();
    auto& buffers = BufferList();
    if (row < 0 || static_cast<size_t>(row) >= buffers.size())
        return;
    DlgEditBuffer setup(*buffers[static_cast<size_t>(row)], this);
    runSetup(setup);
    NotifyBuffersChanged();
    Refresh(row);
}

void DlgBuffers::CmView()
{
    int row = list_->currentRow();
    if (row >= 0)
        ShowBufferDumpWindow(static_cast<uint16_t>(row * 4));
}

void DlgBuffers::CmOk()
{
    if (BufferList().empty()) {
        DoMessage("m", 5186u);
        return;
    }
    accept();
}

void CmBuffers()
{
    DlgBuffers dialog(GetDialogParent());
    dialog.exec();
    RedrawAllWindows();
}
