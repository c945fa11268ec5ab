// QtPresenter: maps each request onto QMessageBox, QFileDialog, QColorDialog, QFontDialog or a list dialog.
#include "platform/QtPresenter.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QMessageBox::StandardButton ButtonOf(int answer)
{
    switch (answer) {
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(uint32_t style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Qt takes a filter's patterns from the parentheses that end its text. Each filter goes as its
// label followed by its own patterns, and the dialog shows the label alone (its details hidden):
// the patterns match what the request says, and a label that names its pattern shows it once.
QStringList FilterTexts(const std::vector<FileFilter>& filters)
{
    QStringList parts;
    for (const FileFilter& f : filters) {
        QString patterns = PresenterToQt(f.patterns);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        parts << PresenterToQt(f.name) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return parts;
}

uint32_t ToColorRef(const QColor& c)
{
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.blue()) << 16;
}

QColor FromColorRef(uint32_t rgb)
{
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

} // namespace

int QtPresenter::MessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(IconOf(request.style), PresenterToQt(request.caption), PresenterToQt(request.text),
                    QMessageBox::NoButton, request.owner);
    std::vector<int> answers = MessageBoxButtons(request.style);
    for (int answer : answers)
        box.addButton(ButtonOf(answer));
    box.setDefaultButton(ButtonOf(DefaultMessageBoxAnswer(request.style)));
    // Escape gives Cancel where the box has one, else the only button, as the system's box.
    if (answers.size() == 1)
        box.setEscapeButton(ButtonOf(answers.front()));
    int pressed = box.exec();
    for (int answer : answers)
        if (pressed == ButtonOf(answer))
            return answer;
    return answers.size() == 1 ? answers.front() : IDCANCEL;
}

FileDialogResult QtPresenter::FileDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, PresenterToQt(request.caption), PresenterToQt(request.directory));
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = FilterTexts(request.filters);
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Several files can be chosen only among those that exist.
    if (!request.save && request.multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(request.save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(PresenterToQt(request.defaultExtension));
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    if (!request.fileName.empty())
        dialog.selectFile(PresenterToQt(request.fileName));
    FileDialogResult result;
    result.filterIndex = request.filterIndex;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.ok = true;
    for (const QString& chosen : dialog.selectedFiles())
        result.fileNames.push_back(PresenterFromQt(chosen));
    // Names typed in quotes reach a dialog for one file as well: it takes the first.
    if (!request.multiSelect || request.save)
        result.fileNames.resize(1);
    result.fileName = result.fileNames.front();
    // The chosen filter as the dialog names it: its whole text, or the label it showed.
    const QString chosen = dialog.selectedNameFilter();
    for (int i = 0; i < filters.size(); ++i)
        if (chosen == filters[i] || chosen == PresenterToQt(request.filters[static_cast<size_t>(i)].name)) {
            result.filterIndex = i;
            break;
        }
    return result;
}

int QtPresenter::ChooseFromList(const ListChoiceRequest& request)
{
    QDialog dialog(request.owner);
    dialog.setWindowTitle(PresenterToQt(request.caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const std::string& item : request.items)
        list->addItem(PresenterToQt(item));
    int preselected = DefaultListAnswer(request);
    if (preselected >= 0)
        list->setCurrentRow(preselected);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
}

std::optional<uint32_t> QtPresenter::ChooseColor(const ColorRequest& request)
{
    if (request.customColors)
        for (int i = 0; i < static_cast<int>(request.customColors->size()); ++i)
            QColorDialog::setCustomColor(i, FromColorRef((*request.customColors)[static_cast<size_t>(i)]));
    QColor chosen = QColorDialog::getColor(FromColorRef(request.color), request.owner, PresenterToQt(request.caption));
    if (!chosen.isValid())
        return std::nullopt;
    if (request.customColors)
        for (int i = 0; i < static_cast<int>(request.customColors->size()); ++i)
            (*request.customColors)[static_cast<size_t>(i)] = ToColorRef(QColorDialog::customColor(i));
    return ToColorRef(chosen);
}

std::optional<FontSpec> QtPresenter::ChooseFont(const FontRequest& request)
{
    QFont initial(PresenterToQt(request.font.face), request.font.pointSize, request.font.weight >= 700 ? QFont::Bold : QFont::Normal,
                  request.font.italic);
    bool ok = false;
    QFontDialog::FontDialogOptions options;
    if (request.fixedPitchOnly)
        options |= QFontDialog::MonospacedFonts;
    QFont chosen = QFontDialog::getFont(&ok, initial, request.owner, PresenterToQt(request.caption), options);
    if (!ok)
        return std::nullopt;
    FontSpec chosenFont;
    chosenFont.face = PresenterFromQt(chosen.family());
    chosenFont.pointSize = chosen.pointSize();
    chosenFont.weight = chosen.bold() ? 700 : 400;
    chosenFont.italic = chosen.italic();
    chosenFont.fixedPitch = chosen.fixedPitch();
    return chosenFont;
}

std::optional<std::string> QtPresenter::ChooseDirectory(const DirectoryRequest& request)
{
    QString dir = QFileDialog::getExistingDirectory(request.owner, PresenterToQt(request.caption),
                                                    PresenterToQt(request.directory));
    if (dir.isEmpty())
        return std::nullopt;
    return PresenterFromQt(dir);
}
