// What a programming function does to a simulated chip: erase, blank check, program, verify, read,
// and the driver's own functions, with progress, stop and failures posted through the queue.
#include "drv/Internal.h"
#include "drv/Texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zml {

namespace {

// The buffer as the worker sees it: pages asked for one at a time through the queue.
class BufferPages {
public:
    // Holds the queue by reference, so it must not outlive the Run that made it. At most one page
    // is kept for reading and one for writing.
    BufferPages(Requests& q, uint16_t id) : q_(q), id_(id) {}

    // Up to `want` bytes of the buffer from addr, without crossing a page; null when the buffer
    // has no byte there.
    const uint8_t* Span(uint32_t addr, uint32_t want, uint32_t& got)
    {
        // The upper half of the address picks the 64 KiB page and the lower half the place in it:
        // 0x12345 is page 1, offset 0x2345.
        uint32_t index = addr >> 16;
        uint32_t offset = addr & 0xFFFF;
        // The page being written is read from its copy, so bytes put there but not yet flushed are
        // seen.
        if (index == writeIndex_) {
            if (offset >= writeBytes_)
                return nullptr;
            got = std::min(want, writeBytes_ - offset);
            return q_.Record()->data + offset;
        }
        // A missing page is remembered too, as a null read_, so it is not asked for again on each
        // byte.
        if (index != readIndex_) {
            read_ = q_.Page(id_, index << 16, readBytes_);
            readIndex_ = index;
        }
        if (!read_ || offset >= readBytes_)
            return nullptr;
        // May be less than wanted: 64 bytes from offset 0xFFF0 of a full page give 16, and the
        // caller goes on with the next page.
        got = std::min(want, readBytes_ - offset);
        return read_ + offset;
    }

    // Leaves value untouched and returns false where the buffer has no byte.
    bool Get(uint32_t addr, uint8_t& value)
    {
        uint32_t got = 0;
        const uint8_t* p = Span(addr, 1, got);
        if (!p)
            return false;
        value = *p;
        return true;
    }

    // Room for up to `want` bytes at addr in a copy of the page, which goes back to the program
    // when another page is needed (or at Flush); null when the buffer has no byte there.
    uint8_t* WriteSpan(uint32_t addr, uint32_t want, uint32_t& got)
    {
        uint32_t index = addr >> 16;
        if (index != writeIndex_) {
            // The record has room for one page under change, so the old one must go back before
            // its copy is overwritten.
            Flush();
            uint32_t bytes = 0;
            const uint8_t* page = q_.Page(id_, index << 16, bytes);
            readIndex_ = kNone; // the program's page copy is reused by the next request
            if (!page)
                return nullptr;
            // Bytes of the page outside the range keep their values.
            std::memcpy(q_.Record()->data, page, kDrvPageSize);
            // Set only once the copy is complete. After a missing page writeIndex_ stays kNone,
            // and Flush then sends nothing back.
            writeIndex_ = index;
            writeBytes_ = bytes;
        }
        uint32_t offset = addr & 0xFFFF;
        if (offset >= writeBytes_)
            return nullptr;
        got = std::min(want, writeBytes_ - offset);
        return q_.Record()->data + offset;
    }

    bool Put(uint32_t addr, uint8_t value)
    {
        uint32_t got = 0;
        uint8_t* p = WriteSpan(addr, 1, got);
        if (!p)
            return false;
        *p = value;
        return true;
    }

