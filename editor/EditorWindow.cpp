// The editor pane: commands to the document, painting, loading, saving, caption, autosave, desktop state.
#include "editor/EditorWindow.h"

#include "common/FileHelpers.h"
#include "common/Format.h"
#include "common/FileIo.h"
#include "common/INIStream.h"
#include "common/LangText.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "common/SContainer.h"
#include "common/Str.h"
#include "editor/Bookmarks.h"
#include "editor/Brackets.h"
#include "editor/DlgCondensed.h"
#include "editor/DlgEditorOptions.h"
#include "editor/DlgMultiFileSearch.h"
#include "editor/DlgReplace.h"
#include "editor/DlgSearch.h"
#include "editor/EditorColors.h"
#include "editor/EditorFile.h"
#include "editor/EditorOptions.h"
#include "editor/EditorQuestions.h"
#include "editor/FileHistory.h"
#include "editor/KeyMap.h"
#include "editor/LineCapacity.h"
#include "editor/BlockBuffer.h"
#include "editor/EditorPrinter.h"
#include "frame/window/BaseWindow32.h"
#include "frame/messages/BusyScope.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ControlBars.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/InputHistory.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/window/QtText.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/PromptBox.h"
#include "platform/Presenter.h"
#include "platform/help/HelpService.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// What the status line says when the text cannot take what came: a read-only text, a typed
// character or a clipboard text the code page lacks.
const char* const kReadOnlyStatus = "Read-only: the file holds characters the editor cannot hold, and nothing in it may change.";
const char* const kNotTypedStatus = "Not typed: the editor cannot hold that character.";
const char* const kNotPastedStatus = "Not pasted: the clipboard holds characters the editor cannot hold.";

// The editor's own clipboard form, under the name the other platform gave registered formats.
const char* const kPrivateMime = "application/x-qt-windows-mime;value=\"Malvik IDE clipboard format\"";

// One autosave minute; tests shorten it.
int g_autosaveMinuteMs = 60000;
// One autosave at a time in the whole program.
bool g_autosaving = false;
// The editor window that the shared status text last followed: the one in front.
QPointer<EditorWindow> g_statusFollows;

std::string NameAndExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the bytes into a file of that name that did not exist: never over a file, never through
// a link. 0, or the errno of the failure (the name is then free again).
int WriteNewFile(const std::string& path, std::string_view bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, bytes.data(), bytes.size()) ? 0 : errno;
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (error)
        unlink(path.c_str());
    return error;
}

// A text that cannot go to its own file goes to a new one, "NAME.recovered" or
// "NAME.recovered.2" and on, in the first of the directories that takes it. The path, or empty.
std::string KeepInNewFile(const std::vector<std::string>& directories, const std::string& name, std::string_view bytes)
{
    for (const std::string& directory : directories) {
        for (int n = 1; n <= 99; ++n) {
            std::string path = directory + "/" + name + ".recovered";
            if (n > 1)
                path.append(".").append(std::to_string(n));
            const int error = WriteNewFile(path, bytes);
            if (!error)
                return path;
            if (error != EEXIST)
                break;
        }
    }
    return {};
}

// Said where an operator who was not there finds it: on standard error and in the console.
void TellUnattended(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", CurrentProgramName(), text.c_str());
    DoMessage("ins", "%s", text.c_str());
}

bool EndsWithBak(const std::string& path)
{
    return path.size() >= 4 && CompareNoCase(std::string_view(path).substr(path.size() - 4), ".BAK") == 0;
}

// The editor frames' icon: a written page.
QImage EditorIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter dc(&image);
    dc.setPen(QColor(0, 0, 0));
    dc.setBrush(QColor(255, 255, 255));
    dc.drawRect(2, 0, 11, 15);
    dc.setPen(QColor(0, 0, 128));
    for (int y = 3; y <= 12; y += 3)
        dc.drawLine(4, y, y == 9 ? 8 : 11, y);
    return image;
}

// The icon resource exists before the first frame asks for it.
uint32_t EditorIconId()
{
    constexpr uint32_t kEditorIcon = 209;
    if (!HasBitmapResource(kEditorIcon))
        RegisterBitmapResource(kEditorIcon, EditorIcon);
    return kEditorIcon;
}

} // namespace

void SetAutosaveMinuteForTests(int milliseconds)
{
    g_autosaveMinuteMs = milliseconds;
}

