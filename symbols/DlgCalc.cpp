// The calculator dialog.
#include "symbols/DlgCalc.h"

#include "common/Message.h"
#include "common/OptionKeys.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/HComboBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "symbols/ArithTables.h"
#include "symbols/BaseTypes.h"
#include "symbols/Evaluator.h"
#include "symbols/SSymbol.h"
#include "symbols/SymbolFormat.h"
#include "symbols/TypeRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

uint8_t CalcCopyAs = 0;
uint8_t CalcSignedValues = 0;
uint8_t CalcLeadingZeroes = 1;

void RegisterCalculatorOptions()
{
    RegisterOptionKey("CalcCopyAs", CalcCopyAs);
    RegisterOptionKey("CalcSignedValues", CalcSignedValues);
    RegisterOptionKey("CalcLeadingZeroes", CalcLeadingZeroes);
}

namespace {

constexpr uint32_t kExpressionSize = 513; // 512 characters and the zero
constexpr uint32_t kRowCapacity = 128;
constexpr uint32_t kClipboardFailed = 6432;

struct CalcRow {
    uint16_t cast;
    uint16_t format;
};
// Unsigned decimal, hexadecimal, binary, float and character; the index is the copy choice.
constexpr CalcRow kRows[5] = {
    {TypeULong, FormatDecimal}, {TypeULong, FormatHex}, {TypeULong, FormatBinary},
    {TypeFloat, FormatBinary},  {TypeUChar, FormatChar},
};

// The value of the expression, evaluated once; the rows convert it to their types as the
// row's cast "(type)(e)" would.
struct CalcValue {
    bool ok = false;
    uint16_t type = 0;
    uint64_t slot = 0;
};

CalcValue EvaluateOnce(const char* text)
{
    CalcValue v;
    const ExprValue* r = EvaluateExpression(text ? text : "", '\0');
    if (r->error)
        return v;
    uint16_t type = ResolveTypedef(r->type);
    if (STypeIndex* rec = TypeRecordAt(type)) {
        // As the rows' casts take them: a pointer converts as its value taken as unsigned int;
        // an array, a structure or a function does not convert at all ("??").
        if (rec->tag != TagPointer)
            return v;
        v.type = TypeUInt;
        v.slot = r->value & 0xFFFFFFFF;
    } else if ((r->kind == OperandMemory && r->address != 0xFFFFFFFFu) || (r->isRegister && r->registerSymbol)) {
        // An object shows what it holds after the evaluation, so that an assignment shows the
        // value it stored: one read, not a second evaluation. A register is read through its
        // symbol: a bit has no address of its own, a field is part of its register, and a
        // reversed register's bytes are turned round.
        SSymbol object;
        object.kind = KindVariable;
        object.SetType(type);
        object.address = r->address;
        object.space = r->space;
        SSymbol& source = r->isRegister ? *r->registerSymbol : object;
        uint8_t bytes[8] = {};
        if (source.ReadValue(0, bytes) != kSymOk)
            return v;
        uint64_t slot = 0;
        for (int i = 7; i >= 0; --i)
            slot = (slot << 8) | bytes[i];
        if (type > TypeLongDouble && type != TypeUWord && type != TypeBoolean)
            return v;
        v.type = type == TypeUWord ? uint16_t{TypeUInt} : type == TypeBoolean ? uint16_t{TypeUChar} : type;
        v.slot = slot;
    } else {
        if (type > TypeLongDouble && type != TypeUWord && type != TypeBoolean)
            return v;
        v.type = type == TypeUWord ? uint16_t{TypeUInt} : type == TypeBoolean ? uint16_t{TypeUChar} : type;
        v.slot = r->value;
    }
    v.ok = true;
    return v;
}

std::string RowFromValue(int row, const CalcValue& v, uint16_t flags)
{
    if (!v.ok || row < 0 || row > 4)
        return "??";
    uint64_t slot = v.slot;
    ConvertValue(v.type, kRows[row].cast, slot);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(slot >> (8 * i));
    std::string text = FormatBasicValue(kRows[row].cast, kRows[row].format, flags, bytes);
    if (text.size() >= kRowCapacity)
        text.resize(kRowCapacity - 1);
    return text;
}

void BuildCalc(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Evaluate/Modify/Calculator");
    top->addWidget(layout::ComboBox(t, DlgCalc::IdExpression));
    auto* middle = new QHBoxLayout;
    top->addLayout(middle);
    auto* grid = new QGridLayout;
    static const char* const kCaptions[5] = {"Decimal:", "Hex:", "Binary:", "Float:", "ASCII:"};
    // The value column starts at one place and is wide enough for the longest row (32 binary
    // digits and "b"), whatever the rows show: "??" and a value must not move the fields.
    const int valueWidth = t->fontMetrics().horizontalAdvance(QString(34, QLatin1Char('0')));
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(layout::Static(t, 0, kCaptions[i]), i, 0);
        QLabel* field = layout::Static(t, DlgCalc::kRowIds[i], "");
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setMinimumWidth(valueWidth);
        grid->addWidget(field, i, 1);
    }
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    middle->addLayout(grid, 1);
    QGroupBox* copy = layout::Group(t, 0, "Copy as:");
    const std::pair<uint32_t, const char*> radios[] = {{DlgCalc::IdDec, "&Dec"},     {DlgCalc::IdHex, "&Hex"},
                                                       {DlgCalc::IdBin, "Bi&n"},     {DlgCalc::IdFloat, "&Float"},
                                                       {DlgCalc::IdAscii, "&ASCII"}};
    for (const auto& [id, caption] : radios)
        layout::GroupLayout(copy)->addWidget(layout::RadioButton(copy, id, caption));
    middle->addWidget(copy);
    top->addWidget(layout::CheckBox(t, DlgCalc::IdSigned, "&Signed values"));
    top->addWidget(layout::CheckBox(t, DlgCalc::IdLeadingZeroes, "Display leading &zeroes"));
    top->addLayout(layout::ButtonRow(t, {{DlgCalc::IdDone, "Done"}, {DlgCalc::IdCopy, "&Copy"}, {9, "Help"}}));
}