    // Must be called before the object goes away, since there is no destructor to send the last
    // page. A second call does nothing.
    void Flush()
    {
        if (writeIndex_ == kNone)
            return;
        q_.WritePage(id_, writeIndex_ << 16);
        writeIndex_ = kNone;
        // Makes the next read ask for the page anew instead of using a copy from before the write.
        readIndex_ = kNone;
    }

private:
    // Never a real page number, as an address shifted right by 16 is at most 0xFFFF.
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    Requests& q_;
    uint16_t id_;
    const uint8_t* read_ = nullptr;
    uint32_t readIndex_ = kNone;
    uint32_t readBytes_ = 0;
    uint32_t writeIndex_ = kNone;
    uint32_t writeBytes_ = 0;
};

// Levels count only the areas that have a size. With default sizes 512, 0 and 64, level 1 is the
// third area. Every area returned therefore has at least one unit, which Erase needs for its last
// address.
AREA* UsedArea(DRIVER* driver, uint32_t level)
{
    uint32_t k = 0;
    for (AREA* a = driver->areas.GetValue(); a; a = a->next.GetValue()) {
        if (a->defaultSize.GetValue() == 0)
            continue;
        if (k++ == level)
            return a;
    }
    return nullptr;
}

// The first option with the role wins; a later one with the same role is not looked at.
ProgOption* FindRole(DRIVER* driver, const char* role)
{
    for (ProgOption* o = driver->options.GetValue(); o; o = o->next.GetValue())
        if (o->role == role)
            return o;
    return nullptr;
}

// A switch-like option of the given role is on.
bool RoleOn(DRIVER* driver, const char* role)
{
    // A driver without the option counts as off. For check boxes only the lowest bit is asked, so
    // a value of 2 is off; floats and texts are never on.
    ProgOption* o = FindRole(driver, role);
    if (!o)
        return false;
    switch (o->type.GetValue()) {
    case OptCombo:
        return static_cast<ComboOption*>(o)->currentIndex != 0;
    case OptCheckBoxes:
        return (static_cast<CheckBoxesOption*>(o)->value.GetValue() & 1) != 0;
    case OptInt:
    case OptIntShown:
        return static_cast<IntOption*>(o)->value.GetValue() != 0;
    default:
        return false;
    }
}

// Gives eight digits with leading zeros; Mismatch relies on that width when it cuts the text down
// to one unit.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// One run of one function, used once. Go makes the checks, loads the chip's image, lets Pass work
// through the range in steps and saves the image if it changed. Helpers that return false have
// already set the Error and told the operator, so their callers only leave.
class Run {
public:
    Run(FunItem* item, Error* error, FunDATA* data, DrvRequest* request)
        : item_(item), error_(error), data_(data), q_(request)
    {
    }

    // The Error starts with status 1 and keeps it unless a later step replaces it. The order
    // counts: nothing uses driver_, area_ or image_ before the check or step that sets it.
    void Go()
    {
        *error_ = Error{1, 0, 0};
        driver_ = item_->owner;
        if (!driver_)
            return Fail(kStatusUnknownDevice, "The function belongs to no loaded device.");
        if (SelectedProgrammer().empty())
            return Fail(kStatusNotSelected, "No programmer is selected.");
        if (item_->child.GetValue())
            return; // a group does nothing of its own
        FunType kind = item_->type.GetValue();
        uint32_t level = item_->buffNumb.GetValue();
        if (data_->insertTest)
            q_.Log(q_.Text(kNoteInsertTest));
        // Comes before any area is looked up or image loaded, so a forced failure leaves the chip
        // as it was.
        if (FailsOnPurpose(kind))
            return;
        if (kind == FunNone)
            return Other();
        // An erase bound to no sub-level takes every used area in turn. The first failure or stop
        // ends it, and the areas erased before then stay erased.
        if (kind == FunErase && level == BuffNone) {
            for (uint32_t k = 0; AREA* a = UsedArea(driver_, k); ++k)
                if (!Erase(a))
                    return;
            return;
        }
        area_ = level == BuffNone ? nullptr : UsedArea(driver_, level);
        if (!area_)
            return Fail(kStatusNoArea, "The function has no memory area to work on.");
        unit_ = area_->defaultUnit.GetValue();
        ub_ = UnitBytes(unit_);
        // An erase covers the whole area and does not look at the range in data_, so it comes
        // before the range check.
        if (kind == FunErase) {
            Erase(area_);
            return;
        }
        // Summed in 64 bits so that it cannot wrap: start 0xFFFFFFFF with length 2 gives
        // 0x100000001 and is refused, where 32 bits would give 1. This check keeps all later
        // indexes into image_ inside the area.
        uint64_t end = uint64_t(data_->chipStart) + data_->length;
        if (data_->length == 0 || end > area_->defaultSize.GetValue())
            return Fail(kStatusRange, "Address range 0x" + Hex(data_->chipStart) + ", length 0x" +
                                          Hex(data_->length) + " lies outside the device (0x" +
                                          Hex(area_->defaultSize.GetValue()) + " units).");
        // Tested before the image is loaded, so a wrong voltage changes no cell.
        if (kind == FunProgram && !VoltageOk())
            return;
        image_ = LoadSimImage(*driver_, *area_);
        Mapping();
        bool ok = Pass(kind);
        // Also done after a failed or stopped pass: cells programmed up to then remain programmed,
        // as on a chip.
        if (dirty_) {
            std::string why;
            // If the pass has already failed, its Error stands and a failed save is not reported
            // on top.
            if (!SaveSimImage(*driver_, *area_, image_, why) && ok)
                Fail(kStatusSimFile, "Cannot keep the chip's contents: " + why);
        }
        // The mask keeps the index within 0 to 3.
        if (ok && kind == FunProgram && unit_ == UnitBit && data_->fuse[level & 3])
            q_.Log(q_.Text(kNoteFuse), kGreen);
    }

private:
    // Pass progressOpen as true between ProgressStart and its end, and false otherwise. It
    // replaces the whole Error, so the last call decides the status. Without a driver the dialog
    // has an empty caption.
    void Fail(uint16_t status, const std::string& detail, bool progressOpen = false)
    {
        // The progress line ends first: its failure is written over the row it stands on, and
        // the detail then starts a row of its own.
        if (progressOpen)
            q_.ProgressFail();
        q_.Log(detail, kRed);
        // The operator sees the detail once, in the driver's dialog; the Error carries the status.
        q_.Dialog(driver_ ? driver_->manufacturer + " " + driver_->device : "", detail, {kButtonOk});
        *error_ = Error{status, 0, ActionNone};
    }