EditorWindow::EditorWindow(const WindowKindDescr* descr, QWidget* parent) : PWindow(descr, parent)
{
    doc.SetHost(this);
    doc.AddWatcher(this);
    colorSet = &EditorColorSet();
    grid.Set(PaneOwnsCaret, true);
    grid.Set(PaneKeepInRange, false);
    contextHelpText = 6369;
    if (accelerators.empty()) {
        // The editing keys of the kind's accelerator table.
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        accelerators = {
            {0x2D, none, 21788},                  // Ins
            {0x0D, none, 21790},                  // Enter
            {0x09, none, 21792},                  // Tab
            {0x2E, none, 21789},                  // Del
            {0x08, none, 21791},                  // Backspace
            {0x5A, Qt::ControlModifier, 21799},   // Ctrl+Z
            {0x08, Qt::AltModifier, 21799},       // Alt+Backspace
            {0x46, Qt::ControlModifier, 21449},   // Ctrl+F
            {0x41, Qt::ControlModifier, 21450},   // Ctrl+A
            {0x4C, Qt::ControlModifier, 20661},   // Ctrl+L
            {0x27, Qt::AltModifier, 21787},       // Alt+Right
            {0x7A, none, 21804},                  // F11
            {0x1B, none, 21808},                  // Esc
            {0x43, Qt::ControlModifier, 21462},   // Ctrl+C
            {0x2D, Qt::ControlModifier, 21462},   // Ctrl+Ins
            {0x58, Qt::ControlModifier, 21463},   // Ctrl+X
            {0x2E, Qt::ControlModifier, 21463},   // Ctrl+Del
            {0x72, Qt::ShiftModifier, 21455},     // Shift+F3
            {0x70, Qt::ShiftModifier, 21457},     // Shift+F1
            {0x71, Qt::ShiftModifier, 21458},     // Shift+F2
            {0x2D, Qt::AltModifier | Qt::ControlModifier, 21457}, // Alt+Ctrl+Ins
            {0x2D, Qt::AltModifier | Qt::ShiftModifier, 21458},   // Alt+Shift+Ins
            {0x56, Qt::ControlModifier, 21464},   // Ctrl+V
            {0x2D, Qt::ShiftModifier, 21464},     // Shift+Ins
            {0x41, Qt::AltModifier, 20478},       // Alt+A
            {0x54, Qt::AltModifier, 20479},       // Alt+T
            {0x70, Qt::AltModifier, 20611},       // Alt+F1
            {0xDB, Qt::AltModifier, 21796},       // Alt+[
            {0xDD, Qt::AltModifier, 21797},       // Alt+]
            {0x53, Qt::ControlModifier, 21459},   // Ctrl+S
            {0x52, Qt::ControlModifier, 21461},   // Ctrl+R
            {0x50, Qt::ControlModifier, 21460},   // Ctrl+P
            {0x74, Qt::ShiftModifier, 22167},     // Shift+F5
            {0x4E, Qt::ControlModifier, 21635},   // Ctrl+N
            {0x7A, Qt::ControlModifier, 21807},   // Ctrl+F11
        };
    }
    autosave_.setSingleShot(false);
    QObject::connect(&autosave_, &QTimer::timeout, this, [this] { AutosaveTick(); });
    QObject::connect(&autoScroll_, &QTimer::timeout, this, [this] { AutoScrollStep(); });
}

EditorWindow::~EditorWindow()
{
    StopAutoScroll();
    // A window destroyed with the program still leaves its position in the history.
    if (!IsCleanedUp())
        RecordFilePosition();
    ForgetRightPane(nullptr);
    doc.RemoveWatcher(this);
}

// ---- Set-up and clean-up ------------------------------------------------------------------------

void EditorWindow::SetupWindow()
{
    PWindow::SetupWindow();
    if (BaseWindow32* frame = Frame32())
        frame->setWindowIcon(SharedIcon(LoadBitmapResource(EditorIconId())));
    CondensedChanged(doc.condensed);
    grid.marginLeft = std::max<uint32_t>(grid.charWidth, 11);
    grid.ComputeVisible();
    RestartAutosave();
    ShowDocument();
}

void EditorWindow::CleanupWindow()
{
    autosave_.stop();
    RecordFilePosition();
    PWindow::CleanupWindow();
}

void EditorWindow::RestartAutosave()
{
    autosave_.stop();
    // The period counts minutes, and the timer runs only while autosave is on.
    if (!AutosaveOn)
        return;
    // A count from the options file may be any 32-bit number: the product is taken in 64 bits
    // and held to the longest period the timer takes (about 24 days).
    const int64_t period = int64_t{std::max<uint32_t>(AutosaveMinutes, 1)} * g_autosaveMinuteMs;
    autosave_.start(static_cast<int>(std::min<int64_t>(period, std::numeric_limits<int>::max())));
}

void EditorWindow::AutosaveTick()
{
    if (g_autosaving || !AutosaveOn)
        return;
    g_autosaving = true;
    // An untitled text has no file to save into: the timer asks for no name.
    if (doc.IsModified() && !fileName_.empty() && fileName_[0] != '?')
        SaveFile();
    g_autosaving = false;
}

// ---- Text and file ------------------------------------------------------------------------------

