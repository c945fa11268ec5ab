// VELTA.OPS and the options file's "Chip" and "Buffer_%u" sections.
#include "programmer/ChipConfig.h"

#include "common/Format.h"
#include "common/FrameOptions.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "platform/Directories.h"
#include "platform/StartupValues.h"
#include "programmer/Buffer.h"
#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/ResourceLibrary.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Keeps per-device settings in one options stream, and saves and restores the chip and its buffers
// in the separate options file passed in by the caller. The device half works on this stream: each
// save or load looks up the section named after the currently selected device, so the right device
// must be selected first. Values equal to their defaults are removed rather than stored, and
// loading leaves the driver's or caller's value where a key is absent. While the stream is null,
// saves do nothing and loads fall back to what is already there.
std::unique_ptr<INIStream> g_ops;

// SaveAutoList compares exactly nine characters against this prefix, so a change in its length
// must be made there too, as well as in the format string that writes the keys.
constexpr const char* kAutoItem = "AutoItem@";

// Looks the section up directly and leaves the stream's current section alone. A missing section
// counts as a missing key.
bool HasKey(INIStream& stream, const std::string& section, const char* key)
{
    const SectionItem s = stream.FindSection(section);
    return s && s->FindItem(key);
}

// Every copy of the key goes: in a file edited by hand that holds it twice, a later copy would
// otherwise come back in the removed one's place at the next reading.
void RemoveKey(INIStream& stream, const std::string& section, const char* key)
{
    stream.PushSection();
    stream.section = section;
    while (HasKey(stream, section, key))
        stream.RemoveItem(key);
    stream.PopSection();
}

// The current section is pushed and popped around the write, so callers may be in the middle of
// another section.
void PutNumber(INIStream& stream, const std::string& section, const char* key, uint32_t value)
{
    stream.PushSection();
    stream.section = section;
    stream << INIPut(key, value);
    stream.PopSection();
}

uint32_t GetNumber(INIStream& stream, const std::string& section, const char* key, uint32_t def)
{
    // Starts from the default, so the result is defined whatever the extraction does.
    uint32_t value = def;
    stream.PushSection();
    stream.section = section;
    stream >> INIGet(key, value, def);
    stream.PopSection();
    return value;
}

// Stores a float as its bit pattern, so it comes back exactly, with no rounding through decimal
// text: 1.5 becomes 0x3FC00000.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Reverses FloatBits. Not every stored number is a usable float, since some patterns are NaN or
// infinity, so LoadProgOptions tests the result before using it.
float BitsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

void OpenDeviceOptionsFile(const std::string& systemName)
{
    // An already open stream is replaced, and so destroyed, once the new one has been constructed.
    g_ops = std::make_unique<INIStream>(ResolvePath(systemName.empty() ? ProgramDir() + "VELTA.OPS" : systemName));
}

bool CloseDeviceOptionsFile()
{
    if (!g_ops)
        return true;
    bool written = g_ops->Flush();
    // Written already (or refused): the stream must not write a second time on its way out.
    g_ops->macro = 1;
    // From here DeviceOptions returns null, and the save functions return without doing anything.
    g_ops.reset();
    return written;
}

INIStream* DeviceOptions()
{
    // The pointer is borrowed: it dangles after CloseDeviceOptionsFile or another
    // OpenDeviceOptionsFile.
    return g_ops.get();
}

std::string DeviceSectionName()
{
    // The name is built afresh from the selection at each call, so saving after a device change
    // writes into the new device's section.
    return Format("%s %s", Selection().manufacturerText, Selection().deviceText);
}

std::string ProgOptionKey(ProgOption* option)
{
    uint32_t id = KernelData<unsigned int>::UGetValue(&option->nameId);
    const char* text = DriverTexts().FindString(id);
    std::string key = text ? text : "";
    // Without a '|' find gives npos and the whole text is the key; "Speed|X" gives "Speed". A text
    // that is not found gives an empty key, which saving and loading both skip.
    return key.substr(0, key.find('|'));
}

