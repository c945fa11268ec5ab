// How a driver module file (.DRV) is read into the library's records; the format is in README.md.
#include "drv/Internal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <strings.h>

namespace zml {

namespace {

using Fields = std::map<std::string, std::string>;

// Base 0 lets the prefix choose the notation: 0x10 is 16, 010 is octal 8 and 10 is ten. The sign
// is refused up front because strtoull would accept -1 and wrap it to a huge value. The output is
// written only on success.
bool ParseU32(const std::string& text, uint32_t& value)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    // strtoull sets errno on overflow but never clears it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// Same notations as ParseU32, but with a sign allowed. A hex value is not reinterpreted as
// negative: 0xFFFFFFFF is 4294967295, above INT32_MAX, and fails, so minus one has to be written
// -1.
bool ParseI32(const std::string& text, int32_t& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // The finite test covers overflow, which strtof returns as infinity, and also the words inf
    // and nan, which it accepts. Unlike the integer parsers, this one has already written the
    // output when it fails.
    return !*end && std::isfinite(value);
}

// Empty parts are kept, so A||B gives three entries, the middle one empty. The result always has
// at least one entry: an empty text gives one empty part.
std::vector<std::string> SplitBar(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return parts;
}

// Reads the file line by line into the module it was given. Split cuts a line into a keyword and
// fields, Directive picks the handler, and the handler takes its fields through Take and hangs the
// new record on the current device. Records point at each other by address, which works because
// the module keeps them in deques, where adding at the end does not move existing elements, or
// behind unique_ptr. The first failure ends the reading, and records already added stay in the
// module.
class Reader {
public:
    Reader(const std::string& path, DriverModule& module, std::string& error)
        : path_(path), module_(module), error_(error)
    {
    }

    bool Run()
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in)
            return Fail("cannot open the file");
        std::string text;
        while (std::getline(in, text)) {
            ++line_;
            // The file is opened in binary mode, so the carriage return of a CR LF ending is still
            // there. Split does not treat it as a blank and would make it part of the last value.
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            std::string keyword;
            Fields fields;
            if (!Split(text, keyword, fields))
                return false;
            if (keyword.empty())
                continue;
            if (!Directive(keyword, fields))
                return false;
        }
        // A device is closed by the next device line, so the last one has to be closed here or its
        // checks would not run.
        if (!EndDevice())
            return false;
        if (module_.descrs.empty())
            return Fail("no device in the module");
        return true;
    }

private:
    // Always returns false, so that a caller can report and leave in one statement. Each call
    // replaces the message before it, which is why checks made after reading fields often test
    // Take's ok first.
    bool Fail(const std::string& what)
    {
        error_ = path_ + "(" + std::to_string(line_) + "): " + what;
        return false;
    }