void EditorWindow::NewFile()
{
    doc.LeaveCondensedKeepPosition();
    RecordFilePosition();
    TakeGeometry();
    doc.NewText();
    // A new text breaks its lines as the system's files do.
    lfOnly_ = true;
    // A new text is saved as UTF-8, as the rest of the user's files.
    encoding_ = TextEncoding::Utf8;
    byteOrderMark_ = false;
    readOnly_ = false;
    SetFileName("?noname?");
    ShowDocument();
}

std::filesystem::file_time_type EditorWindow::DiskTime(bool& exists) const
{
    std::error_code ec;
    const std::string path = ResolvePath(fullFileName_.empty() ? fileName_ : fullFileName_);
    const auto time = std::filesystem::last_write_time(path, ec);
    exists = !ec && std::filesystem::is_regular_file(path, ec);
    return time;
}

void EditorWindow::LoadFile(bool report, const std::string& name)
{
    TakeGeometry();
    const std::string path = ResolvePath(name);
    std::error_code ec;
    DecodedFile loaded;
    uint64_t bytes = 0;
    bool read = false, tooManyLines = false;
    if (std::filesystem::is_regular_file(path, ec)) {
        MSControl wait("Loading file...", RGB(0, 0, 128), RGB(255, 255, 255), true, true, 0);
        fileTime_ = std::filesystem::last_write_time(path, ec);
        read = LoadEditorFileWithin(path, TabSize, loaded, bytes, tooManyLines);
    }
    EditorLines empty;
    encoding_ = TextEncoding::Utf8;
    byteOrderMark_ = false;
    readOnly_ = false;
    if (!read) {
        empty.Append("");
        doc.SetLines(std::move(empty));
        lfOnly_ = true;
        if (report)
            DoMessage("imq", 6487u, name);
        Status("New file.");
    } else {
        encoding_ = loaded.encoding;
        byteOrderMark_ = loaded.byteOrderMark;
        readOnly_ = loaded.lossy;
        DecodedText& text = loaded.text;
        // An empty file reads no line; the window still gets its one empty line.
        const uint32_t count = bytes == 0 ? 0 : text.lines.Count();
        lfOnly_ = text.lfOnly;
        doc.SetLines(std::move(text.lines));
        if (tooManyLines)
            Message(Format(LoadResString(6392), count, FullPath(name)), false);
        if (text.splitLines)
            Message(Format(LoadResString(6820), text.splitLines, FullPath(name), MaxLineLength), true);
        Status(Format("File loaded: %u lines, %lu bytes", count, static_cast<unsigned long>(bytes)));
        if (readOnly_) {
            DoMessage("m", 6910u, FullPath(name));
            // The status line keeps saying it once the message is gone; the caption says it too.
            Status(kReadOnlyStatus);
        }
    }
    SetFileName(name);
    if (const GlobalBookMark* mark = FilePositionHistory().Find(fullFileName_))
        doc.GotoBookmark(*mark, -2);
    else
        doc.PlaceCaret(doc.View().CaretX(), doc.View().CaretY());
    ShowDocument();
}

bool EditorWindow::SaveFile()
{
    doc.LeaveCondensedKeepPosition();
    if (RefusedAsReadOnly())
        return false;
    // An untitled text asks for a name; cancelling it saves nothing, and says so.
    if (fileName_.empty() || fileName_[0] == '?')
        return CmSaveFileAs();
    bool exists = false;
    const auto diskTime = DiskTime(exists);
    if (exists && diskTime != fileTime_) {
        if (AskSaveQuestion(6390, fileName_, 0, this) != DlgSaveQuest::AnswerYes)
            return false;
    }
    const std::string path = ResolvePath(fullFileName_);
    if (CreateBAK && exists) {
        if (EndsWithBak(fullFileName_)) {
            DoMessage("m", 6430u);
            return false;
        }
        // The backup is named after the whole file name, so foo.c and foo.h keep their own.
        if (!CopyFileChecked(fullFileName_, fullFileName_ + ".BAK", false))
            return false;
    }
    {
        MSControl wait("Saving file...", RGB(0, 0, 128), RGB(255, 255, 255), true, true, 0);
        int error = 0;
        if (!SaveEditorFile(path, doc.lines, {lfOnly_, KeepTrailingBlanks != 0, CrLfAtEOF != 0}, encoding_,
                            byteOrderMark_, error)) {
            DoMessage("m", 5230u, fileName_);
            return false;
        }
    }
    std::error_code ec;
    fileTime_ = std::filesystem::last_write_time(path, ec);
    doc.MarkSaved();
    Status(Format("File '%s' saved.", NameAndExtension(fileName_)));
    UpdateCaption();
    RepaintAll();
    return true;
}

