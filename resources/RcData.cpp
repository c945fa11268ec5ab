// Builds the raw data resources from their source once, in the record layout the loaders read.
#include "resources/RcData.h"

#include <cstring>
#include <map>

namespace {

struct RcItem {
    enum Kind { Text, Table, Row, End } kind;
    uint32_t id; // resource id, or a row's code
    const char* text;
};

constexpr RcItem kItems[] = {
#define RC_TEXT(id, text) {RcItem::Text, id, text},
#define RC_TABLE(id) {RcItem::Table, id, nullptr},
#define RC_ROW(code, text) {RcItem::Row, code, text},
#define RC_END() {RcItem::End, 0, nullptr},
#include "resources/RcData.inc"
#undef RC_TEXT
#undef RC_TABLE
#undef RC_ROW
#undef RC_END
};

void PutU16(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void PutText(std::vector<unsigned char>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

const std::map<uint32_t, std::vector<unsigned char>>& Resources()
{
    static const auto built = [] {
        std::map<uint32_t, std::vector<unsigned char>> res;
        std::vector<unsigned char>* table = nullptr;
        for (const RcItem& item : kItems) {
            switch (item.kind) {
            case RcItem::Text: // a long text: its characters and the zero
                PutText(res[item.id], item.text);
                break;
            case RcItem::Table: // a numbered-text table opens
                table = &res[item.id];
                break;
            case RcItem::Row: // one record: u16 code, zero-terminated text
                if (table) {
                    PutU16(*table, item.id);
                    PutText(*table, item.text);
                }
                break;
            case RcItem::End: // the end record: FF FF FF FF
                if (table) {
                    PutU16(*table, 0xFFFF);
                    PutU16(*table, 0xFFFF);
                }
                table = nullptr;
                break;
            }
        }
        return res;
    }();
    return built;
}

} // namespace

std::optional<std::span<const unsigned char>> FindProgramRcData(uint32_t id)
{
    const auto& res = Resources();
    auto it = res.find(id);
    if (it == res.end())
        return std::nullopt;
    return std::span<const unsigned char>(it->second);
}

std::vector<uint32_t> ProgramRcDataIds()
{
    std::vector<uint32_t> ids;
    for (const RcItem& item : kItems)
        if (item.kind == RcItem::Text || item.kind == RcItem::Table)
            ids.push_back(item.id);
    return ids;
}
