// The multi-file run among the editor windows: which window holds a file, the windows opened for
// a prompt, the progress box, and the results dialog afterwards.
#include "editor/DlgMultiFileSearch.h"

#include "editor/DlgMultiFileResults.h"
#include "editor/DlgReplace.h"
#include "editor/DlgSearch.h"
#include "editor/EditorQuestions.h"
#include "editor/EditorWindow.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/messages/BusyScope.h"
#include "frame/messages/DoMessage.h"
#include "frame/messages/ProgressBox.h"
#include "frame/options/ColorSet.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowList.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The progress box lists this many names, the oldest first.
constexpr size_t ShownNames = 8;

} // namespace

// The match is by address: the text must be the very doc member of a listed window, so a copy of a
// document finds nothing. Listed panes that are not editor windows drop out at the cast. The
// host's methods below start from a document and come back to its window through this search, and
// each decides for itself what null means.
EditorWindow* WindowOfText(EditorDocument& text)
{
    for (PWindow* pane : ListedPanes())
        if (auto* editor = dynamic_cast<EditorWindow*>(pane); editor && &editor->doc == &text)
            return editor;
    return nullptr;
}

MultiFileWindowHost::MultiFileWindowHost(QWidget* owner) : owner_(owner) {}

MultiFileWindowHost::~MultiFileWindowHost() = default;

// readOnly is written only when a window holds the file; with a null result the caller's variable
// keeps its old value.
EditorDocument* MultiFileWindowHost::WindowText(const std::string& path, bool& readOnly)
{
    EditorWindow* window = FindEditorWindow(path);
    if (!window)
        return nullptr;
    readOnly = window->IsReadOnly();
    return &window->doc;
}

EditorDocument* MultiFileWindowHost::ShowFile(const std::string& path)
{
    EditorWindow* window = OpenFileInEditor(path, 1);
    return window ? &window->doc : nullptr;
}

// A text that no window holds is searched directly. Otherwise the run goes through Perform, and
// hits is returned straight after it, which relies on Perform having called the lambda before it
// returns.
uint32_t MultiFileWindowHost::RunInWindow(EditorDocument& text, const SearchRun& run)
{
    EditorWindow* window = WindowOfText(text);
    if (!window)
        return SearchReplace(text, run);
    uint32_t hits = 0;
    window->Perform([&] { hits = SearchReplace(window->doc, run); });
    return hits;
}

// False means either that no window holds the text or that SaveFile itself returned false.
bool MultiFileWindowHost::SaveWindow(EditorDocument& text)
{
    EditorWindow* window = WindowOfText(text);
    return window && window->SaveFile();
}

void MultiFileWindowHost::CloseWindow(EditorDocument& text)
{
    if (EditorWindow* window = WindowOfText(text))
        if (BaseWindow32* frame = window->Frame32())
            frame->CloseAgreed();
}

// A text without a window cannot be asked about, so the answer is then cancel rather than a silent
// yes.
int MultiFileWindowHost::AskReplace(EditorDocument& text)
{
    EditorWindow* window = WindowOfText(text);
    return window ? AskReplaceInWindow(*window) : PromptReplaceCancel;
}

void MultiFileWindowHost::Message(const std::string& text, bool information)
{
    KindMessage(text.c_str(), 0, nullptr, information ? MessageInformation : MessageError);
}

bool MultiFileWindowHost::Overwrite(const std::string& name)
{
    return AskSaveQuestion(6390, name, 0, owner_) == DlgSaveQuest::AnswerYes;
}

void MultiFileWindowHost::BeginCollect()
{
    busy_ = std::make_unique<MSControl>("Searching for files...", RGB(0, 0, 128), RGB(255, 255, 255), true, true, 0);
}

void MultiFileWindowHost::EndCollect()
{
    busy_.reset();
}