bool EditorWindow::CmSaveFileAs()
{
    if (RefusedAsReadOnly())
        return false;
    FileDialogRequest request;
    request.save = true;
    request.caption = LoadResString(6428);
    // "*" matches every name here; "*.*" would pass over the names without a dot.
    request.filters = {{"All files (*.*)", "*"}};
    if (!fileName_.empty() && fileName_[0] != '?') {
        std::string dir, name;
        SplitPathDirName(dir, name, fullFileName_);
        request.directory = dir;
        request.fileName = name;
    }
    request.owner = this;
    const FileDialogResult result = GetPresenter().FileDialog(request);
    if (!result.ok || result.fileName.empty())
        return false;
    SetFileName(result.fileName);
    // The chosen name joins the file-open list's history.
    TheInputHistory().Add(CreateHistoryItem(22198, fullFileName_.c_str()), 22198);
    return SaveFile();
}

void EditorWindow::ReloadFile()
{
    const uint32_t line = doc.FullLineNumber(doc.CaretLine());
    const std::string name = fullFileName_;
    NewFile();
    LoadFile(true, name);
    Run([&] { doc.GotoLine(line); });
}

void EditorWindow::CheckFileChanged()
{
    bool exists = false;
    const auto diskTime = DiskTime(exists);
    if (!exists || diskTime == fileTime_)
        return;
    const int choice = AskFileChanged(fileName_, this);
    if (choice < 0)
        return;
    if (choice == 0) {
        ReloadFile();
    } else {
        fileTime_ = diskTime;
        SaveFile();
    }
}

void EditorWindow::SetFileName(const std::string& name)
{
    fileName_ = name.substr(0, 259);
    fullFileName_ = fileName_.empty() || fileName_[0] == '?' ? std::string() : FullPath(fileName_);
    syntaxClass_ = SyntaxClassForFile(fileName_.c_str());
    UpdateCaption();
    RepaintAll();
}

void EditorWindow::RecordFilePosition()
{
    if (fileName_.empty() || fileName_[0] == '?')
        return;
    const EditorView& view = doc.View();
    FilePositionHistory().Record(fullFileName_, view.Top(), view.Left(), view.CaretX(), view.CaretY());
}

// ---- Caption ------------------------------------------------------------------------------------

std::string EditorWindow::BuildCaption() const
{
    std::string caption;
    if (fileName_.empty() || fileName_[0] == '?') {
        caption = fileName_;
    } else {
        const std::string own = NameAndExtension(fullFileName_);
        bool twin = false;
        for (PWindow* pane : ListedPanes()) {
            auto* other = dynamic_cast<EditorWindow*>(pane);
            if (other && other != this && !other->fullFileName_.empty() &&
                CompareNoCase(NameAndExtension(other->fullFileName_), own) == 0)
                twin = true;
        }
        caption = FullPathInTitle || twin ? FitPathToWindow("", fullFileName_.c_str(), const_cast<EditorWindow*>(this), 1)
                                          : own;
    }
    caption += Format(" (%u,%u)%s", doc.FullLineNumber(std::min(doc.CaretLine(), doc.LineCount() ? doc.LineCount() - 1 : 0)) + 1,
                      doc.CaretColumn() + 1, doc.condensed ? " [C]" : "");
    if (readOnly_)
        caption += " [read-only]";
    return caption;
}

void EditorWindow::UpdateCaption()
{
    SetFrameTitle(BuildCaption().c_str());
}

// ---- Closing and desktop state ------------------------------------------------------------------

bool EditorWindow::CanClose()
{
    if (!doc.IsModified())
        return true;
    // A close that nobody answers (a closing signal came while it asked) keeps the text.
    if (Frame().closeUnattended)
        return KeepForUnattendedClose();
    const int answer = AskSaveQuestion(6394, fileName_, 0, this);
    if (Frame().closeUnattended)
        return KeepForUnattendedClose();
    switch (answer) {
    case DlgSaveQuest::AnswerYes:
        // The save's own questions (a Save As, a file changed on disk) may be ended the same way.
        if (SaveFile())
            return true;
        return Frame().closeUnattended && KeepForUnattendedClose();
    case DlgSaveQuest::AnswerNo:
        doc.ForgetChanges();
        return true;
    default:
        return false;
    }
}

