// A small evaluator of compiled scripts for the compiler's tests: it runs a ProImage by the
// interpreter's rules for the instructions and operators the compiler emits, with printf as the
// only built-in, and collects what printf prints. It checks the code shape (stack balance,
// jumps, calls, scopes, list indices), not the interpreter itself.
#pragma once

#include "ccomp/ProImage.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ccomp_test {

// Executes byte code with two stacks per frame, one of operands and one of pending operators. Run
// sets up the global and static variables, then hands the initialisation code and main to Execute,
// which decodes instructions; evaluation goes to Apply, which reduces the top operator or passes a
// call on to Call. Operands point at variables inside the lists and frames, so those must not move
// while code runs. Values travel as raw 32 bits beside a type code and may carry stray upper bits
// until Norm narrows them.
class ListingEvaluator {
public:
    // Keeps only a reference, so the image must outlive the evaluator. An evaluator serves one
    // Run, since out_ and main's frame are still there afterwards.
    explicit ListingEvaluator(const ccomp::ProImage& image) : img_(image) {}

    // Runs the initialisation code and main; the printed text, or throws on a fault.
    std::string Run(size_t stepLimit = 5000000)
    {
        Fill(globals_, img_.globals);
        Fill(statics_, img_.statics);
        steps_ = stepLimit;
        // The initialisation code gets a bare frame without locals, dropped before main starts;
        // what it stored stays in globals_ and statics_.
        if (img_.initEntry != pro::kNoPosition) {
            frames_.push_back(std::make_unique<Frame>());
            Execute(img_.initEntry);
            frames_.clear();
        }
        if (img_.mainEntry != pro::kNoPosition) {
            int scope = -1;
            for (size_t i = 0; i < img_.scopes.size() && scope < 0; ++i)
                if (img_.scopes[i].start == img_.mainEntry)
                    scope = static_cast<int>(i);
            if (scope < 0)
                throw std::runtime_error("no scope starts at main");
            frames_.push_back(NewFrame(scope, {}, 0));
            frames_.back()->outermost = true;
            Execute(img_.mainEntry);
        }
        return out_;
    }

private:
    using Bytes = std::shared_ptr<std::vector<uint8_t>>;
    // Scalars (cls 1) live in value, arrays (cls 2) in data, which is shared so that an array
    // parameter can alias the caller's array.
    struct Var {
        std::string name;
        uint16_t cls = 1, type = 6, count = 1, storage = 0;
        uint32_t value = 0;
        Bytes data;
        int scope = -1;
    };
    struct Operand {
        // Kind 1 is a scalar, 2 an array or one of its elements, 3 a function, 4 a plain value,
        // and 6 a literal, for which type holds the index into initData instead of a type code.
        uint8_t kind = 4;
        uint16_t type = 6;
        uint32_t value = 0;
        Var* sym = nullptr;
        // 0xFFFF means that no element is chosen. It cannot clash with a real one: count is also
        // 16 bits wide and an index must be below it.
        uint16_t index = 0xFFFF;
    };
    struct Frame {
        std::vector<Var> locals;
        std::vector<Operand> ops;
        std::vector<uint8_t> oprs;
        uint16_t returnPc = 0;
        bool outermost = false;
    };

