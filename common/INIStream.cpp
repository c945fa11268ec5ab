// INIStream: reading, lookups, typed bindings and writing back of INI-style files.
#include "common/INIStream.h"

#include "common/FileSave.h"
#include "common/Format.h"
#include "common/Message.h"
#include "common/Numbers.h"
#include "common/OwnFile.h"
#include "common/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Message 5230 "Unable to create file: '%s'".
constexpr uint32_t kUnableToCreateFile = 5230;

// Binding limits: a number is read from at most 31 characters, a buffer text holds at most
// 1,023 and a heap text 4,095.
constexpr size_t kNumberChars = 31;
constexpr size_t kBufferChars = 1023;
constexpr size_t kHeapChars = 4095;
// An expanded macro value holds at most 16,383 characters.
constexpr size_t kExpandedChars = 16383;
// The file is written back in pieces of about this size.
constexpr size_t kWritePiece = 256 * 1024;
// An item's value once the item is removed.
constexpr uint32_t kRemoved = UINT32_MAX - 1;
// Offset 0 of every stream's text is the empty text: the key of raw lines.
constexpr uint32_t kEmptyText = 0;

// One sink for the whole process; while it is null, reports from macro expansion are dropped.
INIDebugSink g_debugSink = nullptr;

// '\n' is left out because lines have already been split at it. TrimTrailingBlanks adds it for
// itself.
bool IsLeadBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
// A line with '=' becomes an item only if it starts with one of these; otherwise, as with "5=x",
// it is kept as a raw line or, in macro mode, skipped.
bool IsKeyStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; }

// Identifier characters, Cyrillic letters of code page 1251 included.
bool IsKeyChar(char ch)
{
    // Where char is signed, bytes from 0xC0 up are negative and the comparison below would fail
    // without this cast.
    unsigned char c = static_cast<unsigned char>(ch);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0xC0;
}

std::string_view SkipLeadBlanks(std::string_view s)
{
    size_t k = 0;
    while (k < s.size() && IsLeadBlank(s[k]))
        ++k;
    return s.substr(k);
}

std::string_view TrimTrailingBlanks(std::string_view s)
{
    size_t n = s.size();
    while (n > 0 && (IsLeadBlank(s[n - 1]) || s[n - 1] == '\n'))
        --n;
    return s.substr(0, n);
}

// A line break inside a name or value would change the file's structure when it is read again.
std::string_view OneLine(std::string_view text)
{
    size_t n = 0;
    while (n < text.size() && text[n] != '\n' && text[n] != '\r')
        ++n;
    return text.substr(0, n);
}

// Copies at most limit characters and at most what fits, and terminates the result: "abcdef" into
// a buffer of 4 becomes "abc". Size 0 has to leave first, because size - 1 would wrap to a huge
// number.
void CopyCut(const char* src, size_t limit, char* dst, size_t size)
{
    if (size == 0)
        return;
    size_t n = std::min({std::strlen(src), limit, size - 1});
    std::memmove(dst, src, n);
    dst[n] = '\0';
}

uint64_t HashText(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

// A key's hash within its section.
uint64_t HashInSection(uint64_t keyHash, uint32_t section)
{
    // Mixing in the section number gives equal keys of different sections different hashes, so one
    // index can serve the whole stream. Adding 1 makes section 0 change the hash too.
    uint64_t x = keyHash + (static_cast<uint64_t>(section) + 1) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    return x ^ (x >> 29);
}

enum class FileRead { Read, Missing, Unreadable };

// The one place where an INI file is opened for reading. The whole file goes into one block,
// with a terminator before its text (the empty text at offset 0) and one after it.
FileRead ReadINIFile(const std::string& name, std::unique_ptr<char[]>& block, size_t& size, int& error)
{
    // An empty name is not resolved and counts as a missing file, so a stream without a name
    // starts out empty.
    const std::string path = name.empty() ? name : ResolvePath(name);
    int fd = path.empty() ? -1 : OpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        error = path.empty() ? ENOENT : errno;
        return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    }
    struct stat st {};
    const size_t expected = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    // The 2 extra bytes are the terminators before and after the text. The limit is checked before
    // anything is allocated.
    error = expected + 2 > TextArena::kLimit ? EFBIG : 0;
    size_t capacity = error ? 0 : expected;
    size_t length = 0;
    if (!error)
        block.reset(new char[capacity + 2]);
    while (!error) {
        // Read into the block while it has room; past its end (a file that grew while it was
        // read, or one whose size is not known beforehand) through a small buffer.
        char spill[65536];
        // Once the block is full, one more read through spill finds out whether the file has
        // ended; for a file of the expected size it returns 0 and nothing is reallocated.
        const bool room = length < capacity;
        ssize_t n = room ? ::read(fd, block.get() + 1 + length, capacity - length) : ::read(fd, spill, sizeof spill);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // error must not stay 0 here, or the failed read would pass for a complete file.
            error = errno ? errno : EIO;
            break;
        }
        if (n == 0)
            break;
        if (!room) {
            // Growth is at least the size of spill, so the bytes just read fit into the new block.
            // length equals capacity at this point.
            const size_t grown = capacity + std::max<size_t>(capacity / 2, sizeof spill);
            if (grown + 2 > TextArena::kLimit) {
                error = EFBIG;
                break;
            }
            std::unique_ptr<char[]> bigger(new char[grown + 2]);
            // Text starts at offset 1, so length + 1 bytes cover the reserved first byte and
            // everything read so far.
            std::memcpy(bigger.get(), block.get(), length + 1);
            std::memcpy(bigger.get() + 1 + length, spill, static_cast<size_t>(n));
            block = std::move(bigger);
            capacity = grown;
        }
        length += static_cast<size_t>(n);
    }
    ::close(fd);
    if (error) {
        block.reset();
        return FileRead::Unreadable;
    }
    block[0] = '\0';
    block[1 + length] = '\0';
    // A file holding the 4 bytes "[a]\n" gives size 6: terminator, text at offsets 1 to 4,
    // terminator at 5.
    size = length + 2;
    return FileRead::Read;
}

} // namespace

