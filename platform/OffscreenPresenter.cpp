// OffscreenPresenter: one line on standard error per box, then the default answer.
#include "platform/OffscreenPresenter.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace {

// Both texts pass through the installed codec and leave as UTF-8. The flush puts the line out at
// once, even when standard error is redirected.
void Write(std::string_view caption, std::string_view text)
{
    QByteArray line = (PresenterToQt(caption) + QStringLiteral(": ") + PresenterToQt(text)).toUtf8();
    line += '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

int OffscreenPresenter::MessageBox(const MessageBoxRequest& request)
{
    Write(request.caption, request.text);
    return DefaultMessageBoxAnswer(request.style);
}

FileDialogResult OffscreenPresenter::FileDialog(const FileDialogRequest& request)
{
    // The answer is worked out first, so that the line names the full path chosen and not just the
    // preset name. With no preset name the text is empty and ok stays false.
    FileDialogResult result = DefaultFileAnswer(request);
    Write(request.caption, result.fileName);
    return result;
}

int OffscreenPresenter::ChooseFromList(const ListChoiceRequest& request)
{
    int index = DefaultListAnswer(request);
    // An index of -1 means nothing is selected; it must not reach items, so an empty text is
    // written instead.
    Write(request.caption, index >= 0 ? request.items[static_cast<size_t>(index)] : std::string());
    return index;
}

std::optional<uint32_t> OffscreenPresenter::ChooseColor(const ColorRequest& request)
{
    char text[16];
    // The mask keeps the number to six digits, which fits the buffer; the caller gets the colour
    // back unmasked.
    std::snprintf(text, sizeof text, "0x%06X", request.color & 0xFFFFFFu);
    Write(request.caption, text);
    return request.color;
}

std::optional<FontSpec> OffscreenPresenter::ChooseFont(const FontRequest& request)
{
    Write(request.caption, request.font.face);
    return request.font;
}

std::optional<std::string> OffscreenPresenter::ChooseDirectory(const DirectoryRequest& request)
{
    Write(request.caption, request.directory);
    // With no directory to start from there is no default, so the box is still written but answers
    // as cancelled.
    if (request.directory.empty())
        return std::nullopt;
    return request.directory;
}