bool EditorWindow::KeepForUnattendedClose()
{
    doc.LeaveCondensedKeepPosition();
    const bool titled = !fileName_.empty() && fileName_[0] != '?';
    const EncodeOptions options{lfOnly_, KeepTrailingBlanks != 0, CrLfAtEOF != 0};
    // Its own file, when that is still as this window last loaded or saved it: nothing another
    // program wrote is lost. A backup that the options ask for could need an answer: the file is
    // then left as it is and the text goes beside it.
    if (titled && !readOnly_) {
        bool exists = false;
        const auto diskTime = DiskTime(exists);
        if (!exists || (diskTime == fileTime_ && !CreateBAK)) {
            const std::string path = ResolvePath(fullFileName_);
            int error = 0;
            if (SaveEditorFile(path, doc.lines, options, encoding_, byteOrderMark_, error)) {
                std::error_code ec;
                fileTime_ = std::filesystem::last_write_time(path, ec);
                doc.MarkSaved();
                UpdateCaption();
                return true;
            }
        }
    }
    const std::string shown = titled ? fullFileName_ : fileName_;
    std::vector<std::string> directories;
    std::string name = "noname";
    if (titled) {
        const std::filesystem::path own(ResolvePath(fullFileName_));
        directories.push_back(own.parent_path().string());
        name = own.filename().string();
    }
    // A working directory that is gone has no name to write under.
    std::error_code ec;
    const std::filesystem::path working = std::filesystem::current_path(ec);
    if (!ec && working.is_absolute())
        directories.push_back(working.string());
    const std::string kept =
        KeepInNewFile(directories, name, EncodeFileBytes(EncodeEditorText(doc.lines, options), encoding_, byteOrderMark_));
    if (kept.empty()) {
        TellUnattended(Format("Closing without an answer: the text of '%s' could not be written anywhere; its window stays open.",
                              shown));
        return false;
    }
    // The window now shows the file that holds its text, as after a Save As.
    SetFileName(NativeToSystem(kept));
    fileTime_ = std::filesystem::last_write_time(kept, ec);
    doc.MarkSaved();
    TellUnattended(Format("Closing without an answer: the text of '%s' is kept in '%s'.", shown, NativeToSystem(kept)));
    return true;
}

bool EditorWindow::SaveState(INIStream& ini)
{
    doc.LeaveCondensedKeepPosition();
    ini << INIPut("FileName", fileName_) << INIPut("InsertMode", static_cast<uint8_t>(doc.View().InsertMode() ? 1 : 0))
        << INIPut("BlockStat", doc.View().Block().BlockStat) << INIPut("BlockLine1", doc.View().Block().BlockLine1)
        << INIPut("BlockLine2", doc.View().Block().BlockLine2) << INIPut("BlockCol1", doc.View().Block().BlockCol1)
        << INIPut("BlockCol2", doc.View().Block().BlockCol2) << INIPut("CaretY", doc.CaretLine());
    for (uint32_t i = 0; i < doc.bookmarks.size(); ++i) {
        const BookMark& b = doc.bookmarks[i];
        if (!b.owner)
            continue;
        const std::string k = Format("BM%u", i);
        ini << INIPut((k + "StartV").c_str(), b.StartV) << INIPut((k + "StartH").c_str(), b.StartH)
            << INIPut((k + "CaretX").c_str(), b.CaretX) << INIPut((k + "CaretY").c_str(), b.CaretY);
    }
    SaveGlobalBookmarks(ini);
    return true;
}

bool EditorWindow::LoadState(INIStream& ini)
{
    std::string name = "?noname?";
    ini.GetString("FileName", "?noname?", name);
    uint8_t insert = doc.View().InsertMode() ? 1 : 0;
    BlockState block;
    ini >> INIGet("InsertMode", insert) >> INIGet("BlockStat", block.BlockStat, 0) >>
        INIGet("BlockLine1", block.BlockLine1, 0) >> INIGet("BlockLine2", block.BlockLine2, 0) >>
        INIGet("BlockCol1", block.BlockCol1, 0) >> INIGet("BlockCol2", block.BlockCol2, 0);
    doc.View().SetBlock(block);
    if (name.empty() || name[0] == '?') {
        NewFile();
    } else {
        bool exists = false;
        fileName_ = name;
        fullFileName_ = FullPath(name);
        DiskTime(exists);
        if (!exists && FileExists(NameAndExtension(name)))
            name = NameAndExtension(name);
        LoadFile(true, name);
    }
    doc.SetInsertMode(insert != 0);
    for (uint32_t i = 0; i < doc.bookmarks.size(); ++i) {
        const std::string k = Format("BM%u", i);
        BookMark b;
        uint32_t startV = UINT32_MAX;
        ini >> INIGet((k + "StartV").c_str(), startV, UINT32_MAX) >> INIGet((k + "StartH").c_str(), b.StartH, 0) >>
            INIGet((k + "CaretX").c_str(), b.CaretX, 0) >> INIGet((k + "CaretY").c_str(), b.CaretY, 0);
        if (startV != UINT32_MAX) {
            b.StartV = startV;
            b.owner = &doc;
            doc.bookmarks[i] = b;
        }
    }
    RestoreGlobalBookmarks(ini);
    RestartAutosave();
    ShowDocument();
    return true;
}

// ---- Geometry and painting ----------------------------------------------------------------------

void EditorWindow::TakeGeometry()
{
    doc.View().SetVisible(grid.visibleRows, grid.visibleColumns);
}

void EditorWindow::ShowDocument()
{
    pending_ = false;
    grid.StartItem = doc.View().Top();
    grid.StartHItem = doc.View().Left();
    grid.CurItem = doc.CaretLine();
    UpdateScrollBars(doc.LineCount(), EditorColumns, false);
    grid.StartItem = doc.View().Top();
    grid.StartHItem = doc.View().Left();
    SetCaretPos(static_cast<int32_t>(doc.View().CaretX()), static_cast<int32_t>(doc.View().CaretY()));
    UpdateCaption();
    viewport()->update();
    if (HControlBar* bar = EditorControlBar())
        bar->update();
}