void SetINIDebugHook(INIDebugSink sink)
{
    g_debugSink = sink;
}

std::string_view INIItem::Key() const
{
    return stream_->Text(stream_->items_[id_].key);
}

bool INIItem::IsRaw() const
{
    // Raw lines are comments, blank lines and whatever else did not parse as an item; they carry
    // the empty key.
    return *stream_->Text(stream_->items_[id_].key) == '\0';
}

const char* INIItem::GetValue() const
{
    // An INIItem may still be held after its item was removed, so the removed mark is tested as
    // well as the missing value. Both give null.
    const uint32_t value = stream_->items_[id_].value;
    return value == INIStream::kNone || value == kRemoved ? nullptr : stream_->Text(value);
}

// A removed section has kNone as its name and yields an empty view.
std::string_view SectionItem::Name() const
{
    const uint32_t name = stream_->sections_[id_].name;
    return name == INIStream::kNone ? std::string_view() : stream_->Text(name);
}

INIItem SectionItem::FindItem(std::string_view key) const
{
    const uint32_t id = stream_->FindItemId(id_, key);
    return id == INIStream::kNone ? INIItem() : INIItem(stream_, id);
}

SectionItem::ItemCursor SectionItem::ItemRange::begin() const
{
    return ItemCursor(stream_, stream_->sections_[section_].first);
}

SectionItem::ItemCursor SectionItem::ItemRange::end() const
{
    return ItemCursor(stream_, INIStream::kNone);
}

size_t SectionItem::ItemRange::size() const
{
    return stream_->sections_[section_].count;
}

// Follows the link even from an item that has just been removed, because RemoveItem leaves that
// link in place.
SectionItem::ItemCursor& SectionItem::ItemCursor::operator++()
{
    id_ = stream_->items_[id_].next;
    return *this;
}

// Removed sections keep their slot in sections_, so the cursor steps over them at once and rests
// on a live section or on the end. The increment builds a new cursor one slot further to get the
// same skipping.
INIStream::SectionCursor::SectionCursor(const INIStream* stream, uint32_t id) : stream_(stream), id_(id)
{
    while (id_ < stream_->sections_.size() && stream_->sections_[id_].name == kNone)
        ++id_;
}

INIStream::SectionCursor& INIStream::SectionCursor::operator++()
{
    *this = SectionCursor(stream_, id_ + 1);
    return *this;
}

INIStream::SectionCursor INIStream::SectionRange::begin() const
{
    return SectionCursor(stream_, 0);
}

SectionItem INIStream::SectionRange::front() const
{
    return *begin();
}

INIStream::SectionCursor INIStream::SectionRange::end() const
{
    return SectionCursor(stream_, static_cast<uint32_t>(stream_->sections_.size()));
}

// The type tells operator>> how to store the value: 0, 1 and 2 are numbers of 8, 16 and 32 bits, 3
// is text into a buffer or std::string, 4 is text in a new heap array, and 5 is bytes written as
// hexadecimal pairs.
INIGet::INIGet(const char* key, char* dst, size_t size, const char* def)
    : key(key), text(def), destination(dst), capacity(size), type(3)
{
}

INIGet::INIGet(const char* key, std::string& dst, const char* def) : key(key), text(def), destinationString(&dst), type(3) {}

// The destination's present text serves as its own default, so a missing key keeps it, up to the
// kBufferChars cut. The binding holds a pointer into dst; dst must not change before operator>>
// has run.
INIGet::INIGet(const char* key, std::string& dst) : key(key), text(dst.c_str()), destinationString(&dst), type(3) {}

