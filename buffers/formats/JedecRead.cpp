// How a JEDEC file is read into a sub-level.
#include "buffers/formats/ByteSource.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/FuseBits.h"
#include "buffers/formats/FuseRun.h"
#include "buffers/formats/Jedec.h"
#include "buffers/formats/TextRecords.h"

#include <map>
#include <vector>

namespace {

constexpr unsigned kMsgInvalidFormat = 5151; // "Invalid file format"
constexpr unsigned kMsgNoFileCrc = 5338;     // "Warning: JEDEC file has no file CRC"
constexpr unsigned kMsgInvalidCrc = 5339;    // "Warning: JEDEC file has invalid CRC"
constexpr unsigned kMsgNoFuses = 6940;       // "The JEDEC file names no fuses (no L or F field): nothing was loaded"
constexpr uint8_t kCtrlZ = 0x1A;

bool IsBlank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Thrown where the load is given up; the message has been shown.
struct Abandon {};

// The characters of the transmission, each added to its sum as it is read.
class JedecInput {
public:
    JedecInput(int fd, FormatReport& report) : src_(fd), report_(report) {}

    // The next character; the file ending or failing inside the transmission gives up the load.
    uint8_t Get()
    {
        uint8_t c = 0;
        if (!src_.Get(c))
            Fail(kMsgReadError);
        sum_ = static_cast<uint16_t>(sum_ + c);
        last_ = c;
        return c;
    }
    // Gives the last character back, out of the sum too.
    void Unget()
    {
        src_.Unget();
        sum_ = static_cast<uint16_t>(sum_ - last_);
    }
    // The next character outside the sum; false at the end of the file.
    bool GetRaw(uint8_t& c) { return src_.Get(c); }

    // The first non-blank character after the next "*".
    uint8_t NextField()
    {
        while (Get() != '*') {
        }
        uint8_t c;
        while (IsBlank(c = Get())) {
        }
        return c;
    }
    // The fuse characters of an L field, handed on as each(packed, n) with n states packed from
    // bit 0, up to the "*", which is left for the next Get: '0' is 0 and any other character that
    // is not a blank 1. Runs of '0' and '1' go in bulk.
    template <typename Each>
    void Fuses(Each each)
    {
        for (;;) {
            size_t available = 0;
            const uint8_t* text = src_.Peek(64, available);
            if (available == 0)
                Fail(kMsgReadError);
            uint64_t sum = 0;
            size_t used = 0;
            bool star = false;
            while (used < available) {
                if (const size_t n = FuseDigitRun(text + used, available - used, packed_, sum); n > 0) {
                    each(static_cast<const uint8_t*>(packed_), n);
                    used += n;
                    continue;
                }
                const uint8_t c = text[used];
                if (c == '*') {
                    star = true;
                    break;
                }
                sum += c;
                ++used;
                if (!IsBlank(c)) {
                    const uint8_t one = 1;
                    each(&one, 1);
                }
            }
            src_.Skip(used);
            sum_ = static_cast<uint16_t>(sum_ + sum);
            if (star)
                return;
        }
    }
    // A run of at most 47 hexadecimal-digit characters in base 10 or 16; an empty run is 0. The
    // character after the run is put back.
    uint32_t Number(int base)
    {
        uint64_t value = 0;
        size_t digits = 0;
        for (;;) {
            const uint8_t c = Get();
            const int digit = kHexDigitValue[c];
            if (digit < 0) {
                Unget();
                return static_cast<uint32_t>(value);
            }
            // A digit outside the base, a run longer than a number field holds, or a value
            // past 32 bits does not convert.
            if (digit >= base || ++digits > kJedecMaxDigits || (value = value * base + digit) > UINT32_MAX)
                Fail(kMsgInvalidFormat);
        }
    }
    [[noreturn]] void Fail(unsigned id)
    {
        report_.SetOffset(src_.Tell());
        report_.Fail(id);
        throw Abandon{};
    }

    void StartSum() { sum_ = kJedecStx; }
    uint16_t Sum() const { return sum_; }

private:
    ByteSource src_;
    FormatReport& report_;
    uint16_t sum_ = 0;
    uint8_t last_ = 0;
    uint8_t packed_[ByteSource::kBufferBytes / 8 + 8]; // the states of one bulk run of characters
};

// The fuse checksum of the map as it stands: the default state for QF fuses, and every fuse that
// an L field set since the last F in the state of the last field that set it. Fuses past the
// sub-level count as well. The states are kept packed, each field starting at the bit place of
// its first fuse's number, so that a byte of them adds to the checksum as the byte it is.
class FuseMap {
public:
    void Clear()
    {
        fields_.clear();
        bits_.clear();
        used_ = 0;
    }
    void Begin(uint64_t first)
    {
        used_ = (used_ + 7) / 8 * 8 + first % 8;
        fields_.push_back({first, used_, 0});
    }
    // count states packed from bit 0 of packed.
    void Add(const uint8_t* packed, uint64_t count)
    {
        const auto bytes = static_cast<size_t>((used_ + count + 7) / 8);
        if (bits_.size() < bytes)
            bits_.resize(std::max(bits_.size() * 2, bytes));
        CopyBits(bits_.data(), used_, packed, 0, count);
        used_ += count;
        fields_.back().count += count;
    }