void SaveProgOption(ProgOption* option)
{
    if (!g_ops || !option)
        return;
    std::string section = DeviceSectionName();
    std::string key = ProgOptionKey(option);
    if (key.empty())
        return;
    // Types that have no stored form leave here, before the default test, so that no key is
    // removed or written for them.
    uint32_t type = KernelData<OptionType>::UGetValue(&option->type);
    if (type != OptCombo && type != OptFloat && type != OptInt && type != OptString && type != OptCheckBoxes)
        return;
    // The key has to go, not just stay unwritten: an older value left in the file would override
    // the default at the next load.
    if (ProgOptionIsDefault(option)) {
        RemoveKey(*g_ops, section, key.c_str());
        return;
    }
    switch (type) {
    case OptCombo:
        PutNumber(*g_ops, section, key.c_str(),
                  static_cast<uint32_t>(static_cast<ComboOption*>(option)->current.GetDerefValue()));
        break;
    case OptFloat:
        PutNumber(*g_ops, section, key.c_str(),
                  FloatBits(KernelData<float>::UGetValue(&static_cast<FloatOption*>(option)->value)));
        break;
    case OptInt:
        // A negative value is stored as its unsigned 32-bit image, so -5 becomes 4294967291;
        // LoadProgOptions turns it back through int32_t.
        PutNumber(*g_ops, section, key.c_str(),
                  static_cast<uint32_t>(KernelData<long>::UGetValue(&static_cast<IntOption*>(option)->value)));
        break;
    case OptCheckBoxes:
        PutNumber(*g_ops, section, key.c_str(),
                  static_cast<uint32_t>(
                      KernelData<unsigned long>::UGetValue(&static_cast<CheckBoxesOption*>(option)->value)));
        break;
    case OptString: {
        char text[256];
        StringOptionGetString(static_cast<StringOption*>(option), text, sizeof text);
        // Text goes through SetString rather than PutNumber, so the section is pushed and restored
        // here by hand.
        g_ops->PushSection();
        g_ops->section = section;
        g_ops->SetString(key.c_str(), text);
        g_ops->PopSection();
        break;
    }
    default:
        break;
    }
}

void LoadProgOptions(DRIVER* driver)
{
    if (!g_ops || !driver)
        return;
    std::string section = DeviceSectionName();
    for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
         o = KernelDataPtr<ProgOption>::UGetValue(&o->next)) {
        std::string key = ProgOptionKey(o);
        // Presence is tested separately because the read below defaults to 0, which could not be
        // told from a stored 0.
        if (key.empty() || !HasKey(*g_ops, section, key.c_str()))
            continue;
        uint32_t n = GetNumber(*g_ops, section, key.c_str(), 0);
        switch (KernelData<OptionType>::UGetValue(&o->type)) {
        case OptCombo: {
            auto* combo = static_cast<ComboOption*>(o);
            // A stored choice the driver no longer offers keeps the driver's own.
            if (n < static_cast<uint32_t>(KernelData<int>::UGetValue(&combo->count)))
                combo->current.SetDerefValue(static_cast<int>(n));
            break;
        }
        // A stored number that is no value of the option's range (edited by hand, or written for
        // another driver version) keeps the driver's own value, as a choice no longer offered does.
        case OptFloat: {
            auto* f = static_cast<FloatOption*>(o);
            float v = BitsFloat(n);
            if (std::isfinite(v) && v >= KernelData<float>::UGetValue(&f->min) && v <= KernelData<float>::UGetValue(&f->max))
                KernelData<float>::USetValue(&f->value, v);
            break;
        }
        case OptInt: {
            auto* i = static_cast<IntOption*>(o);
            // Going through int32_t restores the sign before the range test; 4294967291 becomes -5
            // even where long is wider than 32 bits.
            long v = static_cast<int32_t>(n);
            if (v >= KernelData<long>::UGetValue(&i->min) && v <= KernelData<long>::UGetValue(&i->max))
                KernelData<long>::USetValue(&i->value, v);
            break;
        }
        case OptCheckBoxes:
            KernelData<unsigned long>::USetValue(&static_cast<CheckBoxesOption*>(o)->value, n);
            break;
        case OptString: {
            std::string text;
            g_ops->PushSection();
            g_ops->section = section;
            g_ops->GetString(key.c_str(), "", text);
            g_ops->PopSection();
            StringOptionSetString(static_cast<StringOption*>(o), text.c_str());
            break;
        }
        default:
            break;
        }
    }
}

void SaveAddressKey(const char* key, uint32_t value, uint32_t defaultValue)
{
    if (!g_ops)
        return;
    // Removing the key lets a later load use the default of that moment. With a last address of
    // 0x1FFFF, a chip end of 0x1FFFF leaves no key, while 0xFFFF is written.
    if (value == defaultValue)
        RemoveKey(*g_ops, DeviceSectionName(), key);
    else
        PutNumber(*g_ops, DeviceSectionName(), key, value);
}

void SaveAddressRange(uint32_t chipStart, uint32_t chipEnd, uint32_t bufferStart, uint32_t lastAddress)
{
    SaveAddressKey("__ChipSA__", chipStart, 0);
    SaveAddressKey("__ChipEA__", chipEnd, lastAddress);
    SaveAddressKey("__BufSA__", bufferStart, 0);
}