    void Stopped() { *error_ = Error{kStatusStopped, 0, ActionNone}; }

    // The failure test option: choice N (from 1) fails a function of its kind before it starts,
    // with action N - 1 and, unless the option says otherwise, the message flag set.
    bool FailsOnPurpose(FunType kind)
    {
        // Only a combo option can force a failure. Choice 0 means off; choice 3 gives action 2.
        // With failAnyKind cleared, functions of another kind than failKind run normally.
        ProgOption* o = FindRole(driver_, "fail");
        if (!o || o->type.GetValue() != OptCombo)
            return false;
        auto* combo = static_cast<ComboOption*>(o);
        if (combo->currentIndex <= 0 || (!combo->failAnyKind && combo->failKind != kind))
            return false;
        q_.Log(q_.Text(kStatusForced), kRed);
        *error_ = Error{kStatusForced, combo->failMessage ? 1u : 0u, static_cast<uint32_t>(combo->currentIndex - 1)};
        return true;
    }

    // A driver without a "vpp" combo option has no demand and passes. Otherwise the chosen index
    // must equal expect exactly.
    bool VoltageOk()
    {
        auto* o = FindRole(driver_, "vpp");
        if (!o || o->type.GetValue() != OptCombo)
            return true;
        auto* combo = static_cast<ComboOption*>(o);
        if (combo->currentIndex == combo->expect)
            return true;
        // A choice outside the list is still reported, shown as "?".
        std::string chosen = combo->currentIndex >= 0 && combo->currentIndex < int(combo->choices.size())
                                 ? combo->choices[combo->currentIndex]
                                 : "?";
        Fail(kStatusVoltage, "Programming voltage " + chosen + " does not suit the device; it needs " +
                                 combo->choices[std::clamp(combo->expect, 0, int(combo->choices.size()) - 1)] + ".");
        return false;
    }

    // An area without a name adds nothing, and a null area leaves the kind's text alone.
    std::string Caption(uint16_t kindText, const AREA* area)
    {
        std::string caption = q_.Text(kindText);
        if (area) {
            std::string name = q_.Text(static_cast<uint16_t>(area->nameId.GetValue()));
            if (!name.empty())
                caption += " " + name;
        }
        return caption + ": ";
    }

