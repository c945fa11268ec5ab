// Checks the interpreter's step contract on compiled code: every line-table entry sits on a MARK
// and every MARK has one; the instruction before a MARK ends a step; no plain JUMP lands on a MARK;
// every jump lands on an instruction; the init code ends with JUMP_END FFFF.
#pragma once

#include "ccomp/ProImage.h"

#include <set>
#include <string>

namespace ccomp_test {

inline std::string CheckStepContract(const ccomp::ProImage& img)
{
    const auto& c = img.code;
    std::set<size_t> starts, marks;
    std::vector<std::pair<size_t, size_t>> jumps; // (instruction, target)
    size_t prev = SIZE_MAX;
    for (size_t pc = 0; pc < c.size();) {
        uint8_t op = c[pc];
        size_t len = 1;
        bool ends = false;
        switch (op) {
#define OPCODE(name, code, length, endsStep) \
    case code:                               \
        len = length;                        \
        ends = endsStep;                     \
        break;
#include "script/pcode/Opcodes.inc"
        default:
            return "unknown opcode at " + std::to_string(pc);
        }
        if (op == 0x0C)
            len += static_cast<size_t>(c[pc + 1] | (c[pc + 2] << 8));
        if (op == 0x0B) {
            marks.insert(pc);
            if (prev != SIZE_MAX) {
                uint8_t p = c[prev];
                bool prevEnds = p != 0x03 && p != 0x05 && p != 0x09 && p != 0x0A;
                if (!prevEnds)
                    return "instruction before the MARK at " + std::to_string(pc) + " does not end a step";
            }
        }
        if (op >= 0x05 && op <= 0x08)
            jumps.push_back({pc, static_cast<size_t>(c[pc + 1] | (c[pc + 2] << 8))});
        if (op == 0x0C)
            for (size_t e = pc + 3; e < pc + len; e += 9)
                jumps.push_back({pc, static_cast<size_t>(c[e] | (c[e + 1] << 8))});
        (void)ends;
        starts.insert(pc);
        prev = pc;
        pc += len;
    }
    for (auto [at, target] : jumps) {
        if (target == 0xFFFF)
            continue;
        if (!starts.count(target))
            return "jump at " + std::to_string(at) + " lands inside an instruction";
        if (c[at] == 0x05 && marks.count(target))
            return "plain JUMP at " + std::to_string(at) + " lands on a statement start";
    }
    std::set<size_t> lines;
    size_t last = 0;
    for (const ccomp::ProLine& l : img.lines) {
        if (!marks.count(l.position))
            return "line entry at " + std::to_string(l.position) + " is no MARK";
        if (l.position < last)
            return "line table out of order";
        last = l.position;
        lines.insert(l.position);
    }
    if (lines != marks)
        return "a MARK without a line entry";
    if (img.initEntry != 0xFFFF && (c.size() < 3 || c[c.size() - 3] != 0x06 || c[c.size() - 2] != 0xFF || c[c.size() - 1] != 0xFF))
        return "init code does not end with JUMP_END FFFF";
    return {};
}

} // namespace ccomp_test