// ---- Keys, mouse and scrolling ------------------------------------------------------------------

bool EditorWindow::KeyDown(uint32_t key, uint32_t /*flags*/)
{
    // A bound key runs its binding and moves nothing.
    if (KeyMapDispatch(key))
        return true;
    if (key < VkPageUp || key > VkDown)
        return false;
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    Run([&] {
        // Shift with a caret key begins a block, or extends the one being extended.
        if ((modifiers & Qt::ShiftModifier) && !doc.View().Block().BlockExtending) {
            doc.BeginCharBlock();
            // An arrow's first press only anchors a column block.
            if (doc.View().Block().BlockStat == BlockColumn && key >= VkLeft && key <= VkDown)
                return;
        }
        doc.KeyDown(key, 1, ctrl);
    });
    return true;
}

bool EditorWindow::KeyUp(uint32_t key, uint32_t /*flags*/)
{
    constexpr uint32_t kShift = 0x10;
    if (key != kShift || !doc.View().Block().BlockExtending)
        return false;
    Run([&] { doc.EndBlockExtension(); });
    return true;
}

bool EditorWindow::EvChar(uint8_t character, uint32_t repeat)
{
    // The character of a key that the key map took is not typed.
    if (TakeCharAfterKeyMapHit())
        return true;
    if (RefusedAsReadOnly())
        return true;
    Run([&] { doc.CharTyped(static_cast<char>(character), repeat); });
    return true;
}

void EditorWindow::CaretToPoint(const QPoint& point)
{
    if (doc.View().Top() + grid.mouseRow >= doc.LineCount())
        return;
    const int x = std::max(0, point.x() - 1 - static_cast<int>(grid.marginLeft));
    uint32_t column = grid.mouseColumn;
    if (grid.charWidth && static_cast<uint32_t>(x) % grid.charWidth > grid.charWidth / 2)
        ++column;
    doc.PlaceCaret(column, grid.mouseRow);
}

bool EditorWindow::LButtonDown(uint32_t /*keys*/, const QPoint& point)
{
    mouseDown_ = doc.View().Top() + grid.mouseRow < doc.LineCount();
    downPoint_ = point;
    Run([&] { CaretToPoint(point); });
    return true;
}

bool EditorWindow::RButtonDown(uint32_t keys, const QPoint& point)
{
    constexpr uint32_t kLeftButton = 0x1;
    Run([&] { CaretToPoint(point); });
    if (keys & kLeftButton)
        mouseDown_ = false;
    return false;
}

bool EditorWindow::LButtonDblClk(uint32_t /*keys*/, const QPoint& /*point*/)
{
    Run([&] { doc.LeaveCondensedKeepPosition(); });
    return true;
}

QRect EditorWindow::CaretRect() const
{
    QRect cell = PWindow::CaretRect();
    if (!doc.View().InsertMode())
        return cell;
    if (HorizontalCursor) {
        const int height = std::max(1, static_cast<int>(grid.charHeight) / 8);
        return QRect(cell.left(), cell.bottom() + 1 - height, cell.width(), height);
    }
    return QRect(cell.left(), cell.top(), std::max(1, static_cast<int>(grid.charWidth) / 4), cell.height());
}

bool EditorWindow::LButtonUp(uint32_t /*keys*/, const QPoint& /*point*/)
{
    mouseDown_ = false;
    StopAutoScroll();
    if (!doc.View().Block().BlockExtending)
        return false;
    Run([&] { doc.EndBlockExtension(); });
    return true;
}

void EditorWindow::VScroll(uint32_t code, uint32_t position)
{
    PWindow::VScroll(code, position);
    doc.View().ScrolledTo(grid.StartItem, doc.LineCount());
    doc.View().DropBlockUnlessPersistent(PersistentBlocks);
    UpdateCaption();
}

void EditorWindow::HScroll(uint32_t code, uint32_t position)
{
    PWindow::HScroll(code, position);
    doc.View().SetLeft(grid.StartHItem);
    doc.View().DropBlockUnlessPersistent(PersistentBlocks);
    UpdateCaption();
}

bool EditorWindow::GetWordAt(uint32_t column, uint32_t row, std::string& word, uint32_t size, uint32_t flags)
{
    if ((!(flags & 0x20) && doc.IsModified()) || doc.View().Top() + row >= doc.LineCount())
        return false;
    const LineText& text = doc.lines[doc.View().Top() + row].text;
    uint32_t c = doc.View().Left() + column;
    if (c >= text.size() || !IsIdentChar(static_cast<unsigned char>(text[c])))
        return false;
    while (c > 0 && IsIdentChar(static_cast<unsigned char>(text[c - 1])))
        --c;
    word.clear();
    while (c < text.size() && IsIdentChar(static_cast<unsigned char>(text[c])) && word.size() + 1 < size)
        word += text[c++];
    return !word.empty();
}

