// Help requests: recorded, answered from our HTML pages, or refused with the engine's message.
#include "platform/help/HelpService.h"

#include "platform/Presenter.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::vector<HelpRequestRecord> g_requests;

void OpenInBrowser(const std::string& page)
{
    if (!QGuiApplication::instance() || QGuiApplication::platformName() == "offscreen")
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
}
HelpPageOpener g_opener = OpenInBrowser;

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry of dir spelled as name without regard to case; empty when there is none.
fs::path FindNoCase(const fs::path& dir, const std::string& name)
{
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(exact, ec))
        return exact;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec))
        if (SameNoCase(it->path().filename().string(), name))
            return it->path();
    return {};
}

} // namespace

void ShowHelp(std::string_view file, uint32_t command, uint32_t context, std::string_view key)
{
    HelpRequestRecord record{std::string(file), command, context, std::string(key), {}};
    std::string name(file);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const fs::path given(name);
    const fs::path helpFile = given.has_filename() ? FindNoCase(given.parent_path(), given.filename().string()) : fs::path();

    if (command != HELP_QUIT) {
        if (helpFile.empty()) {
            SystemMessageBox("Cannot find the " + std::string(file) + " file.", "Help", MB_OK | MB_ICONEXCLAMATION);
        } else {
            fs::path pages = FindNoCase(helpFile.parent_path(), helpFile.stem().string());
            fs::path page;
            if (!pages.empty() && (command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP))
                page = FindNoCase(pages, std::to_string(context) + ".html");
            if (!pages.empty() && page.empty())
                page = FindNoCase(pages, "index.html");
            if (!page.empty()) {
                record.page = page.string();
                g_opener(record.page);
            }
        }
    }
    g_requests.push_back(std::move(record));
}

const std::vector<HelpRequestRecord>& HelpRequests()
{
    return g_requests;
}

void ClearHelpRequests()
{
    g_requests.clear();
}

void SetHelpPageOpener(HelpPageOpener opener)
{
    g_opener = opener ? opener : OpenInBrowser;
}