void LoadAddressRange(uint32_t& chipStart, uint32_t& chipEnd, uint32_t& bufferStart)
{
    if (!g_ops)
        return;
    std::string section = DeviceSectionName();
    // Each variable serves as its own default, so the caller must fill in all three before the
    // call, normally with the defaults used when saving.
    chipStart = GetNumber(*g_ops, section, "__ChipSA__", chipStart);
    chipEnd = GetNumber(*g_ops, section, "__ChipEA__", chipEnd);
    bufferStart = GetNumber(*g_ops, section, "__BufSA__", bufferStart);
}

std::vector<FunItem*>& AutoList()
{
    // The pointers are borrowed from the driver's function tree; clearing the list frees no items.
    static std::vector<FunItem*> list;
    return list;
}

void ForgetAutoList()
{
    AutoList().clear();
}

void LoadAutoList()
{
    auto& list = AutoList();
    list.clear();
    if (g_ops) {
        std::vector<std::string> paths;
        std::string section = DeviceSectionName();
        if (g_ops->FindSection(section)) {
            for (ItemIterator it(*g_ops, section.c_str(), kAutoItem); it.Current(); it.Next()) {
                std::string value;
                g_ops->GetString(it.Current(), "", value);
                paths.push_back(value);
            }
        }
        // Paths that match no item of the present driver are dropped, and so is the
        // auto-programming item itself. The order of the rest is kept.
        for (const std::string& path : paths) {
            FunItem* item = FindFunItemByPath(path.c_str());
            if (item && item != AutoProgrammingItem())
                list.push_back(item);
        }
    }
    // The defaults apply only when nothing usable was stored, so a list saved empty also comes
    // back as the defaults.
    if (!list.empty())
        return;
    const FunType* kinds = Selection().defaultAutoList;
    // The table ends at FunNone or after 16 entries, whichever comes first; kinds the driver does
    // not have are skipped.
    for (size_t i = 0; i < 16 && kinds[i] != FunNone; ++i)
        if (FunItem* item = FindFunItemByType(FirstFunItem(), kinds[i]))
            list.push_back(item);
}

bool BuildFunItemPath(std::string& buffer, FunItem* target, FunItem* item)
{
    // Walks siblings in this loop and children by recursion, depth first. Items are compared by
    // address, so two of the same name stay distinct here.
    while (item) {
        size_t mark = buffer.size();
        buffer += "^";
        buffer += LoadResDllString(static_cast<uint16_t>(KernelData<unsigned int>::UGetValue(&item->nameId)));
        if (item == target)
            return true;
        FunItem* child = KernelDataPtr<FunItem>::UGetValue(&item->child);
        if (child && BuildFunItemPath(buffer, target, child))
            return true;
        // The target is not under this item, so its name is cut off again before the next sibling
        // is tried. On failure the buffer therefore ends as it began.
        buffer.resize(mark);
        item = KernelDataPtr<FunItem>::UGetValue(&item->next);
    }
    return false;
}

void SaveAutoList()
{
    if (!g_ops)
        return;
    std::string section = DeviceSectionName();
    if (const SectionItem s = g_ops->FindSection(section)) {
        // The keys are copied first because removing items changes the section being walked.
        std::vector<std::string> keys;
        for (const INIItem item : s->Items())
            if (!item->IsRaw() && (item->Key().empty() || item->Key().compare(0, 9, kAutoItem) == 0))
                keys.emplace_back(item->Key());
        // Old entries must all go before the new ones are written: if a list of five shrinks to
        // two, AutoItem@2 to AutoItem@4 would otherwise return at the next load.
        for (const std::string& key : keys)
            RemoveKey(*g_ops, section, key.c_str());
    }
    g_ops->PushSection();
    g_ops->section = section;
    auto& list = AutoList();
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path;
        BuildFunItemPath(path, list[i], FirstFunItem());
        // Numbering restarts at 0 in list order. The leading '^' is skipped, so "^Erase^Chip" is
        // stored as "Erase^Chip"; an item not found in the tree gives an empty text.
        g_ops->SetString(Format("AutoItem@%u", static_cast<uint32_t>(i)).c_str(), path.empty() ? "" : path.c_str() + 1);
    }
    g_ops->PopSection();
}

// ---- the options file's chip and buffer sections --------------------------------------

bool Chip::SaveConfig(INIStream& options)
{
    options.PushSection();
    options.section = "Chip";
    options.SetString("ChipName", chipName.c_str());
    options.SetString("ChipFileName", name.c_str());
    options.PopSection();
    return true;
}

