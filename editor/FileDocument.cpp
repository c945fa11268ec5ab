// Loading and saving a file's text with the editor window's steps, for runs over many files.
#include "editor/FileDocument.h"

#include "common/FileHelpers.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "editor/EditorFile.h"
#include "editor/EditorOptions.h"

#include <sys/stat.h>

namespace {

// The last write of a regular file in nanoseconds; false for anything else.
bool RegularFileTime(const std::string& path, int64_t& time)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool EndsWithBak(const std::string& path)
{
    return path.size() >= 4 && CompareNoCase(std::string_view(path).substr(path.size() - 4), ".BAK") == 0;
}

} // namespace

bool FileDocument::Load(const std::string& fileName, const std::string& native)
{
    if (!Read(fileName, native))
        return false;
    Decode();
    return true;
}

bool FileDocument::Read(const std::string& fileName, const std::string& native)
{
    name = fileName;
    fullName = FullPath(fileName);
    return ReadEditorFile(native.empty() ? ResolvePath(fileName) : native, bytes, &fileTime);
}

void FileDocument::Decode()
{
    DecodedFile loaded = DecodeEditorFile(bytes, TabSize);
    bytes = std::string();
    encoding = loaded.encoding;
    byteOrderMark = loaded.byteOrderMark;
    readOnly = loaded.lossy;
    lfOnly = loaded.text.lfOnly;
    splitLines = loaded.text.splitLines;
    doc.SetLines(std::move(loaded.text.lines));
}

bool FileDocument::Save(const std::function<bool(const std::string& name)>& overwrite)
{
    doc.LeaveCondensedKeepPosition();
    if (readOnly)
        return false;
    const std::string path = ResolvePath(fullName);
    int64_t diskTime = 0;
    const bool exists = RegularFileTime(path, diskTime);
    if (exists && diskTime != fileTime && !(overwrite && overwrite(name)))
        return false;
    if (CreateBAK && exists) {
        if (EndsWithBak(fullName)) {
            DoMessage("m", 6430u);
            return false;
        }
        // The copy and the save take the program's name of the file: they resolve it themselves,
        // and resolving the resolved name again would turn a Cyrillic name into another name.
        if (!CopyFileChecked(fullName, fullName + ".BAK", false))
            return false;
    }
    const std::string bytes = EncodeFileBytes(
        EncodeEditorText(doc.lines, {lfOnly, KeepTrailingBlanks != 0, CrLfAtEOF != 0}), encoding, byteOrderMark);
    int error = 0;
    if (!WriteEditorFile(fullName, bytes, error)) {
        DoMessage("m", 5230u, name);
        return false;
    }
    RegularFileTime(path, fileTime);
    doc.MarkSaved();
    return true;
}
