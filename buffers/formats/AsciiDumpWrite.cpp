// How a unit range of an address space is written as an ASCII dump.
#include "buffers/formats/AsciiDump.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/TextRecords.h"

#include "common/Format.h"

#include <algorithm>
#include <vector>

namespace {

// Where the character column starts, counted from the end of the address text, by unit size.
size_t CharacterColumn(unsigned unitSize)
{
    // Each column leaves at least one blank after a full row of units: sixteen bytes take 16 * 3 =
    // 48 characters, so 49 follows, and four double words take 4 * 9 = 36, so 37 follows.
    return unitSize == 2 ? 81 : unitSize == 4 ? 37 : 49;
}

} // namespace

std::string AsciiDumpRow(char spaceLetter, bool wideAddresses, uint32_t first, const uint8_t* units,
                         uint32_t count, unsigned unitSize)
{
    if (count == 0)
        return {};
    std::string line(kDumpLineWidth, ' ');
    std::string text = std::string(1, spaceLetter) + ":" +
                       (wideAddresses ? Format("%08lX", static_cast<unsigned long>(first)) : Format("%04X", first));
    const size_t chars = text.size() + CharacterColumn(unitSize);
    size_t charAt = chars;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* unit = units + static_cast<size_t>(i) * unitSize;
        uint32_t value = 0;
        // Units lie in memory low byte first, so the walk runs from the last byte down: 34 12
        // becomes 1234.
        for (unsigned b = unitSize; b-- > 0;)
            value = value << 8 | unit[b];
        text += unitSize == 2 ? Format(" %04X", value)
              : unitSize == 4 ? Format(" %08lX", static_cast<unsigned long>(value))
                              : Format(" %02X", value);
        for (unsigned b = unitSize; b-- > 0;)
            if (charAt < kDumpLineWidth)
                line[charAt++] = static_cast<char>(unit[b] < 0x20 ? '.' : unit[b]);
    }
    // Only the front of the line is overwritten, because the loop has already placed the
    // characters further right.
    line.replace(0, text.size(), text);
    // A short row keeps its characters in the usual column: three bytes after a six-character
    // address stand at 55 to 57, and the line is cut at 58.
    line.resize(std::max(charAt, text.size()));
    return line + "\r\n";
}

bool WriteAsciiDump(const std::string& path, FormatStore& store, char spaceLetter, const std::string& header,
                    uint32_t first, uint32_t last, FormatReport& report)
{
    RecordSink sink(path, report);
    if (!sink.IsOpen())
        return false;
    sink.Put(header);
    const unsigned unitSize = store.UnitSize();
    const uint32_t rowUnits = 16 / unitSize;
    // The store's last address decides, not the range written, so the address width stays the same
    // through the whole file.
    const bool wide = store.LastAddress() >= 0x10000;
    std::vector<uint8_t> block(static_cast<size_t>(kDumpBlockUnits) * unitSize);
    // The count needs 64 bits, since 0 to FFFFFFFF is 2^32 units. A reversed range counts as 0 and
    // leaves just the header.
    const uint64_t total = last >= first ? static_cast<uint64_t>(last) - first + 1 : 0;
    for (uint64_t done = 0; done < total && !sink.Failed();) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(total - done, kDumpBlockUnits));
        const auto at = static_cast<uint32_t>(first + done);
        store.ReadUnits(block.data(), at, n);
        // 256 is a multiple of 16, 8 and 4, so a short row can only close the final block: 300
        // bytes end in a row of 12.
        for (uint32_t row = 0; row < n; row += rowUnits)
            sink.Put(AsciiDumpRow(spaceLetter, wide, at + row, block.data() + static_cast<size_t>(row) * unitSize,
                                  std::min(rowUnits, n - row), unitSize));
        done += n;
    }
    return sink.Finish();
}
