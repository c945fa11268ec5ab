// Writing and reading pseudo-code files.
#include "ccomp/ProWriter.h"

#include "common/FileSave.h"

#include <cerrno>
#include <cstring>

namespace ccomp {

using namespace pro;

namespace {

class Out {
public:
    void Word(uint16_t w)
    {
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

class In {
public:
    explicit In(const std::vector<uint8_t>& b) : b_(b) {}

    bool Word(uint16_t& w, const char* field)
    {
        if (pos_ + 2 > b_.size())
            return Fail(field);
        w = static_cast<uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool Text(std::string& s, const char* field, size_t limit)
    {
        uint16_t n = 0;
        if (!Word(n, field))
            return false;
        if (n > limit) {
            error = std::string(field) + ": text of " + std::to_string(n) + " bytes is longer than " +
                    std::to_string(limit) + " at offset " + std::to_string(pos_ - 2);
            return false;
        }
        if (pos_ + n > b_.size())
            return Fail(field);
        s.assign(reinterpret_cast<const char*>(b_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& out, size_t n, const char* field)
    {
        if (pos_ + n > b_.size())
            return Fail(field);
        out.assign(b_.begin() + static_cast<long>(pos_), b_.begin() + static_cast<long>(pos_ + n));
        pos_ += n;
        return true;
    }
    bool Symbol(ProSymbol& s, const char* field)
    {
        return Text(s.name, field, kMaxNameLength) && Word(s.cls, field) && Word(s.type, field) &&
               Word(s.storage, field) && Word(s.count, field) && Word(s.scope, field);
    }
    bool Symbols(std::vector<ProSymbol>& list, const char* field)
    {
        uint16_t n = 0;
        if (!Word(n, field))
            return false;
        list.resize(n);
        for (ProSymbol& s : list)
            if (!Symbol(s, field))
                return false;
        return true;
    }
    bool AtEnd() const { return pos_ == b_.size(); }
    size_t Pos() const { return pos_; }

    std::string error;

private:
    bool Fail(const char* field)
    {
        error = std::string(field) + ": file ends at offset " + std::to_string(b_.size());
        return false;
    }
    const std::vector<uint8_t>& b_;
    size_t pos_ = 0;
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
        o.bytes.insert(o.bytes.end(), d.bytes.begin(), d.bytes.end());
    }
    o.Word(static_cast<uint16_t>(image.scopes.size()));
    for (const ProScope& s : image.scopes) {
        o.Word(s.parent);
        o.Word(s.flags);
        o.Word(s.start);
        o.Word(s.end);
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
    return std::move(o.bytes);
}

bool ParsePro(const std::vector<uint8_t>& bytes, ProImage& image, std::string& error)
{
    In in(bytes);
    image = ProImage{};
    auto fail = [&] {
        error = in.error;
        return false;
    };
    if (!in.Text(image.defines, "defines", kMaxTextLength) || !in.Text(image.includes, "includes", kMaxTextLength))
        return fail();
    uint16_t n = 0;
    if (!in.Word(n, "source count"))
        return fail();
    image.sources.resize(n);
    for (ProSource& s : image.sources)
        if (!in.Text(s.path, "source files", kMaxTextLength) || !in.Word(s.dosTime, "source files") ||
            !in.Word(s.dosDate, "source files"))
            return fail();
    if (!in.Symbols(image.globals, "global symbols") || !in.Symbols(image.statics, "file-static symbols") ||
        !in.Symbols(image.shells, "shell variables"))
        return fail();
    if (!in.Word(n, "init-data count"))
        return fail();
    image.initData.resize(n);
    for (ProInitData& d : image.initData)
        if (!in.Word(d.type, "init-data blocks") || !in.Word(d.count, "init-data blocks") ||
            !in.Bytes(d.bytes, static_cast<size_t>(StorageSize(d.type)) * d.count, "init-data blocks"))
            return fail();
    if (!in.Word(n, "scope count"))
        return fail();
    image.scopes.resize(n);
    for (ProScope& s : image.scopes) {
        if (!in.Word(s.parent, "scopes") || !in.Word(s.flags, "scopes") || !in.Word(s.start, "scopes") ||
            !in.Word(s.end, "scopes"))
            return fail();
        if (s.parent == kNoScope && !in.Symbols(s.symbols, "scopes"))
            return fail();
    }
    if (!in.Word(n, "line count"))
        return fail();
    image.lines.resize(n);
    for (ProLine& l : image.lines)
        if (!in.Word(l.file, "line table") || !in.Word(l.line, "line table") || !in.Word(l.position, "line table"))
            return fail();
    if (!in.Word(n, "code size") || !in.Bytes(image.code, n, "code") || !in.Word(image.initEntry, "init entry") ||
        !in.Word(image.mainEntry, "main entry"))
        return fail();
    if (!in.AtEnd()) {
        error = "main entry: " + std::to_string(bytes.size() - in.Pos()) + " bytes follow the last field";
        return false;
    }
    return true;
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