void MultiFileWindowHost::OpenProgress(uint64_t total)
{
    progress_ = std::make_unique<ProgressBox>("Search progress", false, 22220);
    // Example: a total of 6442450944 does not fit 32 bits; one shift halves it to 3221225472,
    // which does. A total up to 4294967295 keeps shift 0. ProgressValue must use the same shift,
    // or the gauge would run ahead of its total.
    shift_ = 0;
    while ((total >> shift_) > UINT32_MAX)
        ++shift_;
    progress_->total = static_cast<uint32_t>(total >> shift_);
    names_.clear();
    // Room for the list of names between the gauge and the button.
    ProcessDialog* dialog = progress_->Dialog();
    if (auto* label = dialog->findChild<QLabel*>()) {
        const int lines = static_cast<int>(ShownNames) * label->fontMetrics().lineSpacing();
        // The 32 pixels above the list hold the gauge (top 4, height 24, gap 4). The 44 below hold
        // the button, which at height - 34 starts 10 pixels under the list. Changing one of these
        // numbers means changing the others.
        dialog->resize(420, 32 + lines + 44);
        progress_->Gauge()->setGeometry(4, 4, dialog->width() - 8, 24);
        label->setGeometry(4, 32, dialog->width() - 8, lines);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A label left to detect the format could take characters of a file name for markup.
        label->setTextFormat(Qt::PlainText);
        QPushButton* terminate = dialog->TerminateButton();
        terminate->move((dialog->width() - terminate->width()) / 2, dialog->height() - 34);
    }
}

void MultiFileWindowHost::ShowNames()
{
    std::string text;
    for (const auto& [mark, name] : names_)
        text += std::string(1, mark) + "  " + name + "\n";
    // The names are kept even without a box, so the calls that add or mark a name need no check of
    // their own; only the display is skipped.
    if (progress_)
        if (auto* label = progress_->Dialog()->findChild<QLabel*>())
            label->setText(ToQ(text));
}

void MultiFileWindowHost::ProgressName(const std::string& path)
{
    names_.emplace_back(' ', path);
    // The ninth name pushes out the first. The newest stays at the back, which is where
    // ProgressHit looks for it.
    if (names_.size() > ShownNames)
        names_.erase(names_.begin());
    ShowNames();
}

// The mark goes to the name added last, so a file's ProgressName must come before its hits.
// Further hits in the same file set the same mark again.
void MultiFileWindowHost::ProgressHit()
{
    if (!names_.empty())
        names_.back().first = '*';
    ShowNames();
}

void MultiFileWindowHost::ProgressValue(uint64_t value)
{
    if (progress_)
        progress_->SetProgress(static_cast<uint32_t>(value >> shift_), false);
}

bool MultiFileWindowHost::ProgressStopped()
{
    return progress_ && progress_->StopRequested();
}

void MultiFileWindowHost::CloseProgress()
{
    progress_.reset();
}

void MultiFileWindowHost::Pump()
{
    QCoreApplication::processEvents();
}

void CmMultiFileSearch(bool replace, QWidget* owner)
{
    MultiFileWindowHost host(owner);
    MultiFileTotals totals;
    // A false result ends the command without the results dialog. A search passes an empty
    // replacement.
    if (!RunMultiFile(host, CurrentSearchText(), replace ? CurrentReplaceText() : std::string(), replace, totals))
        return;
    if (!replace)
        CmShowSearchResults(owner);
}

void CmShowSearchResults(QWidget* owner)
{
    if (MultiFileResults().empty())
        return;
    {
        // The inner block destroys the dialog before the chosen file's window is opened.
        DlgSearchResults dialog(owner);
        if (dialog.Execute() != IDOK)
            return;
    }
    std::vector<FileInfo>& files = MultiFileResults();
    // An index past the end, which an empty choice or a shorter list could leave, opens nothing.
    if (ChosenResult() >= files.size())
        return;
    FileInfo& file = files[ChosenResult()];
    // The mark is set before the file is opened, so it stays even when no window comes of it.
    file.visited = true;
    EditorWindow* window = OpenFileInEditor(file.path, 0);
    if (!window)
        return;
    window->RepaintAll();
    // The caret goes to the file's first hit.
    SearchRun run;
    // The search starts independently of the caret, since the window may have been open already
    // with its caret anywhere in the text.
    run.fromCursor = false;
    run.search = CurrentSearchText();
    window->Perform([&] { SearchReplace(window->doc, run); });
}