    // Rounds up so that a pass takes about 64 steps whatever its length: 1000 units give a step of
    // 16 and 63 steps, the last one shorter. Short ranges move one unit at a time, never 0, which
    // would loop forever.
    static uint32_t StepOf(uint32_t length) { return std::max<uint32_t>(1, (length + 63) / 64); }

    // Builds the blank image apart from image_ and saves it only after the last step, so dirty_
    // plays no part here.
    bool Erase(AREA* area)
    {
        uint32_t units = area->defaultSize.GetValue();
        uint32_t step = StepOf(units);
        q_.ProgressStart(Caption(kCaptionErase, area), 0, units - 1, step);
        std::vector<uint8_t> image(UnitsToBytes(area->defaultUnit.GetValue(), units));
        FillBlank(image, area->defaultUnit.GetValue(), area->blank.GetValue());
        for (uint32_t u = 0; u < units; u += step)
            if (q_.ProgressStep()) {
                Stopped();
                return false; // an erase stopped early leaves the chip as it was
            }
        std::string why;
        if (!SaveSimImage(*driver_, *area, image, why)) {
            Fail(kStatusSimFile, "Cannot keep the chip's contents: " + why, true);
            return false;
        }
        q_.ProgressDone();
        return true;
    }

    // Handles items of kind FunNone by their action text. An action other than "retest" or
    // "selftest" only logs its text, if it has one.
    void Other()
    {
        std::string text = item_->actionTextId ? q_.Text(static_cast<uint16_t>(item_->actionTextId)) : "";
        if (item_->action == "retest") {
            // The programmer asks to be tested again; its text, when given, is the message.
            const uint32_t id = item_->actionTextId;
            *error_ = Error{id ? id : 1, id ? 1u : 0u, ActionPowerOnTests};
            return;
        }
        // Ten steps without touching any memory; a stop leaves before the text is logged.
        if (item_->action == "selftest") {
            q_.ProgressStart(Caption(kCaptionTest, nullptr), 0, 9, 1);
            for (int i = 0; i < 10; ++i)
                if (q_.ProgressStep())
                    return Stopped();
            q_.ProgressDone();
        }
        if (!text.empty())
            q_.Log(text);
    }

    // Where the chip's bytes lie in the buffer: split and byte order apply to byte and word areas.
    void Mapping()
    {
        // Indexed by the split setting: factor is the distance between chip bytes in the buffer
        // and offset the place of the first. Setting 2 puts chip byte k at buffer byte 2k + 1,
        // setting 5 at 4k + 2.
        static const uint32_t factor[7] = {1, 2, 2, 4, 4, 4, 4};
        static const uint32_t offset[7] = {0, 0, 1, 0, 1, 2, 3};
        bool splittable = unit_ == UnitByte || unit_ == UnitWord;
        // An unknown setting, or an area of another unit, falls back to entry 0, no split.
        uint32_t split = data_->split < 7 && splittable ? data_->split : 0;
        factor_ = factor[split];
        offset_ = offset[split];
        // Single-byte units have nothing to turn round.
        reverse_ = data_->reverseBytes && ub_ > 1;
        // Only then do neighboring chip bytes have neighboring buffer addresses, which lets
        // Transfer copy whole spans.
        contiguous_ = unit_ != UnitBit && factor_ == 1 && !reverse_;
    }

    // Buffer byte of relative chip byte k (byte-wide units and up).
    uint64_t BufferByte(uint64_t k) const
    {
        // Mirrors k within its own unit: with 2-byte units 4 becomes 5 and 5 becomes 4; with
        // 4-byte units 0 becomes 3.
        if (reverse_)
            k = k - k % ub_ + (ub_ - 1 - k % ub_);
        // The split stretches the start address as well. With bufferStart 0x10, 2-byte units,
        // factor 2 and offset 1, byte 3 lies at (0x20 + 3) * 2 + 1 = 0x47.
        return (uint64_t(data_->bufferStart) * ub_ + k) * factor_ + offset_;
    }

