// The presenter in use, the default answers of each box, and the text codec toward Qt.
#include "platform/Presenter.h"

#include "platform/OffscreenPresenter.h"
#include "platform/QtPresenter.h"

#include <QApplication>
#include <QString>

namespace {

// Not owned: whoever installs a presenter keeps it alive until another one, or null, replaces it.
Presenter* g_installed = nullptr;

QString Latin1ToQt(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string QtToLatin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

// Neither pointer is ever null, so the conversions below call them unchecked.
ToQtText g_toQt = &Latin1ToQt;
FromQtText g_fromQt = &QtToLatin1;

} // namespace

std::vector<int> MessageBoxButtons(uint32_t style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int DefaultMessageBoxAnswer(uint32_t style)
{
    std::vector<int> buttons = MessageBoxButtons(style);
    // The default-button bits become an index: MB_YESNO | MB_DEFBUTTON2 is 0x104, which gives 1
    // and so IDNO.
    size_t index = (style & MB_DEFMASK) >> 8;
    // A default button beyond the box's buttons falls back to the first, as the system does.
    return index < buttons.size() ? buttons[index] : buttons.front();
}

FileDialogResult DefaultFileAnswer(const FileDialogRequest& request)
{
    FileDialogResult result;
    result.filterIndex = request.filterIndex;
    if (request.fileName.empty())
        return result; // Enter on an empty name chooses nothing
    result.ok = true;
    // A preset name with either kind of slash is taken as it stands. Otherwise the directory goes
    // in front: "/work" and "a.hex" give "/work/a.hex".
    bool hasDir = request.fileName.find('/') != std::string::npos || request.fileName.find('\\') != std::string::npos;
    if (!hasDir && !request.directory.empty()) {
        result.fileName = request.directory;
        if (result.fileName.back() != '/' && result.fileName.back() != '\\')
            result.fileName += '/';
    }
    result.fileName += request.fileName;
    result.fileNames = {result.fileName};
    return result;
}

int DefaultListAnswer(const ListChoiceRequest& request)
{
    // The sign is tested first, since -1 cast to size_t would become a huge number.
    bool inList = request.selected >= 0 && static_cast<size_t>(request.selected) < request.items.size();
    return inList ? request.selected : -1;
}

bool PresenterIsOffscreen()
{
    // The cast yields null both without an application object and with a plain QCoreApplication;
    // neither can show widgets, so the platform name is not asked for.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

Presenter& GetPresenter()
{
    // An installed presenter wins over the automatic choice, even on the offscreen platform.
    if (g_installed)
        return *g_installed;
    static OffscreenPresenter offscreen;
    static QtPresenter interactive;
    // Decided anew on each call: a box raised before the QApplication exists goes to standard
    // error, while a later one can be interactive.
    if (PresenterIsOffscreen())
        return offscreen;
    return interactive;
}

Presenter* SetPresenter(Presenter* presenter)
{
    // Handing back the previous presenter lets ScopedPresenter nest: each scope restores what it
    // found, provided scopes end in reverse order.
    Presenter* previous = g_installed;
    g_installed = presenter;
    return previous;
}

int SystemMessageBox(std::string_view text, std::string_view caption, uint32_t style)
{
    MessageBoxRequest request;
    request.caption = std::string(caption);
    request.text = std::string(text);
    request.style = style;
    // Marks the box as the system's own; owner keeps its null default.
    request.system = true;
    return GetPresenter().MessageBox(request);
}

void SetPresenterTextCodec(ToQtText toQt, FromQtText fromQt)
{
    // Each direction falls back to Latin-1 on its own when its function is null.
    g_toQt = toQt ? toQt : &Latin1ToQt;
    g_fromQt = fromQt ? fromQt : &QtToLatin1;
}

QString PresenterToQt(std::string_view cp1251)
{
    return g_toQt(cp1251);
}

std::string PresenterFromQt(const QString& text)
{
    return g_fromQt(text);
}