// Stores the address of the caller's pointer, since operator>> replaces the pointer itself.
INIGet::INIGet(const char* key, char*& dst, const char* def) : key(key), text(def), destination(&dst), type(4) {}

INIGet::INIGet(const char* key, uint8_t* dst, const uint8_t* def, uint16_t count)
    : key(key), bytes(def), destination(dst), type(5), count(count)
{
}

INIStream::INIStream(const char* name, uint8_t macroMode) : macro(macroMode), fileName(name ? name : "")
{
    std::unique_ptr<char[]> block;
    size_t size = 0;
    switch (ReadINIFile(fileName, block, size, readError)) {
    case FileRead::Read:
        opened = 1;
        // The block becomes the start of text_, so a position in the file block is also a text
        // offset. Parse relies on this when it records names, keys and values as plain positions.
        text_.Adopt(std::move(block), size);
        Parse(text_.At(0), size);
        if (macro)
            ExpandMacros();
        return;
    case FileRead::Missing:
        break;
    case FileRead::Unreadable:
        unreadable = true;
        break;
    }
    // With no file to adopt, this first append puts the empty text at offset 0, where kEmptyText
    // expects it.
    text_.Append({});
}

INIStream::~INIStream()
{
    // A macro stream has had its values replaced by their expansions and its raw lines skipped, so
    // it is not written back.
    if (!macro)
        Flush();
}

uint64_t INIStream::SectionHash(uint32_t id) const
{
    return HashText(Text(sections_[id].name));
}

uint64_t INIStream::ItemHash(uint32_t id) const
{
    return HashInSection(HashText(Text(items_[id].key)), items_[id].section);
}

// The index yields candidates by hash, and the comparison of names decides. With several sections
// of one name, the first live one is found.
uint32_t INIStream::FindSectionId(std::string_view name) const
{
    return sectionIndex_.Find(HashText(name), [&](uint32_t id) { return Text(sections_[id].name) == name; });
}

// Long sections go through itemIndex_, short ones are walked in file order; either way the first
// item of a key wins. The empty key is walked in both cases, because raw lines are not indexed.
uint32_t INIStream::FindItemId(uint32_t section, std::string_view key) const
{
    if (section == kNone)
        return kNone;
    const SectionRecord& s = sections_[section];
    if (s.count > kIndexedItems && !key.empty())
        return itemIndex_.Find(HashInSection(HashText(key), section), [&](uint32_t id) {
            return items_[id].section == section && items_[id].value != kRemoved && Text(items_[id].key) == key;
        });
    for (uint32_t id = s.first; id != kNone; id = items_[id].next)
        if (Text(items_[id].key) == key)
            return id;
    return kNone;
}

SectionItem INIStream::FindSection(std::string_view name) const
{
    const uint32_t id = FindSectionId(name);
    return id == kNone ? SectionItem() : SectionItem(this, id);
}

uint32_t INIStream::AppendSection(std::string_view name)
{
    return AppendSectionNamed(text_.Append(name));
}

// Takes the offset of a name already in text_, which lets Parse use names where they stand in the
// file. The id is the position in sections_ and stays valid for good, since removal only blanks
// the record.
uint32_t INIStream::AppendSectionNamed(uint32_t name)
{
    const uint32_t id = static_cast<uint32_t>(sections_.size());
    sections_.push_back(SectionRecord{name, kNone, kNone, 0});
    ++liveSections_;
    // A second section of a name is kept; lookups find the first.
    const std::string_view text = Text(name);
    const uint64_t hash = HashText(text);
    if (sectionIndex_.Find(hash, [&](uint32_t other) { return Text(sections_[other].name) == text; }) == kNone)
        sectionIndex_.Insert(id, hash, [this](uint32_t other) { return SectionHash(other); });
    else
        sameNames_ = true;
    return id;
}

void INIStream::AppendItem(uint32_t section, uint32_t key, uint32_t value)
{
    // The check for an earlier item of this key must run before the new item is linked in: a walk
    // of the list would otherwise find the new item itself.
    const uint32_t id = static_cast<uint32_t>(items_.size());
    // Only the first item of a key is indexed, and only in a section that is long.
    const bool indexed = sections_[section].count >= kIndexedItems && *Text(key) != '\0' &&
                         FindItemId(section, Text(key)) == kNone;
    items_.push_back(ItemRecord{key, value, kNone, section});
    SectionRecord& s = sections_[section];
    (s.last == kNone ? s.first : items_[s.last].next) = id;
    s.last = id;
    // The append that takes the section over the limit indexes everything in it, the new item
    // included; later appends add only themselves.
    if (++s.count == kIndexedItems + 1)
        IndexItems(section);
    else if (indexed)
        itemIndex_.Insert(id, ItemHash(id), [this](uint32_t other) { return ItemHash(other); });
}