    // Works on units relative to chipStart. A false return means the Error is set and the progress
    // line has been dealt with; buffer pages are flushed on each way out that may have written
    // some.
    bool Pass(FunType kind)
    {
        static const uint16_t captions[6] = {0, kCaptionErase, kCaptionBlank, kCaptionProgram, kCaptionVerify,
                                             kCaptionRead};
        uint32_t first = data_->chipStart;
        uint32_t length = data_->length;
        uint32_t step = StepOf(length);
        BufferPages pages(q_, static_cast<uint16_t>(area_->bufferId.GetValue()));
        bool failVerify = kind == FunVerify && RoleOn(driver_, "failverify");
        // The range shown is in chip addresses and includes its last unit; Go has refused length
        // 0, so the end does not fall below the start.
        q_.ProgressStart(Caption(captions[kind], area_), first, first + length - 1, step);
        for (uint32_t done = 0; done < length;) {
            uint32_t n = std::min(step, length - done);
            // Fails in the first round, so the address reported is the first of the range.
            if (failVerify)
                return Mismatch(first + done, pages, true);
            bool ok = true;
            switch (kind) {
            case FunBlankCheck:
                ok = Blank(done, n);
                break;
            case FunProgram:
            case FunVerify:
            case FunRead:
                ok = Transfer(kind, pages, done, n);
                break;
            default:
                break;
            }
            if (!ok) {
                pages.Flush(); // what was read before the failure reaches the buffer
                return false;
            }
            done += n;
            if (kind == FunRead && done == length)
                pages.Flush(); // the last page reaches the buffer before the line completes
            // Asked after the last step too, so a stop there still ends the pass as stopped
            // although all units are done.
            if (q_.ProgressStep()) {
                pages.Flush();
                Stopped();
                return false;
            }
        }
        pages.Flush();
        q_.ProgressDone();
        return true;
    }

    // Bits are packed from the lowest up: bit 10 is bit 2 of byte 1.
    bool ChipBit(uint64_t bit) const { return (image_[bit >> 3] >> (bit & 7)) & 1; }
    void SetChipBit(uint64_t bit, bool on)
    {
        uint8_t mask = uint8_t(1u << (bit & 7));
        image_[bit >> 3] = on ? (image_[bit >> 3] | mask) : (image_[bit >> 3] & ~mask);
    }

    bool Blank(uint32_t done, uint32_t n)
    {
        // For bit areas any nonzero blank value means an erased bit reads 1.
        uint32_t blank = area_->blank.GetValue();
        uint64_t u0 = uint64_t(data_->chipStart) + done;
        for (uint64_t u = u0; u < u0 + n; ++u) {
            bool ok;
            if (unit_ == UnitBit)
                ok = ChipBit(u) == (blank != 0);
            else {
                // Starts at zero because fewer than four bytes may be copied in; the rest must not
                // disturb the comparison.
                uint32_t v = 0;
                std::memcpy(&v, &image_[u * ub_], ub_);
                // Limits the blank value to the unit's width, 0xFFFF for two bytes. Four bytes are
                // a case apart, as shifting a 32-bit value by 32 is undefined.
                uint32_t mask = ub_ == 4 ? 0xFFFFFFFFu : (1u << (8 * ub_)) - 1;
                ok = v == (blank & mask);
            }
            if (!ok) {
                Fail(kStatusNotBlank, "Device is not blank at address 0x" + Hex(uint32_t(u)) + ".", true);
                return false;
            }
        }
        return true;
    }

