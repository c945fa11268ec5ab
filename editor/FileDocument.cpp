// Loading and saving a file's text with the editor window's steps, for runs over many files.
#include "editor/FileDocument.h"

#include "common/FileHelpers.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "editor/EditorFile.h"
#include "editor/EditorOptions.h"

namespace {

bool EndsWithBak(const std::string& path)
{
    return path.size() >= 4 && CompareNoCase(std::string_view(path).substr(path.size() - 4), ".BAK") == 0;
}

} // namespace

bool FileDocument::Load(const std::string& fileName)
{
    name = fileName;
    fullName = FullPath(fileName);
    const std::string path = ResolvePath(fileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    fileTime = std::filesystem::last_write_time(path, ec);
    std::string bytes;
    if (!ReadEditorFile(path, bytes))
        return false;
    const LoadedText loaded = DecodeFileBytes(bytes);
    encoding = loaded.encoding;
    byteOrderMark = loaded.byteOrderMark;
    readOnly = loaded.lossy;
    DecodedText text = DecodeEditorText(loaded.text, TabSize);
    lfOnly = text.lfOnly;
    splitLines = text.splitLines;
    doc.SetLines(std::move(text.lines));
    return true;
}

bool FileDocument::Save(const std::function<bool(const std::string& name)>& overwrite)
{
    doc.LeaveCondensedKeepPosition();
    if (readOnly)
        return false;
    const std::string path = ResolvePath(fullName);
    std::error_code ec;
    const auto diskTime = std::filesystem::last_write_time(path, ec);
    const bool exists = !ec && std::filesystem::is_regular_file(path, ec);
    if (exists && diskTime != fileTime && !(overwrite && overwrite(name)))
        return false;
    if (CreateBAK && exists) {
        if (EndsWithBak(fullName)) {
            DoMessage("m", 6430u);
            return false;
        }
        if (!CopyFileChecked(path, path + ".BAK", false))
            return false;
    }
    const std::string bytes = EncodeFileBytes(
        EncodeEditorText(doc.lines, {lfOnly, KeepTrailingBlanks != 0, CrLfAtEOF != 0}), encoding, byteOrderMark);
    int error = 0;
    if (!WriteEditorFile(path, bytes, error)) {
        DoMessage("m", 5230u, name);
        return false;
    }
    fileTime = std::filesystem::last_write_time(path, ec);
    doc.MarkSaved();
    return true;
}