// Needs the section's count to be over the limit already, so that FindItemId asks the index and
// not the list. Going in file order, the first item of a key is entered and its repeats are found
// and passed over.
void INIStream::IndexItems(uint32_t section)
{
    for (uint32_t id = sections_[section].first; id != kNone; id = items_[id].next) {
        const char* key = Text(items_[id].key);
        if (*key != '\0' && FindItemId(section, key) == kNone)
            itemIndex_.Insert(id, ItemHash(id), [this](uint32_t other) { return ItemHash(other); });
    }
}

void INIStream::SetValue(uint32_t item, const char* value)
{
    uint32_t& slot = items_[item].value;
    // A null value leaves the item in place with no value: GetValue returns null, GetString gives
    // "", and Flush writes "key=".
    if (!value) {
        slot = kNone;
        return;
    }
    const size_t length = std::strlen(value);
    // A value no longer than the old one takes its place.
    if (slot != kNone && slot != kRemoved) {
        char* old = text_.At(slot);
        // Room is measured by the current text, not by what the slot once held: "abcdef" cut to
        // "ab" and then set to "abcd" is appended anew. Pointers taken earlier to the old text see
        // an in-place change.
        if (length <= std::strlen(old)) {
            std::memmove(old, value, length);
            old[length] = '\0';
            return;
        }
    }
    slot = text_.Append(std::string_view(value, length));
}

