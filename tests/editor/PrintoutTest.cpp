// Printing an editor text: pages and rows by table, and a print to PDF on the real Qt presenter
// whose file holds the text.
#include "editor/EditorDocument.h"
#include "editor/EditorHost.h"
#include "editor/EditorPrinter.h"
#include "editor/Printout.h"
#include "frame/window/QtText.h"
#include "platform/QtPresenter.h"
#include "platform/RecordingPresenter.h"
#include "tests/common/FileDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

EditorLines Numbered(uint32_t count)
{
    EditorLines lines;
    for (uint32_t i = 0; i < count; ++i)
        lines.Append("line " + std::to_string(i + 1));
    return lines;
}

TEST(Printout, PagesAndRowsByTable)
{
    EditorLines text = Numbered(121);
    BlockState none;
    Printout all(text, none, true); // no block: the selection cannot apply
    all.SetPage(600, 10);
    EXPECT_EQ(all.LinesPerPage(), 60u);
    EXPECT_EQ(all.PageCount(), 3u);
    EXPECT_EQ(all.PageRows(3), std::vector<std::string>{"line 121"});
    EXPECT_EQ(all.PageRows(2).front(), "line 61");
    EXPECT_FALSE(all.HasPage(4));
    EXPECT_STREQ(all.DoneText(), "File printed.");
    // A font of no height, or taller than the page, still prints a line a page.
    all.SetPage(600, 0);
    EXPECT_EQ(all.LinesPerPage(), 1u);
    all.SetPage(5, 10);
    EXPECT_EQ(all.PageCount(), 121u);

    EditorLines shortText;
    for (const char* line : {"abcdefgh", "ab", "ABCDEFGH", "Привет"})
        shortText.Append(line);
    struct Row {
        uint32_t kind, line1, line2, col1, col2;
        std::vector<std::string> rows;
    } rows[] = {
        {BlockLines, 1, 3, 0, 0, {"ab", "ABCDEFGH", "Привет"}},
        // Columns 3 to 5 inclusive; a line shorter than the first column prints empty.
        {BlockColumn, 0, 2, 3, 5, {"def", "", "DEF"}},
        // From the first column of the first line to before the last column of the last.
        {BlockStream, 0, 2, 2, 4, {"cdefgh", "ab", "ABCD"}},
        {BlockStream, 2, 2, 2, 4, {"CD"}},
    };
    for (const Row& r : rows) {
        BlockState block;
        block.BlockStat = r.kind;
        block.BlockLine1 = r.line1;
        block.BlockLine2 = r.line2;
        block.BlockCol1 = r.col1;
        block.BlockCol2 = r.col2;
        Printout selected(shortText, block, true);
        selected.SetPage(1000, 10);
        EXPECT_EQ(selected.PageCount(), 1u) << r.kind;
        EXPECT_EQ(selected.PageRows(1), r.rows) << r.kind;
        EXPECT_STREQ(selected.DoneText(), "Block printed.");
    }
}

class StatusHost : public EditorHost {
public:
    void Status(const std::string& text) override { status = text; }
    void Message(const std::string& text, bool) override { messages.push_back(text); }
    std::string status;
    std::vector<std::string> messages;
};

// Runs action on the modal dialog once one of type T is up (and is not the one before).
template <class T, class F>
void WhenModal(F action, QWidget* notThis = nullptr)
{
    QTimer::singleShot(20, qApp, [action, notThis] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || dialog == notThis)
            return WhenModal<T>(action, notThis);
        action(dialog);
    });
}

std::string PdfText(const std::string& pdf)
{
    QProcess process;
    process.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.readAllStandardOutput().toStdString();
}

// Names the file in the open file dialog, then runs then (if any) on it.
void AnswerFile(const std::string& name, std::function<void(QWidget*)> then = nullptr)
{
    WhenModal<QFileDialog>([name, then](QFileDialog* dialog) {
        TypeFileName(dialog, QString::fromStdString(name));
        static_cast<QDialog*>(dialog)->accept();
        if (then)
            then(dialog);
    });
}

// A print that waits on a pipe would hold the test for ever: past a generous time the pipe is
// opened for reading and drained until the print is done; Waited then says that it had to.
class PipeDrain {
public:
    explicit PipeDrain(std::string pipe) : pipe_(std::move(pipe)), thread_([this] { Watch(); }) {}
    ~PipeDrain()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    bool Waited() const { return waited_; }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; }))
            return;
        waited_ = true;
        lock.unlock();
        const int fd = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char bytes[4096];
        for (;;) {
            {
                std::lock_guard<std::mutex> check(mutex_);
                if (done_)
                    break;
            }
            pollfd in{fd, POLLIN, 0};
            if (fd >= 0 && ::poll(&in, 1, 50) > 0)
                while (::read(fd, bytes, sizeof bytes) > 0) {
                }
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (fd >= 0)
            ::close(fd);
    }

    std::string pipe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> waited_{false};
    std::thread thread_;
};

