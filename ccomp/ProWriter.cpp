// Writing pseudo-code files.
#include "ccomp/ProWriter.h"

#include "common/FileSave.h"

#include <cerrno>
#include <cstring>

namespace ccomp {

using namespace pro;

namespace {

// Flattens a ProImage into one byte vector with no tags or padding between fields, so the order of
// the calls in SerializePro is the file format itself. Out appends 16-bit words and puts a count
// or length word before each list and text. SaveProFile is a separate step that takes finished
// bytes and turns a failed save into a message.
class Out {
public:
    void Word(uint16_t w)
    {
        // Low byte first on every machine: 0x1234 is stored as 34 12.
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    void Text(const std::string& s)
    {
        Word(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void Symbols(const std::vector<ProSymbol>& list)
    {
        Word(static_cast<uint16_t>(list.size()));
        for (const ProSymbol& s : list) {
            Text(s.name);
            Word(s.cls);
            Word(s.type);
            Word(s.storage);
            Word(s.count);
            Word(s.scope);
        }
    }
    std::vector<uint8_t> bytes;
};

} // namespace

std::vector<uint8_t> SerializePro(const ProImage& image)
{
    Out o;
    o.Text(image.defines);
    o.Text(image.includes);
    o.Word(static_cast<uint16_t>(image.sources.size()));
    for (const ProSource& s : image.sources) {
        o.Text(s.path);
        o.Word(s.dosTime);
        o.Word(s.dosDate);
    }
    o.Symbols(image.globals);
    o.Symbols(image.statics);
    o.Symbols(image.shells);
    o.Word(static_cast<uint16_t>(image.initData.size()));
    for (const ProInitData& d : image.initData) {
        o.Word(d.type);
        o.Word(d.count);
        // No byte length is written here, so a reader must derive it from the type and count just
        // before.
        o.bytes.insert(o.bytes.end(), d.bytes.begin(), d.bytes.end());
    }
    o.Word(static_cast<uint16_t>(image.scopes.size()));
    for (const ProScope& s : image.scopes) {
        o.Word(s.parent);
        o.Word(s.flags);
        o.Word(s.start);
        o.Word(s.end);
        // A scope with a parent gets no symbol list at all, not even a zero count, so a reader
        // must test the parent word first.
        if (s.parent == kNoScope)
            o.Symbols(s.symbols);
    }
    o.Word(static_cast<uint16_t>(image.lines.size()));
    for (const ProLine& l : image.lines) {
        o.Word(l.file);
        o.Word(l.line);
        o.Word(l.position);
    }
    o.Word(static_cast<uint16_t>(image.code.size()));
    o.bytes.insert(o.bytes.end(), image.code.begin(), image.code.end());
    o.Word(image.initEntry);
    o.Word(image.mainEntry);
    // A member of a local is not moved implicitly on return; without std::move the whole vector
    // would be copied.
    return std::move(o.bytes);
}

bool SaveProFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (SaveFileContents(path, data, FileSave::Name::Native, 0644))
        return true;
    error = std::strerror(errno);
    return false;
}

} // namespace ccomp
