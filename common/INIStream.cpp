// INIStream: reading, lookups, typed bindings and writing back of INI-style files.
#include "common/INIStream.h"

#include "common/FileSave.h"
#include "common/Paths.h"

#include "common/Format.h"
#include "common/Message.h"
#include "common/Numbers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

INIDebugSink g_debugSink = nullptr;

bool IsLeadBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsKeyStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; }

// Identifier characters, Cyrillic letters of code page 1251 included.
bool IsKeyChar(char ch)
{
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

// Lines of a text-mode file: split at LF, a CR just before the LF (or at the end) dropped.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text(text) {}
    bool Next(std::string_view& line)
    {
        if (pos >= text.size())
            return false;
        size_t lf = text.find('\n', pos);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = lf == std::string_view::npos ? text.size() : lf + 1;
        return true;
    }

private:
    std::string_view text;
    size_t pos = 0;
};

// A line break inside a name or value would change the file's structure when it is read again.
std::string_view OneLine(std::string_view text)
{
    size_t n = 0;
    while (n < text.size() && text[n] != '\n' && text[n] != '\r')
        ++n;
    return text.substr(0, n);
}

void CopyCut(const char* src, size_t limit, char* dst, size_t size)
{
    if (size == 0)
        return;
    size_t n = std::min({std::strlen(src), limit, size - 1});
    std::memmove(dst, src, n);
    dst[n] = '\0';
}

enum class FileRead { Read, Missing, Unreadable };

// The one place where an INI file is opened for reading.
FileRead ReadINIFile(const std::string& name, std::string& text, int& error)
{
    const std::string path = name.empty() ? name : ResolvePath(name);
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path.empty() ? ENOENT : errno;
        return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    }
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    error = failed ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    return failed ? FileRead::Unreadable : FileRead::Read;
}

} // namespace

void SetINIDebugSink(INIDebugSink sink)
{
    g_debugSink = sink;
}

INIItem::INIItem(std::string_view key, const char* text) : key(key)
{
    SetValue(text);
}

void INIItem::SetValue(const char* text)
{
    hasValue = text != nullptr;
    value = text ? text : "";
}

void INIItem::SetValue(std::string_view text)
{
    hasValue = true;
    value = text;
}

void INIItem::SetValue(std::string&& text)
{
    hasValue = true;
    value = std::move(text);
}

bool INIItem::IsEqual(const BaseObject* other) const
{
    auto* item = dynamic_cast<const INIItem*>(other);
    return item && key == item->key;
}

bool INIItem::IsGreater(const BaseObject* other) const
{
    auto* item = dynamic_cast<const INIItem*>(other);
    return item && key > item->key;
}

bool SectionItem::IsEqual(const BaseObject* other) const
{
    auto* sec = dynamic_cast<const SectionItem*>(other);
    return sec && name == sec->name;
}

bool SectionItem::IsGreater(const BaseObject* other) const
{
    auto* sec = dynamic_cast<const SectionItem*>(other);
    return sec && name > sec->name;
}

INIItem* SectionItem::FindItem(std::string_view key) const
{
    if (!keyIndex.empty()) {
        auto it = keyIndex.find(key);
        return it == keyIndex.end() ? nullptr : it->second;
    }
    for (const auto& item : items)
        if (item->Key() == key)
            return item.get();
    return nullptr;
}

void SectionItem::Append(std::unique_ptr<INIItem> item, bool indexed)
{
    if (indexed && !item->IsRaw())
        keyIndex.emplace(item->Key(), item.get());
    items.push_back(std::move(item));
}

void SectionItem::Remove(INIItem* item)
{
    auto pos = std::find_if(items.begin(), items.end(), [item](const auto& p) { return p.get() == item; });
    if (pos == items.end())
        return;
    auto owned = std::move(*pos);
    items.erase(pos);
    auto indexed = keyIndex.find(owned->Key());
    if (indexed != keyIndex.end() && indexed->second == owned.get()) {
        keyIndex.erase(indexed);
        for (const auto& other : items)
            if (other->Key() == owned->Key()) {
                keyIndex.emplace(other->Key(), other.get());
                break;
            }
    }
}

INIGet::INIGet(const char* key, char* dst, size_t size, const char* def)
    : key(key), text(def), destination(dst), capacity(size), type(3)
{
}

INIGet::INIGet(const char* key, std::string& dst, const char* def) : key(key), text(def), destinationString(&dst), type(3) {}

INIGet::INIGet(const char* key, std::string& dst) : key(key), text(dst.c_str()), destinationString(&dst), type(3) {}

INIGet::INIGet(const char* key, char*& dst, const char* def) : key(key), text(def), destination(&dst), type(4) {}

INIGet::INIGet(const char* key, uint8_t* dst, const uint8_t* def, uint16_t count)
    : key(key), bytes(def), destination(dst), type(5), count(count)
{
}

