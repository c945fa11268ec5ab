// Reading a pseudo-code file field by field, exactly as the compiler writes it.
#include "script/pcode/ProRead.h"

namespace pro {

namespace {

// Turns the bytes of a pseudo-code file into a ProImage in one forward pass. ReadPro asks a cursor
// for one field after another, and a successful read moves the cursor on, so the order of the
// calls is the file layout itself. A read that fails fills the caller's error and returns false,
// which ReadPro passes straight up. The image then holds just the fields read up to that point and
// is not to be used as a script.
class In {
public:
    // Both arguments are kept by reference, so the byte vector and the error must outlive the
    // reader.
    In(const std::vector<uint8_t>& bytes, ProReadError& error) : b_(bytes), error_(error) {}

    bool Word(uint16_t& w, const char* field)
    {
        if (pos_ + 2 > b_.size())
            return Short(field);
        // Low byte first: the bytes 34 12 give 0x1234.
        w = static_cast<uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool Text(std::string& s, const char* field, size_t limit)
    {
        uint16_t n = 0;
        if (!Word(n, field))
            return false;
        // The limit is inclusive: a name of 129 bytes passes and one of 130 is refused. The length
        // word is already consumed, so the error points 2 bytes back at it.
        if (n > limit)
            return Refuse(field, pos_ - 2, std::string(field) + " longer than " + std::to_string(limit) + " bytes");
        if (pos_ + n > b_.size())
            return Short(field);
        s.assign(reinterpret_cast<const char*>(b_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& out, size_t n, const char* field)
    {
        if (pos_ + n > b_.size())
            return Short(field);
        out.assign(b_.begin() + static_cast<std::ptrdiff_t>(pos_), b_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return true;
    }
    bool Symbol(ProSymbol& s, const char* field)
    {
        // Taken before the name is read, so that a refused class is reported at the start of the
        // record.
        const size_t at = pos_;
        if (!Text(s.name, "symbol name", kMaxNameLength) || !Word(s.cls, field) || !Word(s.type, field) ||
            !Word(s.storage, field) || !Word(s.count, field) || !Word(s.scope, field))
            return false;
        if (s.cls < SC_SCALAR || s.cls > SC_FUNCTION)
            return Refuse(field, at, "symbol '" + s.name + "' of class " + std::to_string(s.cls));
        return true;
    }
    bool Symbols(std::vector<ProSymbol>& list, const char* field)
    {
        uint16_t n = 0;
        if (!Word(n, field))
            return false;
        // The count is 16 bits wide, so a wrong one makes at most 65535 empty records before
        // reading runs out of bytes.
        list.resize(n);
        for (ProSymbol& s : list)
            if (!Symbol(s, field))
                return false;
        return true;
    }
    bool Refuse(const char* field, size_t at, std::string problem)
    {
        error_.field = field;
        error_.offset = at;
        error_.cutShort = false;
        error_.problem = std::move(problem);
        return false;
    }
    bool AtEnd() const { return pos_ == b_.size(); }
    size_t Pos() const { return pos_; }

private:
    // A field that is cut short is reported at the end of the file, not at the place where the
    // field began.
    bool Short(const char* field)
    {
        error_.field = field;
        error_.offset = b_.size();
        error_.cutShort = true;
        error_.problem = std::string(field) + ": file ends at offset " + std::to_string(b_.size());
        return false;
    }

    const std::vector<uint8_t>& b_;
    ProReadError& error_;
    size_t pos_ = 0;
};

} // namespace

// Positions, scope parents and source indexes are stored as read, without comparing them with the
// lists they refer to.
bool ReadPro(const std::vector<uint8_t>& bytes, ProImage& image, ProReadError& error)
{
    In in(bytes, error);
    // A reused image must not keep records of an earlier read.
    image = ProImage{};
    if (!in.Text(image.defines, "defines", kMaxTextLength) || !in.Text(image.includes, "includes", kMaxTextLength))
        return false;
    uint16_t n = 0;
    if (!in.Word(n, "source count"))
        return false;
    if (n == 0)
        return in.Refuse("source count", in.Pos() - 2, "no source file");
    image.sources.resize(n);
    for (ProSource& s : image.sources)
        if (!in.Text(s.path, "source path", kMaxTextLength) || !in.Word(s.dosTime, "source time") ||
            !in.Word(s.dosDate, "source date"))
            return false;
    if (!in.Symbols(image.globals, "global symbols") || !in.Symbols(image.statics, "file-static symbols") ||
        !in.Symbols(image.shells, "shell variables"))
        return false;
    if (!in.Word(n, "init-data count"))
        return false;
    image.initData.resize(n);
    for (ProInitData& d : image.initData) {
        if (!in.Word(d.type, "init-data type") || !in.Word(d.count, "init-data count"))
            return false;
        // Type and count are both read by now, so the type word lies 4 bytes back. StorageSize
        // gives 0 for a code above the table, and without this test such a record would pass as
        // one without data.
        if (d.type > BT_VOID)
            return in.Refuse("init-data type", in.Pos() - 4, "init data of type " + std::to_string(d.type));
        // Five elements of BT_LONG take 4 * 5 = 20 bytes; BT_UNTYPED and BT_VOID take none,
        // whatever their count.
        if (!in.Bytes(d.bytes, static_cast<size_t>(StorageSize(d.type)) * d.count, "init data"))
            return false;
    }
    if (!in.Word(n, "scope count"))
        return false;
    image.scopes.resize(n);
    for (ProScope& s : image.scopes) {
        if (!in.Word(s.parent, "scope parent") || !in.Word(s.flags, "scope flags") || !in.Word(s.start, "scope start") ||
            !in.Word(s.end, "scope end"))
            return false;
        // Only a scope without a parent has a symbol list in the file. Reading one for a nested
        // scope would take the next record's parent for a count.
        if (s.parent == kNoScope && !in.Symbols(s.symbols, "scope symbols"))
            return false;
    }
    if (!in.Word(n, "line count"))
        return false;
    image.lines.resize(n);
    for (ProLine& l : image.lines)
        if (!in.Word(l.file, "line source index") || !in.Word(l.line, "line number") ||
            !in.Word(l.position, "line position"))
            return false;
    if (!in.Word(n, "code size") || !in.Bytes(image.code, n, "code") || !in.Word(image.initEntry, "init entry") ||
        !in.Word(image.mainEntry, "main entry"))
        return false;
    if (!in.AtEnd())
        return in.Refuse("main entry", in.Pos(),
                         "main entry: " + std::to_string(bytes.size() - in.Pos()) + " bytes follow the last field");
    return true;
}

} // namespace pro
