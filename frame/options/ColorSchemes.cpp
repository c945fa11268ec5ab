// Colour schemes: reading and writing the colour sections, and the numbered scheme files.
#include "frame/options/ColorSchemes.h"

#include "common/FileFinder.h"
#include "common/FileHelpers.h"
#include "common/Format.h"
#include "common/INIStream.h"
#include "common/Message.h"
#include "common/OptionKeys.h"
#include "common/Paths.h"
#include "frame/options/ColorSet.h"
#include "platform/Directories.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// Moves the colours of the registered sets, together with the sixteen custom colours and a scheme
// name, between memory and INI sections, and manages the scheme files in the program directory.
// WriteColors and ReadColors work on a stream that is already open; SaveSchemeFile and
// LoadSchemeFile open one and hand it to them. Values go straight into the entries of the
// registry's sets, so a set has to be registered before a read or a write to take part.
// CreateSchemeFile reserves a file name by making an empty file, which a later save can fill.
uint32_t LastColorGroup = 0;
uint32_t LastColorId = 0;

namespace {

constexpr uint32_t kMsgUnableToOpenColorFile = 5231;
constexpr uint32_t kHelpColorFile = 116;

std::string Cut(std::string name)
{
    if (name.size() > MaxSchemeName)
        name.resize(MaxSchemeName);
    return name;
}

// Four upper-case hexadecimal digits; false when any is not one.
bool ParseHex4(const std::string& text, size_t at, uint32_t& value)
{
    // Tested first so that text[i] stays inside the string: "Color_03E8" has room for four digits
    // at 6 but not at 10.
    if (text.size() < at + 4)
        return false;
    value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        char c = text[i];
        // Lower-case digits are accepted as well; -1 marks any other character.
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        // "03E8" grows through 0, 3 and 62 to 1000.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

} // namespace

std::array<uint32_t, 16>& CustomColors()
{
    static std::array<uint32_t, 16> colors{};
    return colors;
}

std::string& CurrentSchemeName()
{
    static std::string name = "Default";
    return name;
}

void RegisterColorOptionKeys()
{
    RegisterOptionKey("LastColorGroup", LastColorGroup);
    RegisterOptionKey("LastColorId", LastColorId);
}

void WriteColors(INIStream& file, const std::string& schemeName)
{
    file.PushSection();
    file.section = "Colors";
    file << INIPut("Scheme name", Cut(schemeName));
    // Zero colours are skipped below, so the old keys have to go first; otherwise a colour changed
    // to black would keep its former line.
    file.RemoveSection("Custom Colors");
    file.section = "Custom Colors";
    // A zero may be left out because ReadColors takes a missing key as 0.
    for (unsigned i = 0; i < 16; ++i)
        if (uint32_t color = CustomColors()[i])
            file << INIPut(Format("CustomColor%u", i).c_str(), color);
    for (ColorSet* set : ColorSets()) {
        for (ColorEntry* e = set->entries; e && e->name; ++e) {
            // Kind and id in hexadecimal, four digits each: kind 1000 with id 20781 gives
            // Color_03E8512D. ReadColors relies on these fixed positions.
            const std::string name = Format("Color_%04X%04X", set->kind & 0xFFFF, e->id);
            file.RemoveSection(name.c_str());
            file.section = name;
            file << INIPut("Value", e->value);
            // The flags are written when non-zero and read back as 0 when missing, so removing the
            // section above is what clears an old flag.
            if (e->StdUsed)
                file << INIPut("StdUsed", e->StdUsed);
            if (e->InvUsed)
                file << INIPut("InvUsed", e->InvUsed);
            if (e->Bold)
                file << INIPut("Bold", e->Bold);
            if (e->Italic)
                file << INIPut("Italic", e->Italic);
        }
    }
    file.PopSection();
}

void ReadColors(INIStream& file, std::string& schemeName)
{
    file.PushSection();
    file.section = "Colors";
    std::string name;
    file >> INIGet("Scheme name", name, "Default");
    schemeName = Cut(name);
    file.section = "Custom Colors";
    for (unsigned i = 0; i < 16; ++i)
        file >> INIGet(Format("CustomColor%u", i).c_str(), CustomColors()[i], 0);

    // Names are collected first, so the walk over the sections has ended before file.section
    // starts to change.
    std::vector<std::string> names;
    for (SectionIterator it(file, "Color_"); it.Current(); it.Next())
        names.emplace_back(it.Current());
    for (const std::string& section : names) {
        uint32_t kind = 0, id = 0;
        // 6 is the length of "Color_" and 10 lies four digits further on. Characters after the
        // second number are not looked at.
        if (!ParseHex4(section, 6, kind) || !ParseHex4(section, 10, id))
            continue;
        // A section whose set is not registered is passed over, and its colours are not kept
        // anywhere.
        ColorSet* set = FindColorSet(kind);
        if (!set)
            continue;
        file.section = section;
        // The loop goes on after a match, so entries that share an id would all receive the
        // values.
        for (ColorEntry* e = set->entries; e && e->name; ++e) {
            if (e->id != id)
                continue;
            file >> INIGet("Italic", e->Italic, 0) >> INIGet("Bold", e->Bold, 0) >> INIGet("InvUsed", e->InvUsed, 0)
                 >> INIGet("StdUsed", e->StdUsed, 0) >> INIGet("Value", e->value);
        }
    }
    file.PopSection();
}

bool SaveSchemeFile(const std::string& fileName, const std::string& schemeName)
{
    INIStream file(ResolvePath(ProgramDirPath(fileName)));
    WriteColors(file, schemeName);
    bool written = file.Flush();
    file.macro = 1; // written once: the destructor must not write (and report) again
    return written;
}

bool LoadSchemeFile(const std::string& fileName, std::string& schemeName)
{
    // The path is kept unresolved for the message; the stream gets the resolved one.
    const std::string path = ProgramDirPath(fileName);
    INIStream file(ResolvePath(path), 1);
    // Leaving here keeps the present colours and schemeName untouched.
    if (!file.opened) {
        DoMessage("mh", kMsgUnableToOpenColorFile, kHelpColorFile, path);
        return false;
    }
    ReadColors(file, schemeName);
    return true;
}

std::string SchemeFileName(unsigned number)
{
    // The mask keeps the number within 0 to 4095: 26 gives 001A.COL and 4096 wraps round to
    // 0000.COL.
    return Format("%04X.COL", number & 0xFFFu);
}

std::vector<SchemeFile> ListSchemeFiles()
{
    std::vector<SchemeFile> list;
    for (FileFinder f(ProgramDirPath("*.COL")); f.Found(); f.Next()) {
        INIStream file(f.NativePath(), 1);
        file.section = "Colors";
        std::string name;
        file >> INIGet("Scheme name", name, "Unknown");
        list.push_back({Cut(name), f.Name()});
    }
    return list;
}

std::string CreateSchemeFile()
{
    bool reported = false;
    // Numbers are tried upwards from 0, so gaps are reused: with 0000.COL and 0002.COL present the
    // result is 0001.COL.
    for (unsigned n = 0; n < SchemeFileCount; ++n) {
        const std::string name = SchemeFileName(n);
        bool exists = false;
        const std::string path = ResolvePath(ProgramDirPath(name), exists);
        if (exists)
            continue;
        // O_EXCL: a file made meanwhile by another program is never taken over.
        int fd = OpenPathFd(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
        // EEXIST here means the file appeared after the check above, so the search moves on
        // without a message.
        if (fd < 0) {
            // One box is enough: the next numbers usually fail for the same reason.
            if (errno != EEXIST && !reported) {
                reported = true;
                DoMessage("me", 5230u, path);
            }
            continue;
        }
        ::close(fd);
        return name;
    }
    return {};
}
