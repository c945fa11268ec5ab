// Printing an editor text through Qt's print support.
#include "editor/EditorPrinter.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Paths.h"
#include "editor/EditorDocument.h"
#include "editor/EditorHost.h"
#include "editor/Printout.h"
#include "platform/Presenter.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint32_t kFileNotCreated = 5230;
constexpr uint32_t kPrinterRefused = 6911;

// The PDF file to print to when the system has no printer; empty when the user cancelled.
std::string AskPdfName(QWidget* owner, const std::string& title)
{
    FileDialogRequest request;
    request.save = true;
    request.caption = "Print to file";
    request.fileName = title.empty() ? std::string() : title + ".pdf";
    request.filters = {{"PDF files", "*.pdf"}};
    request.defaultExtension = "pdf";
    request.overwritePrompt = true;
    request.owner = owner;
    FileDialogResult answer = GetPresenter().FileDialog(request);
    return answer.ok ? answer.fileName : std::string();
}

// With no print dialog the range is asked for apart, and only while there is a block.
bool AskSelection(QWidget* owner)
{
    ListChoiceRequest request;
    request.caption = "Print";
    request.items = {"All", "Selection"};
    request.selected = 0;
    request.owner = owner;
    return GetPresenter().ChooseFromList(request) == 1;
}

// Lays the printout's rows on the pages of the device the painter has begun on.
void PrintPages(QPainter& painter, QPagedPaintDevice& device, int resolution, Printout& printout)
{
    // The editor's columns are cells of one width: a fixed-pitch font keeps a column block a
    // column on paper too.
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    int fontHeight = painter.fontMetrics().height();
    // A font that reports no height still prints: its rows take a 10-point line of the device.
    if (fontHeight <= 0)
        fontHeight = std::max(1, resolution * 10 / 72);
    const int ascent = std::max(0, painter.fontMetrics().ascent());
    printout.SetPage(painter.viewport().height(), fontHeight);
    for (uint32_t page = 1; printout.HasPage(page); ++page) {
        if (page > 1)
            device.newPage();
        const std::vector<std::string> rows = printout.PageRows(page);
        for (size_t r = 0; r < rows.size(); ++r)
            painter.drawText(0, static_cast<int>(r) * fontHeight + ascent, PresenterToQt(rows[r]));
    }
    painter.end();
}

} // namespace

bool PrintEditorText(QWidget* owner, const EditorDocument& doc, const std::string& title, EditorHost& host)
{
    const bool hasBlock = doc.View().Block().BlockStat != BlockNone;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(PresenterToQt(title));
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        const std::string pdf = AskPdfName(owner, title);
        if (pdf.empty())
            return false;
        const bool selection = hasBlock && AskSelection(owner);
        // The file printed to is opened as the program's other files are: a regular file only,
        // and no wait in the open (a pipe without a reader). The page is the printer's.
        printer.setOutputFormat(QPrinter::PdfFormat);
        QFile file;
        const int fd = OpenPathFd(pdf, O_WRONLY | O_CREAT | O_TRUNC);
        if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            host.Message(Format(LoadResString(kFileNotCreated), pdf), false);
            return false;
        }
        QPdfWriter writer(&file);
        writer.setTitle(printer.docName());
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        Printout printout(doc.lines, doc.View().Block(), selection);
        QPainter painter;
        if (!painter.begin(&writer)) {
            host.Message(Format(LoadResString(kFileNotCreated), pdf), false);
            return false;
        }
        PrintPages(painter, writer, writer.resolution(), printout);
        host.Status(printout.DoneText());
        return true;
    }
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasBlock);
    dialog.setMinMax(1, 0x7FFFFFFF);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const bool selection = hasBlock && printer.printRange() == QPrinter::Selection;
    Printout printout(doc.lines, doc.View().Block(), selection);
    QPainter painter;
    if (!painter.begin(&printer)) {
        host.Message(Format(LoadResString(kPrinterRefused), PresenterFromQt(printer.printerName())), false);
        return false;
    }
    PrintPages(painter, printer, printer.resolution(), printout);
    host.Status(printout.DoneText());
    return true;
}