    uint16_t Checksum(uint32_t qf, uint8_t defaultState) const
    {
        uint64_t sum = JedecDefaultChecksum(qf, defaultState != 0);
        // Later fields win: walk them from the last, each adding only what no later one covered.
        std::map<uint64_t, uint64_t> covered; // start -> end (exclusive), disjoint
        for (auto field = fields_.rbegin(); field != fields_.rend(); ++field) {
            uint64_t from = field->start;
            const uint64_t to = field->start + field->count;
            auto next = covered.upper_bound(from);
            if (next != covered.begin() && std::prev(next)->second > from)
                from = std::prev(next)->second;
            while (from < to) {
                const uint64_t until = next == covered.end() ? to : std::min(to, next->first);
                if (from < until) {
                    // Plus the fuse's weight for a 1 over a default 0, minus it for a 0 over a 1.
                    sum += BitWeights(bits_.data(), field->offset + (from - field->start), until - from);
                    if (defaultState)
                        sum -= FuseWeightOfAll(from, until - from);
                }
                if (next == covered.end())
                    break;
                from = std::max(from, next->second);
                ++next;
            }
            Cover(covered, field->start, to);
        }
        return static_cast<uint16_t>(sum);
    }

private:
    struct Field {
        uint64_t start;
        uint64_t offset; // bit of bits_ that holds the first fuse
        uint64_t count;
    };

    static void Cover(std::map<uint64_t, uint64_t>& covered, uint64_t start, uint64_t end)
    {
        if (start >= end)
            return;
        auto it = covered.upper_bound(start);
        if (it != covered.begin() && std::prev(it)->second >= start) {
            --it;
            start = it->first;
        }
        while (it != covered.end() && it->first <= end) {
            end = std::max(end, it->second);
            it = covered.erase(it);
        }
        covered[start] = end;
    }

    std::vector<Field> fields_;
    std::vector<uint8_t> bits_;
    uint64_t used_ = 0;
};

} // namespace

uint32_t JedecFuseCount(const StoreDescription& description)
{
    return description.chipEnd >= description.chipStart ? description.chipEnd - description.chipStart + 1 : 0;
}

uint16_t JedecDefaultChecksum(uint32_t qf, bool ones)
{
    if (!ones)
        return 0;
    return static_cast<uint16_t>((qf / 8) * 255u + (1u << (qf % 8)) - 1);
}

FormatOutcome ReadJedecFile(int fd, FormatStore& store, FormatReport& report)
{
    JedecInput in(fd, report);
    // Before STX the file is not a transmission at all: the load goes on without it.
    for (uint8_t c = 0; c != kJedecStx;) {
        if (!in.GetRaw(c)) {
            report.Fail(kMsgReadError);
            report.Fail(kMsgInvalidFormat);
            return FormatOutcome::Failed;
        }
    }
    in.StartSum();
    try {
        uint8_t defaultState = 0;
        uint32_t qf = 0;
        bool qfGiven = false;
        bool fusesNamed = false; // an L or F field
        FuseMap map;
        for (;;) {
            const uint8_t id = in.NextField();
            if (id == kJedecEtx)
                break;
            switch (id) {
            case 'L': { // L number, blanks, fuse characters up to "*"
                FuseRun run(store, in.Number(10));
                map.Begin(run.Next());
                try {
                    in.Fuses([&](const uint8_t* packed, uint64_t n) {
                        map.Add(packed, n);
                        run.Add(packed, n);
                    });
                } catch (const Abandon&) {
                    run.StoreWholeRuns();
                    throw;
                }
                run.Flush();
                fusesNamed = true;
                break;
            }
            case 'Q': // QF number of fuses; QP, QV and the like are skipped
                if (in.Get() == 'F') {
                    qf = in.Number(10);
                    qfGiven = true;
                } else
                    in.Unget();
                break;
            case 'F': { // default state, filling the sub-level
                const uint8_t c = in.Get();
                defaultState = c != '0';
                if (c == '*')
                    in.Unget();
                store.Fill(defaultState);
                map.Clear();
                fusesNamed = true;
                break;
            }
            case 'G': { // security fuse
                const uint8_t c = in.Get();
                store.SetSecurityFuse(c != '0');
                if (c == '*')
                    in.Unget();
                break;
            }
            case 'C': { // fuse checksum
                // Without QF the default state covers the device's fuses, as the writer counts them.
                const uint32_t fuses = qfGiven ? qf : JedecFuseCount(store.Describe());
                if (in.Number(16) != map.Checksum(fuses, defaultState)) {
                    report.Fail(kMsgInvalidCrc);
                    return FormatOutcome::Done;
                }
                break;
            }
            default: // the design note and fields this system does not use
                break;
            }
        }
        // A load that stored nothing must not look like one that did.
        if (!fusesNamed)
            report.Warn(kMsgNoFuses);
        // The transmission checksum: four hexadecimal characters after ETX, outside the sum.
        // Editors leave a line end, a blank or Ctrl-Z after ETX where no checksum was written.
        uint8_t digits[4];
        if (!in.GetRaw(digits[0]) || IsBlank(digits[0]) || digits[0] == kCtrlZ) {
            report.Fail(kMsgNoFileCrc);
            return FormatOutcome::Done;
        }
        for (int i = 1; i < 4; ++i)
            if (!in.GetRaw(digits[i]))
                in.Fail(kMsgReadError);
        // The number is the run of hexadecimal digits the four characters start with.
        uint32_t value = 0;
        for (const uint8_t c : digits) {
            const int digit = kHexDigitValue[c];
            if (digit < 0)
                break;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        if (value != in.Sum())
            report.Fail(kMsgInvalidCrc);
        return FormatOutcome::Done;
    } catch (const Abandon&) {
        return FormatOutcome::Abandoned;
    }
}