    // Reports the first unit at or after unit whose chip and buffer contents differ (or unit
    // itself, when forced).
    bool Mismatch(uint32_t unit, BufferPages& pages, bool forced)
    {
        // A side that cannot be read stays "?", so a forced failure works even where the buffer
        // has no such byte.
        std::string found = "?", expected = "?";
        if (unit_ == UnitBit) {
            uint64_t bb = uint64_t(data_->bufferStart) + (unit - data_->chipStart);
            uint8_t b = 0;
            if (pages.Get(uint32_t(bb >> 3), b))
                expected = std::to_string((b >> (bb & 7)) & 1);
            found = std::to_string(ChipBit(unit));
        } else {
            uint32_t c = 0, e = 0;
            bool all = true;
            for (uint32_t i = 0; i < ub_; ++i) {
                uint64_t k = uint64_t(unit - data_->chipStart) * ub_ + i;
                uint8_t b = 0;
                // Once one byte is missing the rest are not asked for, and the buffer's value is
                // left out as a whole.
                all = all && pages.Get(uint32_t(BufferByte(k)), b);
                c |= uint32_t(image_[uint64_t(unit) * ub_ + i]) << (8 * i);
                e |= uint32_t(b) << (8 * i);
            }
            // Keeps two digits for each byte of the unit: 000000A5 becomes A5 for one byte.
            found = Hex(c).substr(8 - 2 * ub_);
            if (all)
                expected = Hex(e).substr(8 - 2 * ub_);
        }
        std::string what = forced ? "Verify error (forced by the test option)" : "Verify error";
        Fail(kStatusVerify, what + " at address 0x" + Hex(unit) + ": device " + found + ", buffer " + expected + ".",
             true);
        return false;
    }

    // Always returns false, so that callers can return its result directly. The address is a byte
    // address in the buffer, also for bit areas.
    bool BufferEnds(uint64_t address)
    {
        Fail(kStatusBuffer, "The buffer ends before address 0x" + Hex(uint32_t(address)) + ".", true);
        return false;
    }

    // Program, verify or read the relative units [done, done + n).
    bool Transfer(FunType kind, BufferPages& pages, uint32_t done, uint32_t n)
    {
        bool andMode = area_->programMode == ProgramMode::And;
        // The chip is indexed from the start of the area, the buffer from bufferStart; done is
        // added to both, so the two move together.
        uint32_t chipUnit0 = data_->chipStart + done;
        if (unit_ == UnitBit) {
            for (uint32_t i = 0; i < n; ++i) {
                uint64_t chip = uint64_t(chipUnit0) + i;
                uint64_t bb = uint64_t(data_->bufferStart) + done + i;
                uint8_t b = 0;
                if (kind == FunRead) {
                    // The byte is fetched first because only one of its bits changes; the other
                    // seven must go back as they were.
                    if (!pages.Get(uint32_t(bb >> 3), b))
                        return BufferEnds(bb >> 3);
                    b = ChipBit(chip) ? (b | (1u << (bb & 7))) : (b & ~(1u << (bb & 7)));
                    if (!pages.Put(uint32_t(bb >> 3), b))
                        return BufferEnds(bb >> 3);
                    continue;
                }
                if (!pages.Get(uint32_t(bb >> 3), b))
                    return BufferEnds(bb >> 3);
                bool want = (b >> (bb & 7)) & 1;
                if (kind == FunProgram) {
                    // In And mode a cell at 0 stays 0 when 1 is wanted, and the comparison below
                    // reports it as a programming error.
                    SetChipBit(chip, andMode ? (ChipBit(chip) && want) : want);
                    dirty_ = true;
                }
                if (ChipBit(chip) != want) {
                    if (kind == FunVerify)
                        return Mismatch(uint32_t(chip), pages, false);
                    Fail(kStatusProgram, "Programming error at address 0x" + Hex(uint32_t(chip)) + ".", true);
                    return false;
                }
            }
            return true;
        }
        // Relative to the range, as BufferByte adds bufferStart itself, while the chip pointer
        // below already includes chipStart.
        uint64_t k0 = uint64_t(done) * ub_;
        uint64_t bytes = uint64_t(n) * ub_;
        uint8_t* chip = &image_[uint64_t(chipUnit0) * ub_];
        if (contiguous_ && kind == FunRead) {
            for (uint64_t k = 0; k < bytes;) {
                uint64_t addr = BufferByte(k0 + k);
                uint32_t got = 0;
                // Asks for all that is left, but gets no more than the rest of one page, so the
                // loop moves on by got. The limit also keeps the count within 32 bits.
                uint8_t* dst = pages.WriteSpan(uint32_t(addr), uint32_t(std::min<uint64_t>(bytes - k, kDrvPageSize)), got);
                if (!dst)
                    return BufferEnds(addr);
                std::memcpy(dst, chip + k, got);
                k += got;
            }
            return true;
        }
        if (contiguous_) {
            // The common case: the chip's bytes lie side by side in the buffer.
            for (uint64_t k = 0; k < bytes;) {
                uint64_t addr = BufferByte(k0 + k);
                uint32_t got = 0;
                const uint8_t* src = pages.Span(uint32_t(addr), uint32_t(std::min<uint64_t>(bytes - k, kDrvPageSize)), got);
                if (!src)
                    return BufferEnds(addr);
                // Programming changes the image first and then shares the comparison below with
                // verify. In And mode, chip 0xF0 with data 0x3C becomes 0x30, which differs and
                // fails: bits 2 and 3 would need an erase.
                if (kind == FunProgram) {
                    if (andMode)
                        for (uint32_t i = 0; i < got; ++i)
                            chip[k + i] &= src[i];
                    else
                        std::memcpy(chip + k, src, got);
                    dirty_ = true;
                }
                if (std::memcmp(chip + k, src, got) != 0) {
                    uint32_t i = 0;
                    // Needs no bound, since memcmp has just found a difference within got bytes.
                    while (chip[k + i] == src[i])
                        ++i;
                    // Turns the byte position into a unit address: byte 5 of 2-byte units belongs
                    // to the unit 2 after chipUnit0.
                    uint32_t unit = chipUnit0 + uint32_t((k + i) / ub_);
                    if (kind == FunVerify)
                        return Mismatch(unit, pages, false);
                    Fail(kStatusProgram, "Programming error at address 0x" + Hex(unit) + ".", true);
                    return false;
                }
                k += got;
            }
            return true;
        }
        // Split or reversed data goes byte by byte, since neighboring chip bytes are apart or in
        // another order in the buffer. A read puts only the mapped bytes, so those of the other
        // split parts keep their values.
        for (uint64_t k = 0; k < bytes; ++k) {
            uint64_t addr = BufferByte(k0 + k);
            if (kind == FunRead) {
                if (!pages.Put(uint32_t(addr), chip[k]))
                    return BufferEnds(addr);
                continue;
            }
            uint8_t b = 0;
            if (!pages.Get(uint32_t(addr), b))
                return BufferEnds(addr);
            if (kind == FunProgram) {
                chip[k] = andMode ? (chip[k] & b) : b;
                dirty_ = true;
            }
            // Reached by program and verify alike; after programming it can differ only in And
            // mode.
            if (chip[k] != b) {
                uint32_t unit = chipUnit0 + uint32_t(k / ub_);
                if (kind == FunVerify)
                    return Mismatch(unit, pages, false);
                Fail(kStatusProgram, "Programming error at address 0x" + Hex(unit) + ".", true);
                return false;
            }
        }
        return true;
    }