    // line -> keyword { name=value | name="value with blanks" }
    bool Split(const std::string& text, std::string& keyword, Fields& fields)
    {
        size_t i = 0;
        auto blank = [&] { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
        while (blank())
            ++i;
        // A blank or comment line succeeds with an empty keyword, which Run skips. The marks # and
        // ; open a comment only where a keyword or field would begin; in a value such as name=a#b
        // the mark is kept.
        if (i == text.size() || text[i] == '#' || text[i] == ';')
            return true;
        while (i < text.size() && !blank())
            keyword += text[i++];
        for (;;) {
            while (blank())
                ++i;
            if (i == text.size() || text[i] == '#' || text[i] == ';')
                return true;
            std::string name;
            while (i < text.size() && text[i] != '=' && !blank())
                name += text[i++];
            // No blanks are allowed before the equals sign: in "size = 5" the name ends at the
            // blank and the field counts as having no value.
            if (i == text.size() || text[i] != '=')
                return Fail("field '" + name + "' has no value");
            ++i;
            std::string value;
            if (i < text.size() && text[i] == '"') {
                // Quotes matter only directly after the equals sign. There is no escape for a
                // quote inside the value, and the quoted text may be empty.
                size_t close = text.find('"', i + 1);
                if (close == std::string::npos)
                    return Fail("unterminated quote in field '" + name + "'");
                value = text.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                while (i < text.size() && !blank())
                    value += text[i++];
            }
            // Checked before storing, since the map would otherwise silently let the later value
            // replace the earlier one.
            if (fields.count(name))
                return Fail("field '" + name + "' given twice");
            fields[name] = value;
        }
    }

    // Takes the fields a directive knows; anything left over is a mistake in the file.
    struct Take {
        Reader& r;
        Fields& f;
        // Once false it stays false, and the getters go on returning plain values without
        // reporting again. A handler can therefore read all its fields in a row and test once
        // through Done.
        bool ok = true;

        bool Has(const char* name) const { return f.count(name) != 0; }
        // A null default marks the field as required. A field that is found is erased from the
        // map, so a second request for the same name sees it as missing and Done can tell what
        // nobody asked for.
        std::string Text(const char* name, const char* def = nullptr)
        {
            auto it = f.find(name);
            if (it == f.end()) {
                if (!def && ok)
                    ok = r.Fail(std::string("missing field '") + name + "'");
                return def ? def : "";
            }
            std::string v = it->second;
            f.erase(it);
            return v;
        }
        uint32_t U32(const char* name, const char* def = nullptr)
        {
            // The default is text and passes through the same parser as a value from the file. A
            // field given with an empty value does not fall back to the default; it fails as not a
            // number.
            std::string t = Text(name, def);
            uint32_t v = 0;
            if (ok && !ParseU32(t, v))
                ok = r.Fail(std::string("field '") + name + "': '" + t + "' is not a number");
            return v;
        }
        int32_t I32(const char* name, const char* def = nullptr)
        {
            std::string t = Text(name, def);
            int32_t v = 0;
            if (ok && !ParseI32(t, v))
                ok = r.Fail(std::string("field '") + name + "': '" + t + "' is not a number");
            return v;
        }
        float Float(const char* name, const char* def = nullptr)
        {
            std::string t = Text(name, def);
            float v = 0;
            if (ok && !ParseFloat(t, v))
                ok = r.Fail(std::string("field '") + name + "': '" + t + "' is not a number");
            return v;
        }
        bool Done()
        {
            // Handlers call this after their last field and before linking the record. With
            // several leftovers the message names the first in alphabetical order, as the map is
            // sorted.
            if (ok && !f.empty())
                ok = r.Fail("unknown field '" + f.begin()->first + "'");
            return ok;
        }
    };

    bool Directive(const std::string& keyword, Fields& fields)
    {
        Take t{*this, fields};
        if (keyword == "module") {
            module_.version = t.Text("version");
            return t.Done();
        }
        if (keyword == "device")
            return Device(t);
        // The handlers below use driver_ without testing it, so this check has to come before
        // them. Only module and device lines may stand ahead of the first device.
        if (!driver_)
            return Fail("'" + keyword + "' before the first device");
        if (keyword == "area")
            return Area(t);
        if (keyword == "function" || keyword == "group")
            return Function(t, keyword == "group");
        if (keyword == "end") {
            if (groups_.empty())
                return Fail("'end' without a group");
            // Both stacks shrink together. The top of siblings_ is then the group just closed, so
            // the next function is linked after the group and not inside it.
            groups_.pop_back();
            siblings_.pop_back();
            return t.Done();
        }
        if (keyword == "option")
            return Option(t);
        if (keyword == "frame")
            return Frame(t);
        return Fail("unknown directive '" + keyword + "'");
    }

    bool Device(Take& t)
    {
        // The previous device is checked before anything is reset, because the check reads the
        // open groups and area counts that are cleared further down.
        if (!EndDevice())
            return false;
        module_.drivers.emplace_back();
        driver_ = &module_.drivers.back();
        module_.functions.emplace_back();
        driver_->functions.SetValue(&module_.functions.back());
        module_.functions.back().owner = driver_;
        driver_->module = &module_;
        driver_->manufacturer = t.Text("manufacturer");
        driver_->device = t.Text("name");
        module_.descrs.emplace_back();
        DevDescr& d = module_.descrs.back();
        d.noteId.SetValue(t.U32("note", "0"));
        uint32_t format = t.U32("format", "0");
        d.fileFormat.SetValue(static_cast<FileFormat>(format));
        d.driver.SetValue(driver_);
        // Chains the descriptions in file order, across the whole module, so that a walk from the
        // first one reaches every device.
        if (module_.descrs.size() > 1)
            module_.descrs[module_.descrs.size() - 2].next.SetValue(&d);
        driver_->bitResource = t.U32("bits", "0");
        std::string autoList = t.Text("auto", "");
        if (!t.Done())
            return false;
        // Take reports a field that is absent; this catches one that is present but empty, such as
        // name="".
        if (driver_->manufacturer.empty() || driver_->device.empty())
            return Fail("a device needs a manufacturer and a name");
        if (!autoList.empty()) {
            std::string part;
            // Runs one step past the end so that the last part is handled like those before a
            // comma: erase,program,verify gives three kinds. Parts are not trimmed, and a doubled
            // or trailing comma leaves an empty part, which Kind rejects.
            for (size_t i = 0; i <= autoList.size(); ++i) {
                if (i == autoList.size() || autoList[i] == ',') {
                    FunType k;
                    if (!Kind(part, k) || k == FunNone)
                        return Fail("auto: '" + part + "' is not a function kind");
                    driver_->autoList.push_back(k);
                    part.clear();
                } else {
                    part += autoList[i];
                }
            }
            // The list handed out by Functions__CopyAuto has 16 entries, and one of them is the
            // closing 0.
            if (driver_->autoList.size() > 15)
                return Fail("auto: more than 15 functions");
        }
        lastArea_ = nullptr;
        lastOption_ = nullptr;
        usedAreas_ = 0;
        maxAreaRef_ = -1;
        // One empty entry stands for the device's top level. groups_ needs no reset, since
        // EndDevice has refused a device with a group still open.
        siblings_.assign(1, nullptr);
        return true;
    }

    // Does nothing before the first device. A message from here carries the line of the next
    // device or the last line of the file, as that is where the reader stands.
    bool EndDevice()
    {
        if (!driver_)
            return true;
        if (!groups_.empty())
            return Fail("group of device '" + driver_->device + "' has no 'end'");
        // Checked only at the end because a function may come before its area in the file. With
        // two non-empty areas, numbers 0 and 1 pass and 2 fails. A device whose functions use no
        // area keeps -1 and passes even with no areas.
        if (maxAreaRef_ >= usedAreas_)
            return Fail("device '" + driver_->device + "': a function works on area " +
                        std::to_string(maxAreaRef_) + ", which the device does not have");
        return true;
    }

    static bool Unit(const std::string& text, BuffUnit& unit)
    {
        static const std::pair<const char*, BuffUnit> units[] = {
            {"bit", UnitBit}, {"byte", UnitByte}, {"word", UnitWord}, {"dword", UnitDword}};
        for (auto& [name, u] : units)
            if (::strcasecmp(text.c_str(), name) == 0) {
                unit = u;
                return true;
            }
        return false;
    }

    // Letter case is ignored, and kind is left untouched when nothing matches. "other" maps to
    // FunNone, which the auto list refuses but a function line accepts.
    static bool Kind(const std::string& text, FunType& kind)
    {
        static const std::pair<const char*, FunType> kinds[] = {{"other", FunNone},   {"erase", FunErase},
                                                                {"blank", FunBlankCheck}, {"program", FunProgram},
                                                                {"verify", FunVerify}, {"read", FunRead}};
        for (auto& [name, k] : kinds)
            if (::strcasecmp(text.c_str(), name) == 0) {
                kind = k;
                return true;
            }
        return false;
    }

    bool Area(Take& t)
    {
        module_.areas.emplace_back();
        AREA& a = module_.areas.back();
        a.nameId.SetValue(t.U32("name"));
        uint32_t size = t.U32("size");
        std::string unitText = t.Text("unit");
        uint32_t blank = t.U32("blank", "0");
        uint32_t fixed = t.U32("fixed", "0");
        uint32_t grow = t.U32("grow", "0");
        a.tag = t.Text("tag");
        std::string mode = t.Text("program", "write");
        if (!t.Done())
            return false;
        BuffUnit unit;
        if (!Unit(unitText, unit))
            return Fail("unit '" + unitText + "' is not bit, byte, word or dword");
        // The limit is on bytes, not units: 0x40000000 bytes is just accepted, while a bit area
        // always fits, since even 0xFFFFFFFF bits come to only about 512 MB.
        if (UnitsToBytes(unit, size) > 0x40000000ull)
            return Fail("area is larger than 1 GB");
        // "write" assigns nothing and leaves the mode that a new record starts with.
        if (mode == "and")
            a.programMode = ProgramMode::And;
        else if (mode != "write")
            return Fail("program '" + mode + "' is not write or and");
        // The tag becomes part of the simulated chip's file name, so separators and dots are kept
        // out of it.
        if (a.tag.empty() || a.tag.find_first_of("/\\.") != std::string::npos)
            return Fail("tag '" + a.tag + "' is not a plain name");
        // An area of size 0 is still linked into the list but does not count, neither towards the
        // limit of four nor for the area numbers that EndDevice accepts.
        if (size != 0 && ++usedAreas_ > 4)
            return Fail("device '" + driver_->device + "' has more than 4 memory areas");
        a.size.SetValue(size);
        a.defaultSize.SetValue(size);
        a.unit.SetValue(unit);
        a.defaultUnit.SetValue(unit);
        a.blank.SetValue(blank);
        a.fixedAddr.SetValue(static_cast<vlAddr>(fixed));
        a.growOnly.SetValue(grow);
        a.bufferId.SetValue(0);
        if (lastArea_)
            lastArea_->next.SetValue(&a);
        else
            driver_->areas.SetValue(&a);
        lastArea_ = &a;
        return true;
    }

    // Handles both a function and a group. A group takes only name and descr, so a kind, area or
    // action on it is left over and reported as unknown; its type stays FunNone and its buffer
    // BuffNone.
    bool Function(Take& t, bool group)
    {
        module_.items.emplace_back();
        FunItem& f = module_.items.back();
        f.nameId.SetValue(t.U32("name"));
        f.descrId.SetValue(t.U32("descr", "0"));
        FunType kind = FunNone;
        uint32_t level = BuffNone;
        if (!group) {
            std::string kindText = t.Text("kind");
            if (t.ok && !Kind(kindText, kind))
                return Fail("kind '" + kindText + "' is not a function kind");
            // The default depends on the kind: erase, program and the like work on area 0 unless
            // told otherwise, while a function of kind other works on none. That is why kind has
            // to be read first.
            std::string area = t.Text("area", kind == FunNone ? "none" : "0");
            if (area != "none") {
                uint32_t v = 0;
                if (!ParseU32(area, v) || v > 3)
                    return Fail("area '" + area + "' is not 0-3 or none");
                level = v;
                maxAreaRef_ = std::max<int>(maxAreaRef_, static_cast<int>(v));
            }
            f.action = t.Text("action", kind == FunNone ? "log" : "");
            f.actionTextId = t.U32("text", "0");
            if (t.ok && kind == FunNone && f.action != "log" && f.action != "selftest" && f.action != "retest")
                return Fail("action '" + f.action + "' is not log, selftest or retest");
            if (t.ok && kind != FunNone && !f.action.empty())
                return Fail("only a function of kind other takes an action");
        }
        if (!t.Done())
            return false;
        f.type.SetValue(kind);
        f.buffNumb.SetValue(static_cast<BuffNumb>(level));
        f.owner = driver_;
        // The last item on the current level, or null when the level is still empty. For the lines
        // A, group G, B, end, C: A becomes the device's first function, G follows A, B becomes the
        // child of G, and C follows G.
        FunItem*& prev = siblings_.back();
        if (prev)
            prev->next.SetValue(&f);
        else if (groups_.empty())
            driver_->functions.GetValue()->first.SetValue(&f);
        else
            groups_.back()->child.SetValue(&f);
        // Has to happen before the push below: prev refers into siblings_, and growing that vector
        // may move its entries and leave the reference dangling.
        prev = &f;
        if (group) {
            groups_.push_back(&f);
            siblings_.push_back(nullptr);
        }
        return true;
    }

    bool Option(Take& t)
    {
        // Read first because it decides which other fields exist. Each branch takes its own, and a
        // field belonging to another kind is then reported by Done.
        std::string kind = t.Text("kind");
        std::unique_ptr<ProgOption> option;
        if (kind == "combo") {
            auto o = std::make_unique<ComboOption>();
            o->type.SetValue(OptCombo);
            o->choices = SplitBar(t.Text("choices"));
            o->defaultIndex = t.I32("default", "0");
            o->role = t.Text("role", "");
            o->expect = t.I32("expect", "0");
            std::string failing = t.Text("function", "");
            // Without a function field failAnyKind keeps its initial value; naming a kind clears
            // it and stores that kind in failKind.
            if (t.ok && !failing.empty()) {
                o->failAnyKind = false;
                if (!Kind(failing, o->failKind))
                    return Fail("function kind '" + failing + "' is unknown");
            }
            o->failMessage = t.U32("message", "1") != 0;
            // Choices count from 0, so A|B|C allows a default of 0 to 2. The ok test keeps an
            // earlier message about a bad field from being replaced by this one.
            if (t.ok && (o->defaultIndex < 0 || o->defaultIndex >= static_cast<int>(o->choices.size())))
                return Fail("default choice is not one of the choices");
            o->count.SetValue(static_cast<int>(o->choices.size()));
            o->currentIndex = o->defaultIndex;
            // The option points into itself. This holds because the object lives on the heap and
            // only its unique_ptr is moved; copying the object would leave the pointer aimed at
            // the old one.
            o->current.SetValue(&o->currentIndex);
            option = std::move(o);
        } else if (kind == "float" || kind == "float-shown") {
            auto o = std::make_unique<FloatOption>();
            o->type.SetValue(kind == "float" ? OptFloat : OptFloatShown);
            o->unitId.SetValue(t.U32("unit", "0"));
            o->defaultValue = t.Float("default");
            o->min.SetValue(t.Float("min", "0"));
            o->max.SetValue(t.Float("max", "0"));
            o->value.SetValue(o->defaultValue);
            // min and max are both 0 when left out, so default=5 without a range fails here: 5
            // lies above 0. Any default other than 0 needs a range around it.
            if (t.ok && (o->min.GetValue() > o->max.GetValue() || o->defaultValue < o->min.GetValue() ||
                         o->defaultValue > o->max.GetValue()))
                return Fail("default lies outside min...max");
            option = std::move(o);
        } else if (kind == "int" || kind == "int-shown") {
            auto o = std::make_unique<IntOption>();
            o->type.SetValue(kind == "int" ? OptInt : OptIntShown);
            o->unitId.SetValue(t.U32("unit", "0"));
            o->hex.SetValue(t.U32("hex", "0"));
            o->defaultValue = t.I32("default");
            o->min.SetValue(t.I32("min", "0"));
            o->max.SetValue(t.I32("max", "0"));
            o->role = t.Text("role", "");
            o->value.SetValue(o->defaultValue);
            if (t.ok && (o->min.GetValue() > o->max.GetValue() || o->defaultValue < o->min.GetValue() ||
                         o->defaultValue > o->max.GetValue()))
                return Fail("default lies outside min...max");
            option = std::move(o);
        } else if (kind == "string" || kind == "string-shown") {
            auto o = std::make_unique<StringOption>();
            o->type.SetValue(kind == "string" ? OptString : OptStringShown);
            o->maxLength.SetValue(t.U32("max"));
            o->defaultText = t.Text("default", "");
            // The longest default is one character shorter than max: max=8 takes up to 7
            // characters. A max of 0 is refused.
            if (t.ok && (o->maxLength.GetValue() == 0 || o->defaultText.size() >= o->maxLength.GetValue()))
                return Fail("default text does not fit max - 1 characters");
            o->text = o->defaultText;
            option = std::move(o);
        } else if (kind == "checkboxes") {
            auto o = std::make_unique<CheckBoxesOption>();
            o->type.SetValue(OptCheckBoxes);
            o->texts = SplitBar(t.Text("bits"));
            o->defaultValue = t.U32("default", "0");
            o->role = t.Text("role", "");
            // Each text stands for one bit of the value, which is read as a 32-bit number.
            if (o->texts.size() > 32)
                return Fail("more than 32 check boxes");
            o->bits.SetValue(static_cast<int>(o->texts.size()));
            o->value.SetValue(o->defaultValue);
            option = std::move(o);
        } else if (kind == "separator") {
            option = std::make_unique<ProgOption>();
            option->type.SetValue(OptNoValue);
        } else {
            return Fail("option kind '" + kind + "' is unknown");
        }
        option->nameId.SetValue(t.U32("name", "0"));
        option->descrId.SetValue(t.U32("descr", "0"));
        // The combo, int and checkboxes branches have already taken role, and then this is skipped
        // or finds nothing. For the remaining kinds it is read here, so that Done does not call it
        // unknown.
        if (option->role.empty())
            option->role = t.Text("role", "");
        if (!t.Done())
            return false;
        // The plain pointer is taken before ownership moves to the module. It stays valid when the
        // vector grows, because only the unique_ptr entries move and not the options.
        ProgOption* o = option.get();
        module_.options.push_back(std::move(option));
        if (lastOption_)
            lastOption_->next.SetValue(o);
        else
            driver_->options.SetValue(o);
        lastOption_ = o;
        return true;
    }

    bool Frame(Take& t)
    {
        DRIVER::Frame frame;
        frame.level = t.U32("level");
        frame.address = t.U32("address");
        std::string hex = t.Text("data");
        if (!t.Done())
            return false;
        if (frame.level > 3)
            return Fail("frame level is not 0-3");
        // Two digits make a byte, so the text may have up to 2048 digits: 0A1F gives the two bytes
        // 0x0A and 0x1F.
        if (hex.empty() || hex.size() % 2 || hex.size() / 2 > kSaveFrameBytes)
            return Fail("frame data is not 1 to 1024 hex byte pairs");
        for (size_t i = 0; i < hex.size(); i += 2) {
            uint32_t v = 0;
            // With the 0x prefix the pair is read as hex, and a pair such as G1 or 1G leaves
            // unread characters behind, which ParseU32 rejects.
            if (!ParseU32("0x" + hex.substr(i, 2), v))
                return Fail("frame data '" + hex.substr(i, 2) + "' is not hex");
            frame.data.push_back(static_cast<uint8_t>(v));
        }
        if (driver_->saveFrames.size() >= kSaveFrameCount)
            return Fail("more than 16 frames");
        driver_->saveFrames.push_back(std::move(frame));
        return true;
    }

    std::string path_;
    DriverModule& module_;
    std::string& error_;
    int line_ = 0;
    // The device that area, function, option and frame lines add to; null until the first device
    // line.
    DRIVER* driver_ = nullptr;
    AREA* lastArea_ = nullptr;
    ProgOption* lastOption_ = nullptr;
    // The open groups, innermost last; empty at the top level of a device.
    std::vector<FunItem*> groups_;
    // The last item linked on each level, innermost last. Within a device it holds one entry more
    // than groups_, the first being the top level.
    std::vector<FunItem*> siblings_;
    int usedAreas_ = 0;
    int maxAreaRef_ = -1;
};

} // namespace

// Records are added to what module already holds, so it should come in empty. It must then stay at
// its address, because each driver keeps a pointer back to it.
bool ReadDriverModule(const std::string& path, DriverModule& module, std::string& error)
{
    Reader reader(path, module, error);
    return reader.Run();
}

} // namespace zml