INIStream::INIStream(const char* name, uint8_t macroMode) : macro(macroMode), fileName(name ? name : "")
{
    std::string text;
    switch (ReadINIFile(fileName, text, readError)) {
    case FileRead::Read:
        opened = 1;
        Parse(text);
        if (macro)
            ExpandMacros();
        break;
    case FileRead::Missing:
        break;
    case FileRead::Unreadable:
        unreadable = true;
        break;
    }
}

INIStream::~INIStream()
{
    if (!macro)
        Flush();
}

SectionItem* INIStream::AppendSection(std::string_view name)
{
    sections.push_back(std::make_unique<SectionItem>(name));
    SectionItem* added = sections.back().get();
    if (macro)
        sectionIndex.emplace(added->Name(), added);
    return added;
}

void INIStream::Parse(std::string_view text)
{
    LineReader lines(text);
    std::string_view raw;
    SectionItem* current = nullptr;
    while (lines.Next(raw)) {
        std::string_view line = SkipLeadBlanks(raw);
        // header -> "[" name ( "]" anything | end )
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(']', 1);
            current = AppendSection(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            continue;
        }
        if (!current)
            continue;
        size_t eq = line.find('=');
        if (!line.empty() && IsKeyStart(line[0]) && eq != std::string_view::npos) {
            // item -> key blanks* "=" blanks* value
            std::string_view key = TrimTrailingBlanks(line.substr(0, eq));
            std::string value(SkipLeadBlanks(line.substr(eq + 1)));
            if (macro && key[0] == '$') {
                key.remove_prefix(1);
                // A value ending in a backslash continues on the next line, taken as it stands.
                for (;;) {
                    std::string_view trimmed = TrimTrailingBlanks(value);
                    if (trimmed.empty() || trimmed.back() != '\\')
                        break;
                    std::string_view next;
                    if (!lines.Next(next))
                        break;
                    value.resize(trimmed.size() - 1);
                    value.append(next);
                }
            }
            auto item = std::make_unique<INIItem>(key, nullptr);
            item->SetValue(std::move(value));
            current->Append(std::move(item), macro != 0);
        } else if (!macro) {
            auto item = std::make_unique<INIItem>(std::string_view(), nullptr);
            item->SetValue(line);
            current->Append(std::move(item), false);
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
    for (const auto& sec : sections) {
        for (const auto& item : sec->items) {
            const char* value = item->GetValue();
            if (!value || !std::strstr(value, "@["))
                continue;
            std::string_view in(value);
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
                if (rest.substr(0, 2) == ".]") {
                    out.append(sec->Name());
                    pos = at + 4;
                    continue;
                }
                size_t close = rest.find(']');
                if (close == std::string_view::npos) {
                    report(Format("File '%s', section '[%s]', item '%s': cannot find ']'\n", fileName, sec->Name(), item->Key()));
                    failed = true;
                    break;
                }
                std::string_view sectionName = rest.substr(0, close);
                SectionItem* selected = sectionName.empty() ? sec.get() : FindSection(sectionName);
                if (!selected) {
                    report(Format("File '%s', section '[%s]', item '%s': cannot find section '%s' in file\n", fileName, sec->Name(),
                                  item->Key(), std::string(sectionName)));
                    failed = true;
                    break;
                }
                size_t after = at + 2 + close + 1;
                std::string_view key = item->Key();
                if (after < in.size() && in[after] == '.') {
                    size_t end = after + 1;
                    while (end < in.size() && IsKeyChar(in[end]))
                        ++end;
                    key = in.substr(after + 1, end - after - 1);
                    after = end;
                }
                INIItem* found = selected->FindItem(key);
                if (!found) {
                    report(Format("File '%s', section '[%s]', item '%s': cannot find item '%s' in section '%s'\n", fileName,
                                  sec->Name(), item->Key(), std::string(key), selected->Name()));
                    failed = true;
                    break;
                }
                out.append(found->GetValue() ? found->GetValue() : "");
                pos = after;
            }
            if (failed)
                continue;
            if (out.size() > kExpandedChars)
                out.resize(kExpandedChars);
            item->SetValue(std::move(out));
        }
    }
}

SectionItem* INIStream::FindSection(std::string_view name) const
{
    if (!sectionIndex.empty()) {
        auto it = sectionIndex.find(name);
        return it == sectionIndex.end() ? nullptr : it->second;
    }
    for (const auto& sec : sections)
        if (sec->Name() == name)
            return sec.get();
    return nullptr;
}

void INIStream::GetString(const char* key, const char* def, char* dst, uint32_t size) const
{
    std::string value;
    if (GetString(key, def, value))
        CopyCut(value.c_str(), value.size(), dst, size);
}

bool INIStream::GetString(const char* key, const char* def, std::string& dst) const
{
    SectionItem* sec = CurrentSection();
    INIItem* item = sec && key ? sec->FindItem(key) : nullptr;
    if (item) {
        const char* value = item->GetValue();
        dst = value ? value : "";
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
    SectionItem* sec = CurrentSection();
    if (!sec)
        sec = AppendSection(section);
    if (INIItem* item = sec->FindItem(key)) {
        item->ChangeValue(value);
        return;
    }
    sec->Append(std::make_unique<INIItem>(key, value), macro != 0);
}

void INIStream::SetNumber(const INIPut& binding)
{
    std::string text;
    if (numberMode == 2) {
        static const char* const forms[] = {"0x%02X", "0x%04X", "0x%08lX"};
        text = Format(forms[binding.type <= 2 ? binding.type : 2], binding.number);
    } else {
        text = Format("%u", binding.number);
    }
    // A value the user wrote in hexadecimal stays hexadecimal.
    if (SectionItem* sec = CurrentSection())
        if (INIItem* item = sec->FindItem(binding.key))
            if (const char* old = item->GetValue(); old && SkipLeadBlanks(old).substr(0, 2) == "0x")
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
        GetString(b.key, Format("%u", b.number).c_str(), text);
        if (text.size() > kNumberChars)
            text.resize(kNumberChars);
        // Any 32-bit pattern is taken as it stands; a longer number saturates to 0xFFFFFFFF.
        uint32_t value = StrToUL32(text);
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
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        *static_cast<char**>(b.destination) = copy;
        break;
    }
    case 5: {
        auto* dst = static_cast<uint8_t*>(b.destination);
        if (!dst)
            break;
        if (b.bytes && b.bytes != dst)
            std::memmove(dst, b.bytes, b.count);
        std::string text;
        if (!GetString(b.key, nullptr, text))
            break;
        // Reading stops at the first pair that is not two hexadecimal digits.
        for (size_t k = 0; k < b.count && 2 * k + 1 < text.size(); ++k) {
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

void INIStream::PushSection()
{
    sectionStack.push_back(section);
}

void INIStream::PopSection()
{
    if (sectionStack.empty())
        return;
    section = std::move(sectionStack.back());
    sectionStack.pop_back();
}

void INIStream::RemoveSection(const char* name)
{
    SectionItem* sec = name ? FindSection(name) : nullptr;
    if (!sec)
        return;
    auto pos = std::find_if(sections.begin(), sections.end(), [sec](const auto& p) { return p.get() == sec; });
    auto owned = std::move(*pos);
    sections.erase(pos);
    if (!sectionIndex.empty()) {
        sectionIndex.erase(owned->Name());
        for (const auto& other : sections)
            if (other->Name() == owned->Name()) {
                sectionIndex.emplace(other->Name(), other.get());
                break;
            }
    }
}

void INIStream::RemoveSectionsPrefixed(const char* prefix)
{
    std::string_view p(prefix ? prefix : "");
    std::vector<std::string> doomed;
    for (const auto& sec : sections)
        if (sec->Name().starts_with(p))
            doomed.push_back(sec->Name());
    for (const std::string& name : doomed)
        RemoveSection(name.c_str());
}

void INIStream::RemoveItem(const char* key)
{
    SectionItem* sec = CurrentSection();
    if (!sec || !key)
        return;
    if (INIItem* item = sec->FindItem(key))
        sec->Remove(item);
}

bool INIStream::Flush()
{
    if (macro)
        return true;
    std::string out;
    bool afterKey = false;
    for (const auto& sec : sections) {
        if (sec->items.empty())
            continue;
        if (afterKey)
            out += '\n';
        out += '[';
        out += OneLine(sec->Name());
        out += "]\n";
        for (const auto& item : sec->items) {
            const char* value = item->GetValue();
            if (!item->IsRaw()) {
                out += OneLine(item->Key());
                out += '=';
            }
            out += OneLine(value ? value : "");
            out += '\n';
            afterKey = !item->IsRaw();
        }
    }
    // A file that was never read is not created or replaced just to hold nothing.
    if (out.empty() && !opened)
        return true;
    // A file that exists but could not be read is never replaced: its contents would be lost.
    int error = readError;
    if (unreadable || !SaveFileContents(fileName, out)) {
        if (!unreadable)
            error = errno;
        errno = error ? error : EIO;
        DoMessage("me", kUnableToCreateFile, fileName);
        return false;
    }
    return true;
}

SectionIterator::SectionIterator(const INIStream& stream, const char* prefix) : stream(stream), prefix(prefix ? prefix : "")
{
    Next();
}

void SectionIterator::Next()
{
    valid = false;
    while (next < stream.sections.size()) {
        const SectionItem& sec = *stream.sections[next++];
        if (sec.Name().starts_with(prefix)) {
            current = sec.Name();
            valid = true;
            return;
        }
    }
}

ItemIterator::ItemIterator(INIStream& stream, const char* name, const char* prefix)
    : stream(stream), sectionName(name ? name : ""), prefix(prefix ? prefix : "")
{
    if (!stream.FindSection(sectionName))
        return;
    stream.section = sectionName;
    Next();
}

void ItemIterator::Next()
{
    valid = false;
    SectionItem* sec = stream.FindSection(sectionName);
    if (!sec)
        return;
    while (next < sec->items.size()) {
        const INIItem& item = *sec->items[next++];
        // Raw lines carry the empty key, so only the empty prefix matches them.
        if (item.Key().starts_with(prefix)) {
            current = item.Key();
            valid = true;
            return;
        }
    }
}