// ---- Commands -----------------------------------------------------------------------------------

void EditorWindow::CopyToClipboard(bool cut)
{
    if (doc.View().Block().BlockStat == BlockNone)
        return;
    doc.LeaveCondensedKeepPosition();
    doc.View().StopExtending();
    BlockBuffer buffer(doc);
    // A failed clipboard has been reported; cutting still deletes the block.
    const bool written = buffer.WriteClipboard(*this, ClearClipboard != 0);
    if (cut) {
        doc.DeleteBlock();
        if (written)
            Status("Block is cut to clipboard.");
    } else if (written) {
        Status("Block copied to clipboard.");
    }
}

void EditorWindow::EvSetFocus()
{
    PWindow::EvSetFocus();
    // The status text is one for all editor windows: another window come to the front brings
    // its read-only note, or takes away the note of the one before. The focus coming back from a
    // dialog leaves the text as the command set it.
    if (g_statusFollows != this) {
        g_statusFollows = this;
        if (readOnly_)
            Status(kReadOnlyStatus);
        else if (std::string_view(Neighbour::EditorStatusText) == kReadOnlyStatus)
            Status("");
    }
    if (HControlBar* bar = EditorControlBar())
        bar->update();
}

void EditorWindow::HelpOnWord()
{
    const std::string word = doc.WordAtCaret();
    if (!word.empty() && word.size() <= 127)
        ShowHelp(HelpFilePath(), HELP_PARTIALKEY, 0, word);
}

bool EditorWindow::RefusedAsReadOnly()
{
    if (!readOnly_)
        return false;
    Status(kReadOnlyStatus);
    return true;
}

void EditorWindow::CharacterNotHeld()
{
    if (!RefusedAsReadOnly())
        Status(kNotTypedStatus);
}

bool EditorWindow::Find(uint32_t id)
{
    switch (id) {
    // The commands that change the text.
    case 21790:
    case 21792:
    case 21789:
    case 21791:
    case 21452:
    case 21830:
    case 21787:
    case 21463:
    case 21457:
    case 21458:
    case 21464:
    case 20479:
    case 21460:
        if (RefusedAsReadOnly())
            return true;
        break;
    default: break;
    }
    switch (id) {
    case 21788: Run([&] { doc.CmInsertMode(); }); return true;
    case 21790: Run([&] { doc.CmNewLine(); }); return true;
    case 21792: Run([&] { doc.CmTab(); }); return true;
    case 21789: Run([&] { doc.CmDeleteKey(); }); return true;
    case 21791: Run([&] { doc.CmBackspace(); }); return true;
    case 21297: Run([&] { doc.CmWordLeft(); }); return true;
    case 21296: Run([&] { doc.CmWordRight(); }); return true;
    case 21452: Run([&] { doc.CmDeleteLine(); }); return true;
    case 21830: Run([&] { doc.CmDeleteToLineEnd(); }); return true;
    case 21449: Run([&] { SaveFile(); }); return true;
    case 21450: Run([&] { CmSaveFileAs(); }); return true;
    case 21799: Run([&] { doc.CmUndo(); }); return true;
    case 21787: Run([&] { doc.CmWriteUpWord(); }); return true;
    case 20661: Run([&] { doc.CmGotoLine(); }); return true;
    case 21804: Run([&] { doc.CmCondensedMode(); }); return true;
    case 21808: Run([&] { doc.LeaveCondensedMode(); }); return true;
    case 21455: Run([&] { doc.CmBlockOff(); }); return true;
    case 21457: Run([&] { doc.CmCopyBlock(); }); return true;
    case 21458: Run([&] { doc.CmMoveBlock(); }); return true;
    case 21831: Run([&] { doc.CmMarkLines(); }); return true;
    case 21464: Run([&] { doc.CmPasteFromClipboard(); }); return true;
    case 20478: Run([&] { doc.CmAppendToClipboard(); }); return true;
    case 20479: Run([&] { doc.CmCutAppendToClipboard(); }); return true;
    case 21462: Run([&] { CopyToClipboard(false); }); return true;
    case 21463: Run([&] { CopyToClipboard(true); }); return true;
    case 21635:
        // A print that did not happen leaves the window's own note: no word of an earlier print.
        if (!PrintEditorText(this, doc, FileName(), *this))
            Status(readOnly_ ? kReadOnlyStatus : "");
        return true;
    case 21459: Run([&] { CmSearch(doc, false, this); }); return true;
    case 21461: Run([&] { CmSearch(doc, true, this); }); return true;
    case 21807: Run([&] { CmCondensedSetup(doc, this); }); return true;
    case 22169: Run([&] { CmMatchBracket(doc); }); return true;
    case 21487: CmEditorOptions(); return true;
    case 21796: CmBookmarkDialog(*this, true); return true;
    case 21797: CmBookmarkDialog(*this, false); return true;
    case 22165: CmRightPane(); return true;
    case 21460: CmReplace(*this); return true;
    case 22167: CmShowSearchResults(this); return true;
    default: return PWindow::Find(id);
    }
}