// Printing where there is no printer, on the real Qt presenter, with the program's conversion of
// names between Qt and its code page; a folder of its own for the PDF files.
class EditorPrinting : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty()) << "these tests print where there is no printer";
        std::filesystem::create_directories(dir);
        SetPresenterTextCodec(&ToQ, &FromQ);
    }
    void TearDown() override
    {
        SetPresenterTextCodec(nullptr, nullptr);
        std::filesystem::remove_all(dir);
    }
    void Text(const std::vector<std::string>& utf8)
    {
        EditorLines lines;
        for (const std::string& line : utf8)
            lines.Append(FromQ(QString::fromStdString(line)));
        doc.SetLines(std::move(lines));
    }

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("editorprint-" + std::to_string(getpid()));
    QtPresenter real;
    ScopedPresenter qt{&real};
    QWidget owner;
    StatusHost host;
    EditorDocument doc{&host};
};

// With no printer the user names a PDF file; the range is asked only while there is a block.
TEST_F(EditorPrinting, PrintsToTheNamedPdf)
{
    Text({"first line of the text", "    second line", "third and last"});
    const std::string whole = (dir / "whole.pdf").string();
    AnswerFile(whole);
    ASSERT_TRUE(PrintEditorText(&owner, doc, "notes.txt", host));
    EXPECT_EQ(host.status, "File printed.");
    const std::string text = PdfText(whole);
    for (const char* line : {"first line of the text", "second line", "third and last"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;

    // A block: the range question comes up, and the selection prints only the block.
    BlockState marked = doc.View().Block();
    marked.BlockStat = BlockLines;
    marked.BlockLine1 = marked.BlockLine2 = 1;
    doc.View().SetBlock(marked);
    const std::string block = (dir / "block.pdf").string();
    AnswerFile(block, [](QWidget* fileDialog) {
        WhenModal<QDialog>(
            [](QDialog* dialog) {
                auto* list = dialog->findChild<QListWidget*>();
                ASSERT_NE(list, nullptr);
                ASSERT_EQ(list->count(), 2);
                list->setCurrentRow(1);
                dialog->accept();
            },
            fileDialog);
    });
    ASSERT_TRUE(PrintEditorText(&owner, doc, "notes.txt", host));
    EXPECT_EQ(host.status, "Block printed.");
    EXPECT_TRUE(std::filesystem::exists(block));
    const std::string blockText = PdfText(block);
    EXPECT_NE(blockText.find("second line"), std::string::npos) << "[" << blockText << "]";
    EXPECT_EQ(blockText.find("first line"), std::string::npos) << blockText;

    // Cancelling the file name prints nothing.
    host.status.clear();
    WhenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_FALSE(PrintEditorText(&owner, doc, "notes.txt", host));
    EXPECT_EQ(host.status, "");
}

// The PDF keeps the name the user chose, in whatever folder; a print that cannot write its file
// says so through the message path.
TEST_F(EditorPrinting, PrintsToAPdfOfAnyNameAndReportsOneItCannotWrite)
{
    Text({"первая строка"});
    const std::filesystem::path folder = dir / "Документы";
    std::filesystem::create_directories(folder);
    const std::filesystem::path pdf = folder / "печать.pdf";
    AnswerFile(pdf.string());
    ASSERT_TRUE(PrintEditorText(&owner, doc, "notes.txt", host));
    EXPECT_EQ(host.status, "File printed.");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(QString::fromStdString(PdfText(pdf.string())).indexOf(QString::fromUtf8("первая строка")), -1);

    // A folder that is not there: nothing is printed, and the user is told.
    RecordingPresenter recording;
    ScopedPresenter told(&recording);
    const std::string missing = FromQ(QString::fromStdString((folder / "нет" / "печать.pdf").string()));
    recording.AnswerFile(missing);
    host.status.clear();
    EXPECT_FALSE(PrintEditorText(&owner, doc, "notes.txt", host));
    EXPECT_EQ(host.status, "");
    EXPECT_EQ(host.messages, std::vector<std::string>{"Unable to create file: '" + missing + "'"});
}

// The file printed to is opened as the program's other files are: a name that leads to a pipe or
// a folder is refused at once and told as a file that cannot be created, while a regular file of
// the name, even a longer one, is replaced by the print.
TEST_F(EditorPrinting, PrintsOnlyIntoARegularFileAndRefusesAPipeAtOnce)
{
    Text({"первая строка"});
    RecordingPresenter recording;
    ScopedPresenter told(&recording);
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        bool printed;
    } rows[] = {
        {"pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, false},
        {"regular file", [](const std::filesystem::path& p) { std::ofstream(p) << std::string(300000, 'x'); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::filesystem::path target = dir / "печать.pdf";
        std::filesystem::remove_all(target);
        row.make(target);
        const std::string name = FromQ(QString::fromStdString(target.string()));
        recording.AnswerFile(name);
        host.status = "Block copied.";
        host.messages.clear();
        bool printed = false;
        {
            PipeDrain drain(target.string());
            printed = PrintEditorText(&owner, doc, "notes.txt", host);
            EXPECT_FALSE(drain.Waited()) << "the print waited on the pipe";
        }
        EXPECT_EQ(printed, row.printed);
        if (row.printed) {
            EXPECT_EQ(host.status, "File printed.");
            EXPECT_TRUE(host.messages.empty());
            EXPECT_NE(QString::fromStdString(PdfText(target.string())).indexOf(QString::fromUtf8("первая строка")), -1);
        } else {
            EXPECT_EQ(host.status, "Block copied.") << "the status is left to the window";
            EXPECT_EQ(host.messages, std::vector<std::string>{"Unable to create file: '" + name + "'"});
        }
    }
}

} // namespace