    static uint16_t Size(uint16_t t) { return pro::StorageSize(t); }
    static bool Signed(uint16_t t) { return t == 2 || t == 4 || t == 6 || t == 8; }
    // Cuts v to the width of t and extends it to 32 bits again, by sign or by zero: the byte 0xFF
    // reads as 255 for type 1 and as -1 for type 2.
    static uint32_t Norm(uint32_t v, uint16_t t)
    {
        switch (t) {
        case 1: return v & 0xFF;
        case 2: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v)));
        case 3: case 5: return v & 0xFFFF;
        case 4: case 6: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)));
        default: return v;
        }
    }
    static float F(uint32_t v) { float f; std::memcpy(&f, &v, 4); return f; }
    static uint32_t B(float f) { uint32_t v; std::memcpy(&v, &f, 4); return v; }
    // Types 9 to 11 are floats, carried as bit patterns. A float becomes an integer by way of 64
    // bits and is then narrowed: 70000.0 to type 6 gives 4464. An integer is first read by its own
    // type: 0xFFFF to type 8 is 65535 from type 5 but -1 from type 6.
    static uint32_t Convert(uint32_t v, uint16_t from, uint16_t to)
    {
        bool ff = from >= 9 && from <= 11, tf = to >= 9 && to <= 11;
        if (ff && tf) return v;
        if (tf) { v = Norm(v, from); return B(Signed(from) ? static_cast<float>(static_cast<int32_t>(v)) : static_cast<float>(v)); }
        if (ff) return Norm(static_cast<uint32_t>(static_cast<int64_t>(F(v))), to);
        return Norm(Norm(v, from), to);
    }
    // The order of the tests is the ranking: float, unsigned 32 bits, signed 32 bits, unsigned 16
    // bits. Two 8-bit operands, even unsigned ones, fall through to type 6.
    static uint16_t Common(uint16_t a, uint16_t b)
    {
        if (a == 9 || b == 9) return 9;
        if (a == 7 || b == 7) return 7;
        if (a == 8 || b == 8) return 8;
        if (a == 5 || b == 5 || a == 3 || b == 3) return 5;
        return 6;
    }

    void Fill(std::vector<Var>& vars, const std::vector<ccomp::ProSymbol>& recs)
    {
        vars.clear();
        for (const ccomp::ProSymbol& r : recs) {
            Var v;
            v.name = r.name;
            v.cls = r.cls;
            v.type = r.type;
            v.count = r.count;
            v.storage = r.storage;
            v.scope = r.scope;
            if (r.cls == 2)
                v.data = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(Size(r.type)) * r.count);
            vars.push_back(v);
        }
    }

    std::unique_ptr<Frame> NewFrame(int scope, const std::vector<Operand>& args, uint16_t ret)
    {
        auto f = std::make_unique<Frame>();
        const auto& syms = img_.scopes.at(scope).symbols;
        f->locals.reserve(syms.size());
        for (size_t i = 0; i < syms.size(); ++i) {
            Var v;
            v.name = syms[i].name;
            v.cls = syms[i].cls;
            v.type = syms[i].type;
            v.count = syms[i].count;
            // The scope's first symbols are the parameters, matched to the arguments by position;
            // symbols beyond the arguments start as zero.
            if (i < args.size()) {
                const Operand& a = args[i];
                if (v.cls == 2) {
                    // A literal is copied, so the callee cannot change initData, while a caller's
                    // array is shared and sees the callee's writes. Both bring their own count, so
                    // index checks use the real length and not the declared one.
                    if (a.kind == 6) {
                        const auto& d = img_.initData.at(a.type);
                        v.data = std::make_shared<std::vector<uint8_t>>(d.bytes);
                        v.count = d.count;
                    } else if (a.kind == 2 && a.sym) {
                        v.data = a.sym->data;
                        v.count = a.sym->count;
                    } else {
                        throw std::runtime_error("array argument expected");
                    }
                } else {
                    v.value = Convert(a.value, a.type, v.type);
                }
            } else if (v.cls == 2) {
                v.data = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(Size(v.type)) * v.count);
            }
            f->locals.push_back(v);
        }
        f->returnPc = ret;
        return f;
    }

    // Bytes lie low one first and are not sign-extended: an element of type 2 holding -1 comes
    // back as 0xFF and turns into -1 only when Norm or Convert reads it by its type.
    uint32_t Element(const Var& v, uint16_t index) const
    {
        if (index >= v.count)
            throw std::runtime_error("index out of range: " + v.name);
        uint32_t r = 0;
        for (uint16_t b = 0; b < Size(v.type); ++b)
            r |= static_cast<uint32_t>((*v.data)[index * Size(v.type) + b]) << (8 * b);
        return r;
    }
    void SetElement(Var& v, uint16_t index, uint32_t value)
    {
        if (index >= v.count)
            throw std::runtime_error("index out of range: " + v.name);
        for (uint16_t b = 0; b < Size(v.type); ++b)
            (*v.data)[index * Size(v.type) + b] = static_cast<uint8_t>(value >> (8 * b));
    }

    std::string Format(const std::vector<Operand>& args)
    {
        auto text = [&](const Operand& a) {
            // A text may fill its array without a closing zero, so its length is capped at the
            // array's size.
            std::vector<uint8_t> d = a.kind == 6 ? img_.initData.at(a.type).bytes : *a.sym->data;
            return std::string(reinterpret_cast<const char*>(d.data()), strnlen(reinterpret_cast<const char*>(d.data()), d.size()));
        };
        std::string fmt = text(args.at(0)), s;
        size_t next = 1;
        for (size_t i = 0; i < fmt.size(); ++i) {
            if (fmt[i] != '%') { s += fmt[i]; continue; }
            size_t j = i + 1;
            while (j < fmt.size() && std::strchr("-+ #0123456789.l", fmt[j])) ++j;
            std::string conversion = fmt.substr(i, j - i + 1);
            char conv = j < fmt.size() ? fmt[j] : '%';
            char buf[256];
            if (conv == '%') { s += '%'; i = j; continue; }
            const Operand& a = args.at(next++);
            std::string cconversion = conversion;
            // Values go to snprintf as 32-bit int or unsigned, so the script's l has to be
            // dropped: %ld becomes %d.
            cconversion.erase(std::remove(cconversion.begin(), cconversion.end(), 'l'), cconversion.end());
            if (conv == 's') snprintf(buf, sizeof buf, cconversion.c_str(), text(a).c_str());
            else if (conv == 'f' || conv == 'g' || conv == 'e') snprintf(buf, sizeof buf, cconversion.c_str(), static_cast<double>(F(a.value)));
            else if (conv == 'u' || conv == 'x' || conv == 'X') snprintf(buf, sizeof buf, cconversion.c_str(), static_cast<unsigned>(a.value));
            else snprintf(buf, sizeof buf, cconversion.c_str(), static_cast<int>(a.value));
            s += buf;
            i = j;
        }
        return s;
    }

    // The operand's own value changes along with the variable, so that an assignment can serve as
    // a value, as in a = b = 3.
    void Store(Operand& left, uint32_t value)
    {
        if (left.kind == 1 && left.sym) left.sym->value = value;
        else if (left.kind == 2 && left.sym && left.index != 0xFFFF) SetElement(*left.sym, left.index, value);
        else throw std::runtime_error("store into a value");
        left.value = value;
    }

    // Results are not narrowed here; whoever reads them applies the type. Integer division by zero
    // does not trap but gives back the left operand: 7 / 0 and 7 % 0 are both 7.
    uint32_t Arith(uint8_t op, uint16_t t, uint32_t l, uint32_t r)
    {
        bool fl = t == 9;
        int32_t sl = static_cast<int32_t>(Norm(l, t)), sr = static_cast<int32_t>(Norm(r, t));
        switch (op) {
        case 16: return fl ? B(F(l) * F(r)) : l * r;
        case 17: if (fl) return F(l) == 0 ? l : B(F(l) / F(r)); if (Norm(r, t) == 0) return l;
                 return Signed(t) ? static_cast<uint32_t>(sl / sr) : Norm(l, t) / Norm(r, t);
        case 18: if (Norm(r, t) == 0) return l; return Signed(t) ? static_cast<uint32_t>(sl % sr) : Norm(l, t) % Norm(r, t);
        case 19: return fl ? B(F(l) + F(r)) : l + r;
        case 20: return fl ? B(F(l) - F(r)) : l - r;
        case 21: return l << (r & 31);
        // Zero bits come in whatever the type. In type 8, -8 >> 1 is 0x7FFFFFFC, or 2147483644; in
        // type 6 the same bits narrow to -4.
        case 22: return l >> (r & 31);
        case 29: return l & r;
        case 30: return l ^ r;
        case 31: return l | r;
        }
        bool c = false;
        if (fl) { float a = F(l), b = F(r); c = op == 23 ? a < b : op == 24 ? a <= b : op == 25 ? a > b : op == 26 ? a >= b : op == 27 ? a == b : a != b; }
        else if (Signed(t)) { c = op == 23 ? sl < sr : op == 24 ? sl <= sr : op == 25 ? sl > sr : op == 26 ? sl >= sr : op == 27 ? sl == sr : sl != sr; }
        else { uint32_t a = Norm(l, t), b = Norm(r, t); c = op == 23 ? a < b : op == 24 ? a <= b : op == 25 ? a > b : op == 26 ? a >= b : op == 27 ? a == b : a != b; }
        return c;
    }

    // False when the call made a frame (the operator stays until RETURN).
    bool Apply(uint16_t& pc)
    {
        Frame& f = *frames_.back();
        uint8_t op = f.oprs.back();
        // The mode prepares the operands: 1 narrows the right one by its type, 2 brings both to
        // their common type, 3 converts the right one to the left one's type, and 0 leaves them
        // alone.
        static const uint8_t modes[46] = {0,0,1,0,0,0,1,1,1,1,1,1,1,1,0,0,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,3,3,3,3,3,3,3,3,3,3,3,0};
        static const bool unary[46] = {1,1,0,1,1,1,1,1,1,1,1,1,1,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1};
        if (op == 1) { Call(pc); return false; }
        Operand& r = f.ops.back();
        Operand* l = unary[op] ? nullptr : &f.ops[f.ops.size() - 2];
        if (modes[op] == 1) r.value = Norm(r.value, r.type);
        if (modes[op] == 2) { uint16_t t = Common(l->type, r.type); l->value = Convert(l->value, l->type, t); r.value = Convert(r.value, r.type, t); l->type = r.type = t; }
        // A literal is left out because its type field is an index, which a conversion would
        // overwrite.
        if (modes[op] == 3 && r.kind != 6) { r.value = Convert(r.value, r.type, l->type); r.type = l->type; }
        switch (op) {
        case 2: l->index = static_cast<uint16_t>(r.value); l->value = Element(*l->sym, l->index); break;
        case 6: r.value = Norm(r.value, r.type) == 0 ? 1 : 0; break;
        case 7: r.value = ~r.value; break;
        case 8: if (r.type == 9) r.value = B(-F(r.value)); else { r.value = 0u - r.value; if (r.type == 1) r.type = 2; if (r.type == 3 || r.type == 5) r.type = 6; if (r.type == 7) r.type = 8; } break;
        case 9: break;
        case 10: case 11: case 12: case 13: {
            uint32_t old = r.value;
            uint32_t nv = r.type == 9 ? B(F(old) + (op == 10 || op == 12 ? 1.0f : -1.0f)) : old + (op == 10 || op == 12 ? 1u : 0xFFFFFFFFu);
            Store(r, nv);
            // The postfix forms yield the value from before the step, while the variable already
            // holds the new one.
            if (op >= 12) r.value = old;
            break;
        }
        // The left operand only lends its type to the cast.
        case 14: { uint32_t v = Convert(r.value, r.type, l->type); uint16_t t = l->type; *l = r; l->type = t; l->value = v; break; }
        case 15: r.value = r.kind == 2 ? static_cast<uint32_t>(r.sym->count) * Size(r.type) : Size(r.type); r.type = 6; r.kind = 4; break;
        case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44: {
            if (op != 34) {
                static const uint8_t base[] = {16, 17, 18, 19, 20, 21, 22, 29, 30, 31};
                // Operator 36, for example, takes base[1], which is 17, division. The narrowing
                // makes 0 - 1 in type 1 store 255.
                r.value = Norm(Arith(base[op - 35], l->type, l->value, r.value), l->type);
            }
            if (l->kind == 2 && r.kind == 6) {
                const auto& d = img_.initData.at(r.type);
                if (d.bytes.size() > l->sym->data->size()) throw std::runtime_error("literal longer than array");
                std::copy(d.bytes.begin(), d.bytes.end(), l->sym->data->begin());
            } else {
                Store(*l, r.value);
            }
            break;
        }
        default:
            if (op >= 16 && op <= 33 && op != 32 && op != 33) { l->value = Arith(op, l->type, l->value, r.value); break; }
            throw std::runtime_error("operator " + std::to_string(op));
        }
        if (!unary[op]) f.ops.pop_back();
        f.oprs.pop_back();
        return true;
    }

    void Call(uint16_t& pc)
    {
        Frame& f = *frames_.back();
        // The stack holds the function, its arguments in order and their count on top. The
        // function's operand stays behind as the slot for the result.
        uint32_t argc = f.ops.back().value;
        f.ops.pop_back();
        std::vector<Operand> args(f.ops.end() - argc, f.ops.end());
        f.ops.resize(f.ops.size() - argc);
        Operand& fn = f.ops.back();
        if (fn.kind != 3 || !fn.sym) throw std::runtime_error("call of a non-function");
        if (fn.sym->storage == pro::ST_EXTERNAL) {
            if (fn.sym->name != "printf") throw std::runtime_error("built-in " + fn.sym->name);
            out_ += Format(args);
            f.oprs.pop_back();
            return;
        }
        frames_.push_back(NewFrame(fn.sym->scope, args, static_cast<uint16_t>(pc + 1)));
        // Execute adds 1 after the evaluate instruction, so pc aims one before the start: 119 for
        // a scope at 120. For a scope at 0 it wraps to 65535 and the addition brings it back to 0.
        pc = static_cast<uint16_t>(img_.scopes.at(fn.sym->scope).start - 1);
    }

    void Execute(uint16_t pc)
    {
        const auto& c = img_.code;
        auto w = [&](size_t at) { return static_cast<uint16_t>(c.at(at) | (c.at(at + 1) << 8)); };
        for (;;) {
            // One budget covers the initialisation code and main together, so an endless loop in
            // compiled code ends in an exception. With a limit of 3 the fourth instruction throws.
            if (steps_-- == 0) throw std::runtime_error("step limit");
            Frame& f = *frames_.back();
            switch (c.at(pc)) {
            case 0x00: {
                Operand o;
                uint8_t kind = c.at(pc + 1);
                if (kind == 1) {
                    uint8_t sel = c.at(pc + 2);
                    uint16_t idx = w(pc + 5);
                    // Any selector other than 3, 4 or 5 lands on shells_, which stays empty, and
                    // so throws just below.
                    std::vector<Var>& list = sel == 3 ? statics_ : sel == 4 ? globals_ : sel == 5 ? f.locals : shells_;
                    if (idx >= list.size()) throw std::runtime_error("symbol index");
                    Var& v = list[idx];
                    o.kind = static_cast<uint8_t>(v.cls);
                    o.type = v.type;
                    o.sym = &v;
                    o.value = v.cls == 1 ? v.value : 0;
                } else if (kind == 4) {
                    o.type = c.at(pc + 2);
                    // The low word comes first: 0x1170 followed by 0x0001 makes 0x00011170, which
                    // is 70000.
                    o.value = w(pc + 3) | (static_cast<uint32_t>(w(pc + 5)) << 16);
                } else {
                    o.kind = 6;
                    o.type = w(pc + 2);
                }
                f.ops.push_back(o);
                pc += 7;
                break;
            }
            case 0x01: f.oprs.push_back(c.at(pc + 1)); pc += 2; break;
            case 0x02: if (Apply(pc)) ++pc; else ++pc; break;
            case 0x03: f.ops.clear(); f.oprs.clear(); ++pc; break;
            case 0x04: {
                if (f.outermost || frames_.size() == 1) return;
                std::unique_ptr<Frame> done = std::move(frames_.back());
                frames_.pop_back();
                Frame& caller = *frames_.back();
                // The result replaces the function's operand. Its sym is cleared because it may
                // point at a local of the frame that is about to be destroyed.
                if (!done->ops.empty() && !caller.ops.empty()) { caller.ops.back() = done->ops.back(); caller.ops.back().sym = nullptr; }
                caller.oprs.pop_back();
                pc = done->returnPc;
                break;
            }
            case 0x05: pc = w(pc + 1); break;
            case 0x06: pc = w(pc + 1); if (pc == 0xFFFF) return; break;
            case 0x07: case 0x08: {
                // The tested operand stays on the stack on both paths; instruction 0x09 is what
                // removes one.
                bool t = Norm(f.ops.at(f.ops.size() - 1).value, f.ops.back().type) != 0;
                if (t == (c.at(pc) == 0x07)) { pc = w(pc + 1); if (pc == 0xFFFF) return; } else pc += 3;
                break;
            }
            case 0x09: f.ops.pop_back(); ++pc; break;
            case 0x0A: f.ops.push_back(f.ops.back()); ++pc; break;
            case 0x0B: ++pc; break;
            case 0x0C: {
                Operand sel = f.ops.back();
                f.ops.pop_back();
                // The table takes n bytes in entries of 9: target, 32-bit value, type and default
                // flag. Three entries make n 27, and without a match or default the code goes on
                // at pc + 30.
                uint16_t n = w(pc + 1), target = static_cast<uint16_t>(pc + 3 + n);
                int def = -1;
                bool hit = false;
                for (size_t e = pc + 3; e < static_cast<size_t>(pc + 3 + n) && !hit; e += 9) {
                    // The default is only noted, so a matching case after it still wins.
                    if (c.at(e + 8)) { def = w(e); continue; }
                    uint16_t t = Common(sel.type, w(e + 6));
                    uint32_t v = w(e + 2) | (static_cast<uint32_t>(w(e + 4)) << 16);
                    // Both sides are compared in their common type: an unsigned 8-bit 255 does not
                    // match case -1 of type 6, but a signed 8-bit -1 does.
                    if (Convert(sel.value, sel.type, t) == Convert(v, w(e + 6), t)) { target = w(e); hit = true; }
                }
                pc = hit ? target : def >= 0 ? static_cast<uint16_t>(def) : target;
                break;
            }
            default: throw std::runtime_error("opcode");
            }
        }
    }

    const ccomp::ProImage& img_;
    std::vector<Var> globals_, statics_, shells_;
    // Frames are held by pointer, so a call that grows this list does not move the frames that
    // references and operands point into.
    std::vector<std::unique_ptr<Frame>> frames_;
    std::string out_;
    size_t steps_ = 0;
};

} // namespace ccomp_test