bool EditorWindow::FindEnabler(uint32_t id, bool& enabled)
{
    switch (id) {
    case 21455:
    case 21463:
    case 21457:
    case 21458:
    case 21462:
    case 20478:
    case 20479: enabled = doc.View().Block().BlockStat != BlockNone; return true;
    case 21799: enabled = doc.UndoCount() != 0; return true;
    // Offered in a read-only text too, so that the refusal is told.
    case 21464: enabled = true; return true;
    case 20611:
    case 21796:
    case 21797: enabled = true; return true;
    case 22167: enabled = !MultiFileResults().empty(); return true;
    default: return PWindow::FindEnabler(id, enabled);
    }
}

// ---- Host ---------------------------------------------------------------------------------------

void EditorWindow::Status(const std::string& text)
{
    EditorStatus(text);
}

void EditorWindow::Message(const std::string& text, bool information)
{
    KindMessage(text.c_str(), 0, nullptr, information ? MessageInformation : MessageError);
}

void EditorWindow::RepaintAll()
{
    viewport()->update();
}

void EditorWindow::Wait(const char* text)
{
    wait_.reset();
    if (text && *text)
        wait_ = std::make_unique<MSControl>(text, RGB(0, 0, 128), RGB(255, 255, 255), true, true, 0);
}

bool EditorWindow::Prompt(uint32_t titleId, uint32_t promptId, uint32_t historyId, std::string& text)
{
    char out[256] = {};
    if (!PromptStringById(out, static_cast<uint16_t>(titleId), static_cast<uint16_t>(promptId),
                          static_cast<uint16_t>(historyId), text.c_str()))
        return false;
    text = out;
    return true;
}

bool EditorWindow::EvalInteger(const std::string& text, uint32_t& value)
{
    Neighbour::ExprErrorFlag = 0;
    value = Neighbour::EvalInteger(text.c_str(), 0);
    return Neighbour::ExprErrorFlag == 0;
}

int EditorWindow::ChooseFromList(const std::string& title, const std::vector<std::string>& items)
{
    ListChoiceRequest request;
    request.caption = title;
    request.items = items;
    request.selected = 0;
    request.owner = this;
    return GetPresenter().ChooseFromList(request);
}

void EditorWindow::SymbolNames(const std::string& prefix, std::vector<std::string>& names)
{
    PSContainer<Istr> found(16, 0);
    Neighbour::CollectSymbolNames(found, prefix.c_str());
    for (Istr* name : found)
        names.emplace_back(name->Text());
}

bool EditorWindow::SetClipboard(const std::string& text, const std::string& privateForm, bool clearFirst)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    if (clearFirst)
        clipboard->clear();
    auto* data = new QMimeData;
    data->setText(ToQ(text));
    data->setData(kPrivateMime, QByteArray(privateForm.data(), static_cast<int>(privateForm.size())));
    clipboard->setMimeData(data);
    return true;
}

bool EditorWindow::GetClipboard(std::string& text, std::string& privateForm)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return false;
    text = FromQ(data->text());
    // The text holds one byte a character of the code page: a character it lacks would come
    // in as bytes of its own, so such a text is not pasted at all.
    if (HoldsForeignCharacters(text)) {
        Status(kNotPastedStatus);
        return false;
    }
    const QByteArray own = data->data(kPrivateMime);
    privateForm.assign(own.constData(), static_cast<size_t>(own.size()));
    return true;
}

// ---- Lookups ------------------------------------------------------------------------------------

void EditorStatus(const std::string& text)
{
    std::snprintf(Neighbour::EditorStatusText, 130, "%s", text.c_str());
    if (HControlBar* bar = EditorControlBar())
        bar->update();
}

EditorWindow* FindEditorWindow(const std::string& fileName)
{
    const std::string full = FullPath(fileName);
    for (PWindow* pane : ListedPanes()) {
        if (!pane->IsEditorWindow())
            continue;
        auto* editor = dynamic_cast<EditorWindow*>(pane);
        if (!editor || editor->FullFileName().empty() || editor->FullFileName() != full)
            continue;
        if (BaseWindow32* frame = editor->Frame32(); frame && frame->isMinimized())
            frame->showNormal();
        return editor;
    }
    return nullptr;
}

EditorWindow* ShowEditorLine(const std::string& fileName, uint32_t line)
{
    EditorWindow* editor = FindEditorWindow(fileName);
    if (!editor || line == 0)
        return editor;
    editor->doc.View().Mark(line - 1, 0, UINT32_MAX);
    editor->doc.GotoLine(line - 1);
    editor->doc.GotoColumn(0, 2);
    editor->doc.View().Mark(line - 1, 0, UINT32_MAX);
    editor->Invalidate(true);
    return editor;
}
