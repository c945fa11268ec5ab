// A file's text loaded and saved exactly as an editor window loads and saves it, without a window.
#pragma once

#include "editor/EditorDocument.h"
#include "editor/TextEncoding.h"

#include <cstdint>
#include <functional>
#include <string>

class FileDocument {
public:
    explicit FileDocument(EditorHost* host = nullptr) : doc(host) {}

    // Reads the file as the editor window does (encoding, line breaks, tabs); false when it is
    // no regular file or cannot be read, and nothing is loaded. native, when known, is the
    // file's path as the file system has it (the name is not looked up again).
    bool Load(const std::string& name, const std::string& native = {});
    // Load in two steps: the file's bytes, kept in bytes, then the text made of them.
    bool Read(const std::string& name, const std::string& native = {});
    void Decode();
    // Writes the text as the editor window's save does: the file changed on disk since the load
    // is written only when overwrite answers true; the backup copy with CreateBAK; trailing
    // blanks, line breaks and the end of the file by the options; through the program's save
    // helper. Failures are reported; false when the file was not written.
    bool Save(const std::function<bool(const std::string& name)>& overwrite = {});

    EditorDocument doc;
    std::string bytes;     // as read, until they are decoded
    std::string name;      // as given to Load
    std::string fullName;  // its absolute path
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    bool lfOnly = false;
    // The file holds characters the text cannot: it is never written.
    bool readOnly = false;
    // Physical lines cut into several lines at the load.
    uint32_t splitLines = 0;
    // The file's last write when it was read or written, in nanoseconds.
    int64_t fileTime = 0;
};