// Expects text[0] and text[size - 1] to be the terminators ReadINIFile placed. It works inside the
// buffer and goes on using it after text_.Append, so the arena must not move text it already
// holds.
void INIStream::Parse(char* text, size_t size)
{
    // One pass to count the lines and headers, so that the records are made without moving.
    size_t lines = 0, headers = 0;
    const char* end = text + size - 1;
    for (const char* p = text + 1; p < end; ++lines) {
        const char* q = p;
        while (q < end && IsLeadBlank(*q))
            ++q;
        headers += q < end && *q == '[' ? 1 : 0;
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        p = lf ? lf + 1 : end;
    }
    sections_.reserve(headers);
    // An upper bound: a line that is not a header makes at most one item, and lines before the
    // first header or joined to a continued value make none.
    items_.reserve(lines - headers);
    sectionIndex_.Reserve(headers, [this](uint32_t id) { return SectionHash(id); });

    // Names, keys and values are cut out where they stand: a terminator goes where each ends.
    const size_t last = size - 1;
    uint32_t current = kNone;
    size_t pos = 1;
    // line -> blanks* ( header | item | raw ) CR? LF
    auto nextLine = [&](size_t& start, size_t& stop) {
        // Moves pos past the line before the caller sees it, so terminators may later be written
        // over its CR or LF. For "a=1\r\n" at offset 1, start is 1, stop is 4 and pos becomes 6. A
        // last line without LF ends at the final terminator.
        if (pos >= last)
            return false;
        const char* lf = static_cast<const char*>(std::memchr(text + pos, '\n', last - pos));
        const size_t lineEnd = lf ? static_cast<size_t>(lf - text) : last;
        start = pos;
        stop = lineEnd > pos && text[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        pos = lf ? lineEnd + 1 : last;
        return true;
    };
    size_t start = 0, stop = 0;
    while (nextLine(start, stop)) {
        while (start < stop && IsLeadBlank(text[start]))
            ++start;
        // header -> "[" name ( "]" anything | end )
        if (start < stop && text[start] == '[') {
            // Anything after ']' is dropped; without a ']' the name runs to the end of the line.
            const char* close = static_cast<const char*>(std::memchr(text + start + 1, ']', stop - start - 1));
            text[close ? static_cast<size_t>(close - text) : stop] = '\0';
            current = AppendSectionNamed(static_cast<uint32_t>(start + 1));
            continue;
        }
        // Lines before the first header belong to no section and are not kept.
        if (current == kNone)
            continue;
        const char* eq = static_cast<const char*>(std::memchr(text + start, '=', stop - start));
        if (start < stop && IsKeyStart(text[start]) && eq) {
            // item -> key blanks* "=" blanks* value
            size_t keyEnd = static_cast<size_t>(eq - text);
            size_t value = keyEnd + 1;
            // A key is held as a C string: it ends at a NUL byte, and the blanks before that go as
            // they would before '=', so that it reads the same once written back.
            if (const void* nul = std::memchr(text + start, '\0', keyEnd - start))
                keyEnd = static_cast<size_t>(static_cast<const char*>(nul) - text);
            while (keyEnd > start && IsLeadBlank(text[keyEnd - 1]))
                --keyEnd;
            while (value < stop && IsLeadBlank(text[value]))
                ++value;
            size_t key = start;
            uint32_t valueAt = static_cast<uint32_t>(value);
            // Only macro streams treat '$' specially: it is cut from the key, so "$dir=x" is
            // looked up as "dir". In other streams it stays part of the key.
            if (macro && text[key] == '$') {
                ++key;
                // A value ending in a backslash continues on the next line, taken as it stands.
                std::string joined;
                std::string_view now(text + value, stop - value);
                for (;;) {
                    // Blanks after the backslash do not matter. "$p=a\" followed by the line "b"
                    // gives "ab"; leading blanks of the next line are kept. With no line left, the
                    // loop ends and the backslash stays in the value.
                    std::string_view trimmed = TrimTrailingBlanks(now);
                    size_t nextStart = 0, nextStop = 0;
                    if (trimmed.empty() || trimmed.back() != '\\' || !nextLine(nextStart, nextStop))
                        break;
                    joined.assign(trimmed.substr(0, trimmed.size() - 1));
                    joined.append(text + nextStart, nextStop - nextStart);
                    now = joined;
                }
                // The second test covers a lone backslash followed by an empty line: joined is
                // empty then, yet now has left the file text and the value must become empty.
                if (!joined.empty() || now.data() != text + value)
                    valueAt = text_.Append(now);
            }
            // Terminators can be written only now that the offsets are known. keyEnd lies at or
            // before '=', so the value behind it is untouched.
            text[keyEnd] = '\0';
            text[stop] = '\0';
            AppendItem(current, static_cast<uint32_t>(key), valueAt);
        } else if (!macro) {
            // Raw lines are kept so that Flush can put them back in order. They start after the
            // leading blanks, which are therefore not written back.
            text[stop] = '\0';
            AppendItem(current, kEmptyText, static_cast<uint32_t>(start));
        }
    }
}

// value -> ( text | "@" not "[" | "@[.]" | "@[" name? "]" ( "." key )? )*
void INIStream::ExpandMacros()
{
    auto report = [](const std::string& line) {
        if (g_debugSink)
            g_debugSink(line);
    };
    // Items are expanded in file order, and inserted text is not scanned again. A reference to an
    // earlier item brings its expanded value, one to a later item the text as written, and an item
    // that names itself cannot loop.
    for (uint32_t sec = 0; sec < sections_.size(); ++sec) {
        if (sections_[sec].name == kNone)
            continue;
        const std::string_view secName = Text(sections_[sec].name);
        for (uint32_t item = sections_[sec].first; item != kNone; item = items_[item].next) {
            const uint32_t valueAt = items_[item].value;
            if (valueAt == kNone || !std::strstr(Text(valueAt), "@["))
                continue;
            const std::string_view itemKey = Text(items_[item].key);
            std::string_view in(Text(valueAt));
            std::string out;
            bool failed = false;
            size_t pos = 0;
            while (pos < in.size() && !failed) {
                size_t at = in.find("@[", pos);
                if (at == std::string_view::npos) {
                    out.append(in.substr(pos));
                    break;
                }
                out.append(in.substr(pos, at - pos));
                std::string_view rest = in.substr(at + 2);
                // "@[.]" stands for the name of the section the item is in; its 4 characters are
                // skipped.
                if (rest.substr(0, 2) == ".]") {
                    out.append(secName);
                    pos = at + 4;
                    continue;
                }
                size_t close = rest.find(']');
                if (close == std::string_view::npos) {
                    report(Format("File '%s', section '[%s]', item '%s': cannot find ']'\n", fileName, std::string(secName),
                                  std::string(itemKey)));
                    failed = true;
                    break;
                }
                std::string_view sectionName = rest.substr(0, close);
                // An empty name means the same section. With "base=/usr", the value "@[].base/bin"
                // takes the key "base", since '/' ends it, and becomes "/usr/bin".
                const uint32_t selected = sectionName.empty() ? sec : FindSectionId(sectionName);
                if (selected == kNone) {
                    report(Format("File '%s', section '[%s]', item '%s': cannot find section '%s' in file\n", fileName,
                                  std::string(secName), std::string(itemKey), std::string(sectionName)));
                    failed = true;
                    break;
                }
                size_t after = at + 2 + close + 1;
                // Without a ".key" part the item's own key is used, so "@[Other]" copies the value
                // of the same key in section Other.
                std::string_view key = itemKey;
                if (after < in.size() && in[after] == '.') {
                    size_t end = after + 1;
                    while (end < in.size() && IsKeyChar(in[end]))
                        ++end;
                    key = in.substr(after + 1, end - after - 1);
                    after = end;
                }
                const uint32_t found = FindItemId(selected, key);
                if (found == kNone) {
                    report(Format("File '%s', section '[%s]', item '%s': cannot find item '%s' in section '%s'\n", fileName,
                                  std::string(secName), std::string(itemKey), std::string(key),
                                  std::string(Text(sections_[selected].name))));
                    failed = true;
                    break;
                }
                const uint32_t foundValue = items_[found].value;
                out.append(foundValue == kNone ? "" : Text(foundValue));
                pos = after;
            }
            // A failed item keeps its value exactly as written; the other items are still
            // expanded.
            if (failed)
                continue;
            if (out.size() > kExpandedChars)
                out.resize(kExpandedChars);
            // The result is appended and not written over the old value, which in still views.
            items_[item].value = text_.Append(out);
        }
    }
}

// If the key is missing and def is null, dst is left as it was; a default is cut to size like a
// value.
void INIStream::GetString(const char* key, const char* def, char* dst, uint32_t size) const
{
    std::string value;
    if (GetString(key, def, value))
        CopyCut(value.c_str(), value.size(), dst, size);
}

// A key that exists without a value gives "" and not the default. A null key counts as missing.
// False means that there was neither item nor default, and dst is unchanged.
bool INIStream::GetString(const char* key, const char* def, std::string& dst) const
{
    const uint32_t item = key ? FindItemId(CurrentSection(), key) : kNone;
    if (item != kNone) {
        const uint32_t value = items_[item].value;
        dst = value == kNone ? "" : Text(value);
        return true;
    }
    if (!def)
        return false;
    dst = def;
    return true;
}

void INIStream::SetString(const char* key, const char* value)
{
    if (!key)
        return;
    uint32_t sec = CurrentSection();
    // The section is created on the first write to it, under the name held in section.
    if (sec == kNone)
        sec = AppendSection(section);
    if (const uint32_t item = FindItemId(sec, key); item != kNone) {
        SetValue(item, value);
        return;
    }
    const uint32_t keyAt = text_.Append(key);
    AppendItem(sec, keyAt, value ? text_.Append(value) : kNone);
}

void INIStream::SetNumber(const INIPut& binding)
{
    std::string text;
    // Mode 2 pads by width: 255 becomes "0xFF" for type 0, "0x00FF" for type 1 and "0x000000FF"
    // for type 2.
    if (numberMode == 2) {
        static const char* const forms[] = {"0x%02X", "0x%04X", "0x%08lX"};
        text = Format(forms[binding.type <= 2 ? binding.type : 2], binding.number);
    } else {
        text = Format("%u", binding.number);
    }
    // A value the user wrote in hexadecimal stays hexadecimal.
    if (const uint32_t item = binding.key ? FindItemId(CurrentSection(), binding.key) : kNone; item != kNone)
        if (const uint32_t old = items_[item].value; old != kNone && SkipLeadBlanks(Text(old)).substr(0, 2) == "0x")
            text = Format("0x%lX", binding.number);
    SetString(binding.key, text.c_str());
}

INIStream& INIStream::operator>>(const INIGet& b)
{
    switch (b.type) {
    case 0:
    case 1:
    case 2: {
        std::string text;
        // The default is turned into decimal text, so it passes through the same parsing and
        // narrowing as a value from the file.
        GetString(b.key, Format("%u", b.number).c_str(), text);
        if (text.size() > kNumberChars)
            text.resize(kNumberChars);
        // Any 32-bit pattern is taken as it stands; a longer number saturates to 0xFFFFFFFF.
        uint32_t value = StrToUL32(text);
        // Narrow destinations take the low bits: 300 stored in 8 bits becomes 44.
        if (b.type == 0)
            *static_cast<uint8_t*>(b.destination) = static_cast<uint8_t>(value);
        else if (b.type == 1)
            *static_cast<uint16_t*>(b.destination) = static_cast<uint16_t>(value);
        else
            *static_cast<uint32_t*>(b.destination) = value;
        break;
    }
    case 3: {
        std::string text;
        // With the key missing and no default, the destination keeps its contents.
        if (!GetString(b.key, b.text, text))
            break;
        if (text.size() > kBufferChars)
            text.resize(kBufferChars);
        if (b.destinationString)
            *b.destinationString = std::move(text);
        else
            CopyCut(text.c_str(), text.size(), static_cast<char*>(b.destination), b.capacity);
        break;
    }
    case 4: {
        std::string text;
        GetString(b.key, b.text, text);
        if (text.size() > kHeapChars)
            text.resize(kHeapChars);
        // A new array is made on each read, even for an empty text or a missing key. It belongs to
        // the caller, who releases it with delete[]; the pointer it replaces is not freed here.
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        *static_cast<char**>(b.destination) = copy;
        break;
    }
    case 5: {
        auto* dst = static_cast<uint8_t*>(b.destination);
        if (!dst)
            break;
        // The default goes in first, so bytes the text does not reach keep their default values.
        if (b.bytes && b.bytes != dst)
            std::memmove(dst, b.bytes, b.count);
        std::string text;
        if (!GetString(b.key, nullptr, text))
            break;
        // Reading stops at the first pair that is not two hexadecimal digits.
        for (size_t k = 0; k < b.count && 2 * k + 1 < text.size(); ++k) {
            // A digit without a partner is ignored: "0A1" sets only dst[0], to 0x0A. Bytes decoded
            // before a bad pair stay.
            int hi = HexDigitValue(text[2 * k]);
            int lo = HexDigitValue(text[2 * k + 1]);
            if (hi < 0 || lo < 0)
                break;
            dst[k] = static_cast<uint8_t>(hi * 16 + lo);
        }
        break;
    }
    default:
        break;
    }
    return *this;
}

INIStream& INIStream::operator<<(const INIPut& b)
{
    switch (b.type) {
    case 0:
    case 1:
    case 2:
        SetNumber(b);
        break;
    case 3:
        SetString(b.key, b.text ? b.text : "");
        break;
    case 5: {
        std::string text;
        text.reserve(2u * b.count);
        // The bytes 0x0A and 0xFF become "0AFF", the form operator>> reads for type 5. A null
        // pointer writes an empty value.
        for (uint16_t k = 0; b.bytes && k < b.count; ++k)
            text += Format("%02X", b.bytes[k]);
        SetString(b.key, text.c_str());
        break;
    }
    default:
        break;
    }
    return *this;
}

// Saves the current section name without changing it; the caller then sets section freely and
// PopSection restores it.
void INIStream::PushSection()
{
    sectionStack.push_back(section);
}

void INIStream::PopSection()
{
    // A pop without a matching push leaves the section as it is.
    if (sectionStack.empty())
        return;
    section = std::move(sectionStack.back());
    sectionStack.pop_back();
}

void INIStream::RemoveSectionId(uint32_t id, bool findNext)
{
    // Must come before the record is blanked, because the hash is computed from the name stored in
    // it.
    sectionIndex_.Erase(id, SectionHash(id), [this](uint32_t other) { return SectionHash(other); });
    SectionRecord& s = sections_[id];
    for (uint32_t item = s.first; item != kNone; item = items_[item].next) {
        if (*Text(items_[item].key) != '\0')
            itemIndex_.Erase(item, ItemHash(item), [this](uint32_t other) { return ItemHash(other); });
        // The items stay in items_ under the removed mark, so item ids and walks that still hold
        // them remain usable.
        items_[item].value = kRemoved;
    }
    // Taken before the record loses its name. The search below is needed only if a name was ever
    // used twice, which sameNames_ remembers.
    const std::string name = findNext && sameNames_ ? std::string(Text(s.name)) : std::string();
    // The slot is blanked and not erased, since items, indexes and cursors refer to sections by
    // position.
    s = SectionRecord{kNone, kNone, kNone, 0};
    --liveSections_;
    // A later section of the same name is now the first.
    if (findNext && sameNames_)
        for (uint32_t other = id + 1; other < sections_.size(); ++other)
            if (sections_[other].name != kNone && Text(sections_[other].name) == name) {
                sectionIndex_.Insert(other, SectionHash(other), [this](uint32_t o) { return SectionHash(o); });
                break;
            }
}

void INIStream::RemoveSection(const char* name)
{
    const uint32_t id = name ? FindSectionId(name) : kNone;
    if (id != kNone)
        RemoveSectionId(id, true);
}

void INIStream::RemoveSectionsPrefixed(const char* prefix)
{
    // Every section of a name that begins so goes: none is left to be found instead.
    std::string_view p(prefix ? prefix : "");
    // A null or empty prefix matches every name and so clears the whole stream.
    for (uint32_t id = 0; id < sections_.size(); ++id)
        if (sections_[id].name != kNone && std::string_view(Text(sections_[id].name)).starts_with(p))
            RemoveSectionId(id, false);
}

void INIStream::RemoveItem(const char* key)
{
    // An empty key is allowed and removes the first raw line of the section.
    const uint32_t sec = CurrentSection();
    const uint32_t id = key ? FindItemId(sec, key) : kNone;
    if (id == kNone)
        return;
    SectionRecord& s = sections_[sec];
    // Read before the count drops, because it tells whether lookups went through the index until
    // now. Short sections are walked, so they need no replacement entry; IndexItems adds what is
    // missing if the section grows again.
    const bool indexed = *key != '\0' && s.count > kIndexedItems;
    if (*key != '\0')
        itemIndex_.Erase(id, ItemHash(id), [this](uint32_t other) { return ItemHash(other); });
    // Links run forward only, so the item before this one has to be found by walking from the
    // start.
    uint32_t before = kNone;
    for (uint32_t at = s.first; at != id; at = items_[at].next)
        before = at;
    (before == kNone ? s.first : items_[before].next) = items_[id].next;
    if (s.last == id)
        s.last = before;
    --s.count;
    items_[id].value = kRemoved;
    // The removed item keeps its link onward, so that a walk standing on it goes on.
    if (indexed)
        for (uint32_t next = items_[id].next; next != kNone; next = items_[next].next)
            if (Text(items_[next].key) == std::string_view(key)) {
                // The next item of the same key becomes the one that lookups find, just as a walk
                // of the list would give.
                itemIndex_.Insert(next, ItemHash(next), [this](uint32_t other) { return ItemHash(other); });
                break;
            }
}

bool INIStream::Flush()
{
    if (macro)
        return true;
    // Sections without items do not count here and are left out below, so a header with nothing
    // under it is not written back.
    bool any = false;
    for (const SectionRecord& s : sections_)
        any = any || (s.name != kNone && s.count > 0);
    // A file that was never read is not created or replaced just to hold nothing.
    if (!any && !opened)
        return true;
    // A file that exists but could not be read is never replaced: its contents would be lost.
    int error = readError;
    bool written = false;
    bool foreign = false;
    bool linkToNothing = false;
    if (!unreadable) {
        FileSave save(fileName, FileSave::Name::Program, 0666, kind);
        std::string out;
        out.reserve(kWritePiece + 4096);
        bool afterKey = false;
        for (const SectionRecord& s : sections_) {
            if (s.name == kNone || s.count == 0)
                continue;
            // The blank line is added only if the last line written was a keyed item. A file read
            // back already has that blank line as a raw item, so repeated saves do not pile up
            // more.
            if (afterKey)
                out += '\n';
            out += '[';
            out += OneLine(Text(s.name));
            out += "]\n";
            for (uint32_t item = s.first; item != kNone; item = items_[item].next) {
                const ItemRecord& r = items_[item];
                const bool raw = *Text(r.key) == '\0';
                if (!raw) {
                    out += OneLine(Text(r.key));
                    out += '=';
                }
                out += OneLine(r.value == kNone ? "" : Text(r.value));
                out += '\n';
                afterKey = !raw;
                // Text is handed over in pieces, so a large file is not built up whole in memory.
                if (out.size() >= kWritePiece) {
                    save.Write(out);
                    out.clear();
                }
            }
        }
        // Also runs for a stream that was read but has nothing left, which ends up as an empty
        // file.
        save.Write(out);
        written = save.IsOpen() && save.Commit();
        if (!written)
            error = save.Error() ? save.Error() : errno;
        // Copied out because save is gone when the failure is reported below.
        foreign = save.Foreign();
        linkToNothing = save.LinkToNothing();
    }
    if (!written) {
        if (foreign)
            SayNotOwnFile(fileName, *kind);
        else if (linkToNothing)
            SayLinkToNothing(fileName);
        else {
            // EIO stands in when no cause is known, so that errno is not 0 when the message goes
            // out.
            errno = error ? error : EIO;
            DoMessage("me", kUnableToCreateFile, fileName);
        }
        return false;
    }
    return true;
}

// Starts on the first matching section, so valid can be tested before any call of Next. A null
// prefix matches all names.
SectionIterator::SectionIterator(const INIStream& stream, const char* prefix) : stream(stream), prefix(prefix ? prefix : "")
{
    Next();
}

void SectionIterator::Next()
{
    valid = false;
    while (next < stream.sections_.size()) {
        // next is a position and is advanced before the name is tested, so the caller may remove
        // the current section and go on; sections appended during the walk are reached too.
        const uint32_t name = stream.sections_[next++].name;
        if (name == INIStream::kNone)
            continue;
        std::string_view text = stream.Text(name);
        if (text.starts_with(prefix)) {
            current = text;
            valid = true;
            return;
        }
    }
}

ItemIterator::ItemIterator(INIStream& stream, const char* name, const char* prefix)
    : stream(stream), prefix(prefix ? prefix : "")
{
    section = stream.FindSectionId(name ? name : "");
    if (section == INIStream::kNone)
        return;
    // Changes the stream's current section and leaves it changed after the walk. Callers who need
    // the earlier one put PushSection and PopSection around it.
    stream.section = name;
    next = stream.sections_[section].first;
    Next();
}

void ItemIterator::Next()
{
    valid = false;
    // The section may have been removed since the last step; the walk then ends here.
    if (section == INIStream::kNone || stream.sections_[section].name == INIStream::kNone)
        return;
    while (next != INIStream::kNone) {
        const INIStream::ItemRecord& item = stream.items_[next];
        // The link is taken before the item is handed out, so the caller may remove the current
        // item. If the item that next points to is removed instead, its mark makes the walk skip
        // it and its kept link leads on.
        next = item.next;
        if (item.value == kRemoved)
            continue;
        // Raw lines carry the empty key, so only the empty prefix matches them.
        std::string_view key = stream.Text(item.key);
        if (key.starts_with(prefix)) {
            current = key;
            valid = true;
            return;
        }
    }
}