    FunItem* item_;
    Error* error_;
    FunDATA* data_;
    // Wraps the one request record, through which both this class and its BufferPages talk to the
    // program.
    Requests q_;
    DRIVER* driver_ = nullptr;
    AREA* area_ = nullptr;
    BuffUnit unit_ = UnitByte;
    // Bytes per unit, set from unit_ in Go; bit areas use the bit helpers instead.
    uint32_t ub_ = 1;
    // The whole area, not just the range worked on, because saving replaces the complete file.
    std::vector<uint8_t> image_;
    // Set once programming has stored something; without it Go leaves the chip's file alone.
    bool dirty_ = false;
    uint32_t factor_ = 1;
    uint32_t offset_ = 0;
    bool reverse_ = false;
    bool contiguous_ = false;
};

} // namespace

} // namespace zml

namespace ZML {

// Error and data may be null: a local Error then takes the result, and a default FunDATA stands
// for the settings. Both live until Go returns, which is as long as the Run uses them.
void FunItem__run(FunItem* item, Error* error, FunDATA* data, DrvRequest* request)
{
    Error scratch;
    FunDATA none;
    if (!error)
        error = &scratch;
    // Without a request there is no queue to log or show a dialog through, so the Error carries
    // the message flag itself, which Fail leaves at 0.
    if (!item || !request) {
        *error = Error{zml::kStatusUnknownDevice, 1, ActionNone};
        return;
    }
    zml::Run(item, error, data ? data : &none, request).Go();
}

} // namespace ZML