uint32_t CalcTemplateId()
{
    return EnsureBilingualDialogLayout(DlgCalc::Template, BuildCalc);
}

} // namespace

std::string CalculatorRowText(int row, const char* expression, uint16_t flags)
{
    return RowFromValue(row, EvaluateOnce(expression), flags);
}

DlgCalc::DlgCalc(QWidget* parent) : SDialog(CalcTemplateId(), parent)
{
    expressionItem_ = new DIComboBox(IdExpression, DIComboBox::AllowEmpty, kExpressionSize, &expression_, IdExpression);
    SetChildren(new SSChildren{expressionItem_,
                               new DIRadioButtons(&CalcCopyAs, {IdDec, IdHex, IdBin, IdFloat, IdAscii}),
                               new DICheckBox(&CalcSignedValues, IdSigned),
                               new DICheckBox(&CalcLeadingZeroes, IdLeadingZeroes)});
}

DlgCalc::~DlgCalc() = default;

QComboBox* DlgCalc::Expression() const
{
    return qobject_cast<QComboBox*>(Item(IdExpression));
}

std::string DlgCalc::RowText(int row) const
{
    return row >= 0 && row < 5 ? GetItemText(kRowIds[row]) : std::string();
}

void DlgCalc::SetupWindow()
{
    SDialog::SetupWindow();
    // The expression joins the history when the dialog closes, not at every keystroke.
    if (expressionItem_ && expressionItem_->Combo())
        expressionItem_->Combo()->addToHistory = 0;
    UpdateResults();
}

void DlgCalc::CleanupWindow()
{
    if (!closing_) {
        closing_ = true;
        if (expressionItem_ && expressionItem_->Combo())
            expressionItem_->Combo()->addToHistory = 1;
        // The options and the last expression stay.
        if (ValidateAll())
            StoreAll();
    }
    SDialog::CleanupWindow();
}

bool DlgCalc::Find(uint32_t id, uint32_t notifyCode)
{
    if (id == IdExpression && (notifyCode == CBN_EDITCHANGE || notifyCode == CBN_SELCHANGE)) {
        if (notifyCode == CBN_SELCHANGE && Expression())
            Expression()->setEditText(Expression()->currentText());
        UpdateResults();
        return true;
    }
    if (notifyCode == BN_CLICKED) {
        switch (id) {
        case IdCopy: CopyResult(); return true;
        case IdSigned:
        case IdLeadingZeroes: UpdateResults(); return true;
        case IdDone: CmOk(); return true;
        default: break;
        }
    }
    return SDialog::Find(id, notifyCode);
}

void DlgCalc::UpdateResults()
{
    if (closing_)
        return;
    if (ValidateAll())
        StoreAll();
    std::string e = Expression() ? FromQ(Expression()->currentText()) : expression_;
    uint16_t flags = kFmtValue | kFmtNoTypes;
    if (CalcSignedValues)
        flags |= kFmtSigned;
    if (CalcLeadingZeroes)
        flags |= kFmtZeroPad;
    // One evaluation per edit: an assignment in the text is carried out once.
    CalcValue value = EvaluateOnce(e.c_str());
    for (int row = 0; row < 5; ++row)
        SetItemTextPlain(kRowIds[row], RowFromValue(row, value, flags));
}

void DlgCalc::CopyResult()
{
    if (ValidateAll())
        StoreAll();
    std::string text = RowText(CalcCopyAs < 5 ? CalcCopyAs : 0).substr(0, 129);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        DoMessage("m", kClipboardFailed);
        return;
    }
    // The row's text is code page 1251, as shown; the clipboard takes it as the row shows it.
    clipboard->setText(ToQ(text));
    if (FromQ(clipboard->text()) != text)
        DoMessage("m", kClipboardFailed);
}

void RunCalculator()
{
    DlgCalc dialog;
    dialog.Execute();
}

void InstallCalculator()
{
    Neighbour::SymbolHooks().runCalculator = &::RunCalculator;
}
