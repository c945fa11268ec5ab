// The differential programs that the compiler and the interpreter run against the C compiler: the
// preludes that make one body both a script and a C program, the hand-written bodies, the
// generated expression body, and a runner for the C compiler and the programs it builds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace difftest {

// Types and printing of the common subset: i16, u16, i32, u32, i8, u8, f32; P prints an integer,
// PF a float.
inline const char kScriptPrelude[] =
    "typedef int i16; typedef unsigned int u16; typedef long i32; typedef unsigned long u32;\n"
    "typedef char i8; typedef unsigned char u8; typedef float f32;\n"
    "#define P(x) printf(\"%ld\\n\", (i32)(x))\n#define PF(x) printf(\"%.3f\\n\", (f32)(x))\n";
inline const char kCPrelude[] =
    "#include <stdio.h>\n#include <stdint.h>\n"
    "typedef int16_t i16; typedef uint16_t u16; typedef int32_t i32; typedef uint32_t u32;\n"
    "typedef int8_t i8; typedef uint8_t u8; typedef float f32;\n"
    "#define P(x) printf(\"%ld\\n\", (long)(i32)(x))\n#define PF(x) printf(\"%.3f\\n\", (double)(f32)(x))\n";

// Runs argv (no shell; a name without a slash is searched on PATH) and gives its standard output,
// with its standard error too when withStderr; status is its exit code, -1 when it did not exit.
inline std::string RunCaptured(const std::vector<std::string>& args, bool withStderr, int& status)
{
    std::string out;
    status = -1;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return out;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        if (withStderr)
            dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Runs argv and gives its standard output; ok when it exited with 0.
inline std::string RunProgram(const std::vector<std::string>& args, bool& ok)
{
    int status = -1;
    std::string out = RunCaptured(args, false, status);
    ok = status == 0;
    return out;
}

// Compiles the C source file src with the C compiler into exe and gives what exe prints;
// "C compile failed" with ok false when it does not compile.
inline std::string BuildAndRunC(const std::string& src, const std::string& exe, bool& ok)
{
    RunProgram({"gcc", "-w", "-O0", "-fwrapv", "-o", exe, src}, ok);
    if (!ok)
        return "C compile failed";
    return RunProgram({exe}, ok);
}

inline const char* const kPrograms[] = {
    // recursion, calls, returns cast to the result type
    "i16 fact(i16 n) { if (n <= 1) return 1; return n * fact(n - 1); }\n"
    "i32 fib(i32 n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\n"
    "i16 narrow(i32 v) { return v; }\n"
    "i16 counter() { static i16 n = 5; n++; return n; }\n"
    "i32 seeded = 1000L * 70;\n"
    "i16 twice(i16 v) { i16 r = v; { i16 v = 3; r += v; } return r * 2; }\n"
    "int main() { P(fact(7)); P(fib(15)); P(narrow(70000)); P(narrow(-3));\n"
    "  P(counter()); P(counter()); P(counter()); P(seeded); P(twice(4)); return 0; }\n",
    // loops, break, continue, goto, switch with fall-through
    "int main() { i16 i, s = 0;\n"
    "  for (i = 0; i < 20; i++) { if (i % 3 == 0) continue; if (i > 15) break; s += i; }\n P(s);\n"
    "  i = 0; do { s -= i; i += 2; } while (i < 10 && s > 0);\n P(s); P(i);\n"
    "  while (1) { if (++i >= 15) break; }\n P(i);\n"
    "  i = 0; again: i++; if (i < 5) goto again;\n P(i);\n"
    "  for (i16 k = 0, m = 10; k < 4; k++) { i16 t = k * m; s += t; } P(s);\n"
    "  for (i = 0; i < 6; i++) switch (i) { case 0: s = 1; case 1: s += 10; break; case 4: s = 400; break;\n"
    "    default: s = -i; } P(s);\n"
    "  return 0; }\n",
    // arrays by reference, brace and string initialisers, whole-array assignment
    "i16 sum(i16 a[], i16 n) { i16 i, s = 0; for (i = 0; i < n; i++) s += a[i]; return s; }\n"
    "void fill(i16 a[], i16 n, i16 v) { i16 i; for (i = 0; i < n; i++) a[i] = v + i; }\n"
    "i16 g[5] = {3, -4, 5, 6, 7};\nchar text[8] = \"abc\";\n"
    "int main() { i16 loc[4] = {1, 2, 3, 4}; i16 i; char t[6];\n"
    "  P(sum(g, 5)); P(sum(loc, 4)); fill(loc, 4, 10); P(sum(loc, 4)); P(loc[3]);\n"
    "  P(text[0]); P(text[3]); P(sizeof(loc)); P(sizeof(text));\n"
    "  printf(\"%s\\n\", text); t[0] = 'x'; t[1] = 0; printf(\"%s\\n\", t);\n"
    "  for (i = 0; i < 5; i++) g[i] *= 2; P(g[1] + g[4]); return 0; }\n",
    // operators: short-circuit side effects, conditional, compound assignments, increments
    "int main() { i16 a = 5, b = 0, c = -7; i32 l = 100000; u16 u = 65535; u8 ch = 250; i8 sc = 120;\n"
    "  P(a && b); P(a || b); P(!a); P(!b); P(a > b && c < 0); P(b || c);\n"
    "  if (b && ++a) P(99); P(a); if (a || ++b) P(1); P(b);\n"
    "  P(a ? c : b); P(b ? c : a + 1);\n"
    "  a += 3; P(a); a -= 10; P(a); a *= -3; P(a); a /= 2; P(a); a %= 4; P(a);\n"
    "  a = 12; a <<= 2; P(a); a >>= 3; P(a); a &= 5; P(a); a |= 8; P(a); a ^= 3; P(a);\n"
    "  P(a++); P(a); P(--a); P(a--); P(a);\n"
    "  P(c / 2); P(c % 3); P(-c); P(~c); P(c & 0x0F); P(c | 1); P(c ^ 2);\n"
    "  l = l * 3 + 7; P(l); l = l / 7; P(l); P(l > 40000); P(l - 50000L);\n"
    "  u = u + 1; P(u); u = u - 2; P(u); ch = ch + 10; P(ch); sc = sc + 10; P(sc);\n"
    "  return 0; }\n",
    // 8-bit compound assignments, also on an element named once (a[i++] -= 1)
    "u8 tries = 3; i8 down = -100;\n"
    "i16 next(i16 v) { return v + 1; }\n"
    "int main() { u8 a[4] = {10, 20, 30, 40}; i8 s[3] = {-7, 5, 100}; i16 i = 0, k;\n"
    "  tries -= 1; P(tries); while (tries) tries -= 1; P(tries); tries -= 1; P(tries);\n"
    "  down -= 100; P(down); down /= 3; P(down); down %= 7; P(down); down >>= 1; P(down);\n"
    "  a[i++] -= 1; P(i); P(a[0]); a[i++] /= 3; P(i); P(a[1]); a[next(i)] %= 7; P(a[3]);\n"
    "  for (k = 0; k < 3; k++) s[k] -= 120; P(s[0]); P(s[1]); P(s[2]);\n"
    "  s[2] *= 3; P(s[2]); s[1] += 300; P(s[1]); a[2] <<= 3; P(a[2]); a[2] >>= 2; P(a[2]);\n"
    "  a[0] -= 2.5; P(a[0]); s[0] *= 0.5; P(s[0]);\n"
    "  return 0; }\n",
    // negative case labels: a variable, an expression, a function result and a promoted char
    "i16 minus(i16 v) { return -v; }\n"
    "i16 pick(i16 v) { switch (v) { case -1: return 10; case -32768: return 20; case 3: return 30; default: return 0; } }\n"
    "i16 pickc(i8 c) { switch (c) { case -1: return 1; case 255: return 2; case -128: return 3; default: return 4; } }\n"
    "i16 pickl(i32 v) { switch (v) { case -1: return 1; case -70000L: return 2; case 65535L: return 3; default: return 4; } }\n"
    "i16 picku(u8 c) { switch (c) { case -1: return 1; case 255: return 2; default: return 3; } }\n"
    "int main() { i16 x = -1, y = 2; i8 c = -1;\n"
    "  P(pick(x)); P(pick(y - 3)); P(pick(minus(1))); P(pick(-32767 - 1)); P(pick(3));\n"
    "  switch (x * 3 + 2) { case -1: P(1); break; default: P(0); }\n"
    "  switch (c) { case -1: P(11); break; default: P(12); }\n"
    "  P(pickc(c)); P(pickc(-128)); P(pickc(5)); P(picku(255)); P(picku(c));\n"
    "  P(pickl(-1)); P(pickl(-70000L)); P(pickl(65535L)); P(pickl(x));\n"
    "  return 0; }\n",
    // unsigned comparisons used as values, and unsigned long meeting signed values
    "int main() { u8 u = 200; i16 i = -1; u16 w = 40000; i32 l = -5; u32 m = -1; u32 big = 3000000000UL;\n"
    "  i16 r; i32 t;\n"
    "  P(u > i); r = u > i; P(r); r = (u > i) + (u < i) * 2; P(r); P((u > i) - 1);\n"
    "  P(w > 30000); r = (w > 30000) * 5 - 1; P(r); P(!(w > 1)); P(-(u > i));\n"
    "  P(m == 0xFFFFFFFF); P(m > 0); m = i; P(m == 0xFFFFFFFF); m = l; P(m); t = m + 6; P(t);\n"
    "  P(big > 0); P(big + i); P(big - l); P(big > l); P(l < big); P(big / 7); P(big % 10);\n"
    "  m = 5; m -= 10; P(m); m = 100; m += i; P(m); m = 7; m *= i; P(m);\n"
    "  t = u - 201; P(t); t = w + 40000; P(t); t = (i32)w * 2; P(t); t = i * 40000L; P(t);\n"
    "  return 0; }\n",
    // floats, and comparisons and ! of floats used as values
    "f32 half(f32 v) { return v / 2; }\n"
    "int main() { f32 f = 1.5, g = -0.25; i16 r; i32 big;\n"
    "  PF(f * g); PF(f + g); PF(f - g); PF(f / g); PF(half(f)); PF(-f);\n"
    "  r = f > g; P(r); r = f < g; P(r); r = !g; P(r); r = !(g * 0); P(r); r = f == 1.5; P(r);\n"
    "  P(f > 1 && g < 0); P(f < 1 || g > 0);\n"
    "  r = f * 10; P(r); big = g * -400; P(big); f = r; PF(f); f = 7 / 2; PF(f); f = 7.0 / 2; PF(f);\n"
    "  if (g) P(1); else P(0); if (g * 0) P(1); else P(0);\n"
    "  return 0; }\n",
};

// Random integer expressions over small values: no intermediate result leaves 16 bits, so C's
// int arithmetic and the script's agree without further narrowing. The same seed gives the same
// body every time.
inline std::string GeneratedExpressionsBody()
{
    uint32_t seed = 2024;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char* const vars[] = {"a", "b", "c", "d"};
    auto leaf = [&]() -> std::string {
        if (next(3) == 0)
            return std::to_string(static_cast<int>(next(19)) - 9);
        return vars[next(4)];
    };
    auto small = [&]() -> std::string {
        static const char* const ops[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<", ">=", "==", "!=", "&&", "||"};
        std::string op = ops[next(14)];
        std::string right = (op == "/" || op == "%") ? std::to_string(1 + next(9)) : leaf();
        return "(" + leaf() + " " + op + " " + right + ")";
    };
    std::string body = "int main() { i16 a = 7, b = -3, c = 12, d = 0, r;\n";
    for (int i = 0; i < 150; ++i) {
        static const char* const top[] = {"+", "-", "<", ">", "==", "&&", "||", "&", "|", "^"};
        std::string e;
        switch (next(4)) {
        case 0: e = small() + " " + top[next(10)] + " " + small(); break;
        case 1: e = "!" + small() + " ? " + small() + " : " + leaf(); break;
        case 2: e = "-" + small() + " " + top[next(10)] + " ~" + leaf(); break;
        default: e = small(); break;
        }
        body += "  r = " + e + "; P(r);\n";
        if (next(4) == 0)
            body += std::string("  ") + vars[next(4)] + " = " + std::to_string(static_cast<int>(next(21)) - 10) + ";\n";
    }
    body += "  return 0; }\n";
    return body;
}

// Random integer expressions over values of every width, with the reference of C with a 16-bit
// int: the script text is plain; the C text spells out what C with a 16-bit int does (every
// promotion and every narrowing of an int or unsigned result to 16 bits), so that the C compiler,
// whose int has 32 bits, computes the same. The same seed gives the same bodies every time.
struct SixteenBitBodies {
    std::string script;
    std::string c;
};

inline SixteenBitBodies GeneratedSixteenBitBodies()
{
    uint32_t seed = 1616;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // The types by C's names of the prelude; rank as C with a 16-bit int ranks them.
    enum T { I8, U8, I16, U16, I32, U32 };
    const char* const typeName[] = {"i8", "u8", "i16", "u16", "i32", "u32"};
    auto promoted = [](T t) { return t == I8 || t == U8 ? I16 : t; };
    auto common = [&](T a, T b) {
        a = promoted(a);
        b = promoted(b);
        if (a == U32 || b == U32)
            return U32;
        if (a == I32 || b == I32)
            return I32;
        return a == U16 || b == U16 ? U16 : I16;
    };
    struct Var {
        const char* name;
        T type;
    };
    const Var vars[] = {{"a", I16}, {"b", I16}, {"c", U16}, {"d", U16}, {"e", I8}, {"f", U8}, {"g", I32}, {"h", U32}};
    struct Expr {
        std::string script, c;
        T type;
    };
    std::function<Expr(int)> expr = [&](int depth) -> Expr {
        uint32_t pick = depth == 0 ? next(2) : next(9);
        if (pick == 0) { // a variable
            const Var& v = vars[next(8)];
            return {v.name, v.name, v.type};
        }
        if (pick == 1) { // a constant: int, unsigned int or long
            switch (next(4)) {
            case 0: {
                std::string t = std::to_string(next(32768));
                return {t, "((i16)" + t + ")", I16};
            }
            case 1: {
                std::string t = std::to_string(next(65536)) + "u";
                return {t, "((u16)" + t + ")", U16};
            }
            case 2: {
                std::string t = std::to_string(next(200000)) + "L";
                return {t, "((i32)" + t + ")", I32};
            }
            default: {
                std::string t = std::to_string(next(10));
                return {t, "((i16)" + t + ")", I16};
            }
            }
        }
        if (pick == 2) { // a unary operator
            Expr x = expr(depth - 1);
            static const char* const ops[] = {"-", "~", "!"};
            std::string op = ops[next(3)];
            if (op == "!")
                return {"!(" + x.script + ")", "((i16)!(" + x.c + "))", I16};
            T t = promoted(x.type);
            return {op + "(" + x.script + ")", std::string("((") + typeName[t] + ")" + op + "(" + typeName[t] + ")(" + x.c + "))", t};
        }
        Expr l = expr(depth - 1), r = expr(depth - 1);
        static const char* const ops[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>",
                                          "<", "<=", ">", ">=", "==", "!=", "&&", "||"};
        std::string op = ops[next(18)];
        if (op == "/" || op == "%") { // a divisor that is never 0 nor -1
            std::string d = std::to_string(2 + next(8));
            r = {d, "((i16)" + d + ")", I16};
        }
        if (op == "<<" || op == ">>") {
            T t = promoted(l.type);
            // A long shifts right with zero bits (a difference from C): only unsigned longs there.
            if (op == ">>" && t == I32)
                op = "<<";
            std::string n = std::to_string(next(t == I16 || t == U16 ? 16 : 32));
            return {"(" + l.script + " " + op + " " + n + ")",
                    std::string("((") + typeName[t] + ")((" + typeName[t] + ")(" + l.c + ") " + op + " " + n + "))", t};
        }
        if (op == "&&" || op == "||")
            return {"(" + l.script + " " + op + " " + r.script + ")", "((i16)((" + l.c + ") " + op + " (" + r.c + ")))", I16};
        T t = common(l.type, r.type);
        std::string lc = std::string("(") + typeName[t] + ")(" + l.c + ")";
        std::string rc = std::string("(") + typeName[t] + ")(" + r.c + ")";
        if (op == "<" || op == "<=" || op == ">" || op == ">=" || op == "==" || op == "!=")
            return {"(" + l.script + " " + op + " " + r.script + ")", "((i16)(" + lc + " " + op + " " + rc + "))", I16};
        return {"(" + l.script + " " + op + " " + r.script + ")", std::string("((") + typeName[t] + ")(" + lc + " " + op + " " + rc + "))", t};
    };
    SixteenBitBodies out;
    std::string head = "int main() { i16 a = -12345, b = 300; u16 c = 50000, d = 7; i8 e = -100; u8 f = 200;\n"
                       "  i32 g = -100000; u32 h = 3000000000UL; i32 r;\n";
    out.script = head;
    out.c = head;
    static const char* const compounds[] = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
    for (int i = 0; i < 200; ++i) {
        Expr e = expr(3);
        out.script += "  r = " + e.script + "; P(r);\n";
        out.c += "  r = (i32)(" + e.c + "); P(r);\n";
        if (next(3) == 0) { // a compound assignment into a variable
            const Var& v = vars[next(8)];
            std::string op = compounds[next(10)];
            std::string binary = op.substr(0, op.size() - 1);
            Expr x = expr(1);
            if (binary == "/" || binary == "%") {
                std::string d = std::to_string(2 + next(8));
                x = {d, "((i16)" + d + ")", I16};
            }
            std::string c;
            if (binary == "<<" || binary == ">>") {
                T t = promoted(v.type);
                if (binary == ">>" && t == I32)
                    binary = "<<", op = "<<=";
                std::string n = std::to_string(next(t == I16 || t == U16 ? 16 : 32));
                x = {n, n, I16};
                c = std::string("((") + typeName[t] + ")((" + typeName[t] + ")" + v.name + " " + binary + " " + n + "))";
            } else {
                T t = common(v.type, x.type);
                c = std::string("((") + typeName[t] + ")((" + typeName[t] + ")" + v.name + " " + binary + " (" +
                    typeName[t] + ")(" + x.c + ")))";
            }
            out.script += std::string("  ") + v.name + " " + op + " " + x.script + "; P(" + v.name + ");\n";
            out.c += std::string("  ") + v.name + " = (" + typeName[v.type] + ")" + c + "; P(" + v.name + ");\n";
        }
    }
    out.script += "  return 0; }\n";
    out.c += "  return 0; }\n";
    return out;
}

} // namespace difftest