bool ChipZENTA::SaveConfig(INIStream& options)
{
    Chip::SaveConfig(options);
    options.PushSection();
    // Sections of buffers that have since been closed would be loaded as buffers again, so all are
    // dropped before the present ones are numbered from 0.
    options.RemoveSectionsPrefixed("Buffer_");
    auto& list = BufferList();
    for (size_t i = 0; i < list.size(); ++i) {
        options.section = Format("Buffer_%u", static_cast<uint32_t>(i));
        options.SetString("Name", list[i]->name.c_str());
        // Only the size and force byte of sub-level 0 are kept; the buffer's contents and its
        // other sub-levels are not stored.
        if (!list[i]->subLevels.empty()) {
            SubLevel& level = *list[i]->subLevels[0];
            options << INIPut("Level0Size", level.size);
            options << INIPut("ForceByte", level.forceByte);
        }
    }
    options.PopSection();
    return true;
}

bool Chip::LoadConfig(INIStream& options)
{
    std::string stored;
    options.PushSection();
    options.section = "Chip";
    options.GetString("ChipName", defaultDevice.c_str(), stored);
    options.PopSection();
    chipName = CutText(stored, 63);
    // With no host port set and the definitions found, a chip name they do not list is reported
    // and replaced by the default device.
    if (NWHostPort == 0 && cpuDefFound && !cpuDef->FindSection(chipName)) {
        DoMessage("m", 6610u, chipName, defaultDevice);
        chipName = defaultDevice;
    }
    if (hardware) {
        // ChipZENTA::LoadConfig puts the device to select into defaultChipName before calling this
        // and clears it afterwards.
        SelectDevice(defaultChipName.c_str());
    } else {
        std::string driverName;
        cpuDef->section = chipName;
        cpuDef->GetString("SDriver", "", driverName);
        SelectDevice(driverName.c_str());
    }
    return true;
}

bool ChipZENTA::LoadConfig(INIStream& options)
{
    // The buffers and the driver module are in use while an operation runs.
    if (!DeviceChangeAllowed(6701))
        return false;
    ResetBufferList();
    options.PushSection();
    options.section = "Chip";
    // The buffer sizes stored beside it belong to this device.
    std::string storedDevice;
    // Must be read before the start-up device overwrites the key below, or the size check further
    // down would compare against the wrong device.
    options.GetString("ChipFileName", "", storedDevice);
    if (!Startup().device.empty())
        options.SetString("ChipFileName", Startup().device.c_str());
    std::string device;
    options.GetString("ChipFileName", "", device);
    options.PopSection();
    // An empty entry leaves defaultChipName as it was.
    if (!device.empty())
        defaultChipName = device;
    Chip::LoadConfig(options);
    defaultChipName.clear();
    // Selecting the device can end in the program closing; no buffers are built then.
    if (ProgramEnding())
        return false;
    // The start-up device counts for one load only; later loads follow the options file.
    Startup().device.clear();
    // Another device's buffer size would give this one's sub-level 0 a size it does not have
    // (a 128 K image of an EPROM as a million fuses of a logic device): it keeps its own.
    const bool storedSizes = name == storedDevice;
    auto& list = BufferList();
    list.clear();
    // The section names are collected first, so the loop below can change the stream's current
    // section without disturbing the iterator.
    std::vector<std::string> sections;
    for (SectionIterator it(options, "Buffer_"); it.Current(); it.Next())
        sections.push_back(it.Current());
    options.PushSection();
    for (const std::string& section : sections) {
        // A buffer beyond the ids' six bits would answer for buffer 0; it is not created.
        if (list.size() >= MaxBuffers) {
            DoMessage("m", 6702u, static_cast<unsigned>(MaxBuffers));
            break;
        }
        options.section = section;
        uint8_t forceByte = 0;
        // 0x20000 is 131072 bytes, the 128 K used when a section has no Level0Size.
        uint32_t size = 0x20000;
        std::string bufferName;
        options >> INIGet("ForceByte", forceByte, 0) >> INIGet("Level0Size", size, 0x20000);
        options.GetString("Name", "", bufferName);
        list.push_back(std::make_unique<Buffer>(bufferName));
        Buffer& buffer = *list.back();
        if (!buffer.subLevels.empty()) {
            SubLevel& level = *buffer.subLevels[0];
            // Any nonzero stored value counts as set and is reduced to 1.
            level.forceByte = forceByte ? 1 : 0;
            level.SetArea(level.area);
            if (storedSizes)
                level.Resize(size, false);
        }
        // A buffer that did not come up valid is dropped alone; the remaining sections are still
        // tried.
        if (!buffer.IsValid())
            list.pop_back();
    }
    options.PopSection();
    // At least one buffer must exist after a successful load. If even this one is not valid, the
    // program is ended.
    if (list.empty()) {
        list.push_back(std::make_unique<Buffer>("Buffer #0"));
        if (!list.back()->IsValid()) {
            list.pop_back();
            EndProgram();
            return false;
        }
    }
    // The selection above showed the windows the buffers it rebuilt; these are new ones.
    NotifyBuffersChanged();
    return true;
}
