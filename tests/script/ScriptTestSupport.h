// A small writer of pseudo-code files for the tests, and a capture of the messages shown.
#pragma once

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"
#include "script/ScriptEngine.h"
#include "script/builtins/Builtins.h"
#include "script/pcode/Pcode.h"
#include "script/pcode/ProFormat.h"

#include <QCoreApplication>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <unistd.h>

namespace scripttest {

// Builds script files for the engine and records what the engine shows. A ProBuilder gathers
// symbols, scopes, lines and code, and ScriptFixture::Load writes its bytes to a temporary
// directory and has CommandFile::LoadPro read them. CompiledScriptTest takes the other way in,
// from source text through RunCommandFile. While a ScriptFixture lives, Capture is the message
// handler and fills the one list behind Messages(), which Output() and Errors() split by the flags
// "us". Engine, handler and list belong to the whole process, so two fixtures must not live at
// once.
struct Shown {
    std::string flags;
    std::string text;
};
// The static inside an inline function gives all test sources the same list.
inline std::vector<Shown>& Messages()
{
    static std::vector<Shown> shown;
    return shown;
}

// Walks the flags with k on the next argument: some letters take one, the others none, and what is
// left over feeds the format. With flags "us" and the arguments "%d" and 5, u takes nothing, s
// takes the format, and the text becomes "5".
inline int Capture(const char* flags, FmtArgs args)
{
    std::string format;
    size_t k = 0;
    for (const char* f = flags; f && *f; ++f) {
        switch (*f) {
        case 'm': format = LoadResString(static_cast<uint32_t>(args[k].kind == FmtArg::Int ? args[k].i : args[k].u)); ++k; break;
        case 's': format = std::string(args[k].s); ++k; break;
        case 'r':
        case 'h':
        case 'a':
        // These arguments do not enter the text but must be counted, or the format would read them
        // as its own values.
        case 't': ++k; break;
        default: break;
        }
    }
    Messages().push_back({flags ? flags : "", FormatChecked(format, args.subspan(k))});
    return 1;
}

// The words stand in the order in which Symbols() writes them, and the tests fill them by place,
// so the order must stay.
struct Sym {
    std::string name;
    uint16_t cls = 1, type = 6, storage = 0, count = 1, scope = 0xFFFF;
};

struct Scope {
    uint16_t parent = 0xFFFF, flags = 0, start = 0, end = 0;
    std::vector<Sym> symbols;
};

// The file holds no length for data, so its size must fit type and count, or all that follows is
// read out of place.
struct Init {
    uint16_t type;
    uint16_t count;
    std::vector<uint8_t> data;
};

// Builds the fields of a .PRO in file order; Code() assembles instructions.
struct ProBuilder {
    std::string defines = "__ZENTA;__WIN32__";
    std::string includes;
    struct Source {
        std::string path;
        uint16_t time = 0, date = 0;
    };
    std::vector<Source> sources{{"TEST.CMD", 0, 0}};
    std::vector<Sym> globals, statics, shells;
    std::vector<Init> inits;
    std::vector<Scope> scopes;
    struct Line {
        uint16_t file, line, position;
    };
    std::vector<Line> lines;
    std::vector<uint8_t> code;
    uint16_t initEntry = 0xFFFF, mainEntry = 0xFFFF;

    // ---- the assembler ----
    uint16_t Here() const { return static_cast<uint16_t>(code.size()); }
    void B(uint8_t v) { code.push_back(v); }
    // Low byte first: 0x1234 becomes 34 12.
    void W(uint16_t v) { B(uint8_t(v)); B(uint8_t(v >> 8)); }
    void D(uint32_t v) { W(uint16_t(v)); W(uint16_t(v >> 16)); }
    // A push is seven bytes long here and in Const and Literal. Tests that work out jump targets
    // or scope ends rely on these lengths.
    void PushSym(uint8_t selector, uint16_t index) { B(pro::OP_PUSH); B(pro::OK_SYMBOL); B(selector); W(0); W(index); }
    void Global(uint16_t index) { PushSym(pro::LS_GLOBAL, index); }
    void Local(uint16_t index) { PushSym(pro::LS_LOCAL, index); }
    void Const(uint8_t type, uint32_t value) { B(pro::OP_PUSH); B(pro::OK_CONSTANT); B(type); D(value); }
    void Literal(uint16_t index) { B(pro::OP_PUSH); B(pro::OK_LITERAL); W(index); B(0); W(0); }
    void Op(uint8_t code) { B(pro::OP_OPERATOR); B(code); }
    void Apply() { B(pro::OP_APPLY); }
    void Clear() { B(pro::OP_CLEAR); }
    void Return() { B(pro::OP_RETURN); }
    // The target is an absolute code offset. Here() passed as the argument is the jump's own
    // start, since it is evaluated before the first byte is written.
    void Jump(uint8_t op, uint16_t target) { B(op); W(target); }
    void Pop() { B(pro::OP_POP); }
    void Mark(uint16_t line)
    {
        // The line is noted before the byte goes out, so its position is that of the mark itself.
        lines.push_back({0, line, Here()});
        B(pro::OP_MARK);
    }
    // printf(literal, args...) with the arguments pushed by the caller's lambda.
    template <class F>
    void Call(uint16_t functionGlobal, uint16_t argc, F pushArgs)
    {
        // The order is fixed: function, CALL, the arguments, their count, then Apply. The lambda
        // must push exactly argc values.
        Global(functionGlobal);
        Op(pro::OPR_CALL);
        pushArgs();
        Const(pro::BT_INT, argc);
        Apply();
    }

    // A length word and the characters, with no terminator: "ab" becomes 02 00 61 62. The length
    // must fit 16 bits.
    static void Text(std::vector<uint8_t>& out, const std::string& s)
    {
        out.push_back(uint8_t(s.size()));
        out.push_back(uint8_t(s.size() >> 8));
        out.insert(out.end(), s.begin(), s.end());
    }
    static void Word(std::vector<uint8_t>& out, uint16_t v)
    {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    static void Symbols(std::vector<uint8_t>& out, const std::vector<Sym>& list)
    {
        Word(out, uint16_t(list.size()));
        for (const Sym& s : list) {
            Text(out, s.name);
            Word(out, s.cls);
            Word(out, s.type);
            Word(out, s.storage);
            Word(out, s.count);
            Word(out, s.scope);
        }
    }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        Text(out, defines);
        Text(out, includes);
        Word(out, uint16_t(sources.size()));
        for (const Source& s : sources) {
            Text(out, s.path);
            Word(out, s.time);
            Word(out, s.date);
        }
        Symbols(out, globals);
        Symbols(out, statics);
        Symbols(out, shells);
        Word(out, uint16_t(inits.size()));
        for (const Init& i : inits) {
            Word(out, i.type);
            Word(out, i.count);
            out.insert(out.end(), i.data.begin(), i.data.end());
        }
        Word(out, uint16_t(scopes.size()));
        for (const Scope& s : scopes) {
            Word(out, s.parent);
            Word(out, s.flags);
            Word(out, s.start);
            Word(out, s.end);
            // Only a scope without a parent carries a symbol list; for a nested one not even a
            // zero count is written.
            if (s.parent == 0xFFFF)
                Symbols(out, s.symbols);
        }
        Word(out, uint16_t(lines.size()));
        for (const Line& l : lines) {
            Word(out, l.file);
            Word(out, l.line);
            Word(out, l.position);
        }
        Word(out, uint16_t(code.size()));
        out.insert(out.end(), code.begin(), code.end());
        Word(out, initEntry);
        Word(out, mainEntry);
        return out;
    }
    void Write(const std::filesystem::path& path) const
    {
        auto bytes = Bytes();
        // The stream is a temporary, so the file is closed and complete when this statement ends
        // and can be loaded at once.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A text literal (char array with its terminator).
    uint16_t AddText(const std::string& text)
    {
        // The terminator counts: "ab" gives count 3 and the bytes 61 62 00. The index returned is
        // the one Literal() takes.
        Init init{2, uint16_t(text.size() + 1), {}};
        init.data.assign(text.begin(), text.end());
        init.data.push_back(0);
        inits.push_back(init);
        return uint16_t(inits.size() - 1);
    }
    // Wraps the code in a main function with scope 0 (the locals given) that returns at its end.
    void FinishMain(std::vector<Sym> locals = {})
    {
        // The Return comes first so that the scope's inclusive end covers it.
        Return();
        mainEntry = 0;
        // Main becomes scope 0, so scopes added earlier move up by one, and symbols must name them
        // by the new index.
        scopes.insert(scopes.begin(), Scope{0xFFFF, 0, 0, uint16_t(code.size() - 1), std::move(locals)});
    }
};

// The engine with [System] and the shell's built-ins, once per test program; every test starts
// with no script loaded and an empty message list.
class ScriptFixture {
public:
    ScriptFixture()
    {
        InitScriptEngine();
        static bool registered = false;
        // Further fixtures in the same program find the built-ins already registered.
        if (!registered) {
            RegisterBuiltins();
            registered = true;
        }
        old_ = GetMessageHandler();
        SetMessageHandler(&Capture);
        Messages().clear();
        // The process id keeps test programs that run side by side out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("zenta-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    ~ScriptFixture()
    {
        // The scripts end while Capture is still installed, so messages from their ending do not
        // reach the old handler.
        TerminateAllCommandFilesForTests();
        SetMessageHandler(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path Dir() const { return dir_; }
    static void TerminateAllCommandFilesForTests() { TerminateAllCommandFiles(); }
    // Loads the builder's file; the script when it stays listed.
    CommandFile* Load(const ProBuilder& builder, const std::string& name = "TEST.PRO")
    {
        builder.Write(dir_ / name);
        // The loader takes ownership of the new script. The pointer returned is only a view and
        // dangles once a run destroys the script.
        return CommandFile::LoadPro(std::make_unique<CommandFile>(), (dir_ / name).string());
    }
    // All user-output texts (printf) in order, joined.
    static std::string Output()
    {
        std::string out;
        for (const Shown& s : Messages())
            if (s.flags == "us")
                out += s.text;
        return out;
    }
    static std::string Errors()
    {
        std::string out;
        for (const Shown& s : Messages())
            if (s.flags != "us")
                out += s.text + "|";
        return out;
    }

private:
    MessageHandler old_ = nullptr;
    std::filesystem::path dir_;
};

// Compiles and runs script sources in the fixture's directory, which is the current directory
// while the test runs; runs pump messages and report their end to nobody.
class CompiledScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptWindows().pump = [] { QCoreApplication::processEvents(); };
        ScriptWindows().runEnded = nullptr;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(fixture.Dir());
    }
    // Runs before the fixture is destroyed, so the directory is no longer the current one when it
    // is removed.
    void TearDown() override { std::filesystem::current_path(old_); }

    void Write(const std::string& name, const std::string& source)
    {
        std::ofstream(fixture.Dir() / name) << source;
    }
    // Compiles, loads and runs; the printed output.
    std::string Run(const std::string& source, const std::string& name = "T")
    {
        Write(name + ".CMD", source);
        RunCommandFile((fixture.Dir() / name).string(), "", "", 0);
        // Holds all output since the list was last cleared, so a test that runs several scripts
        // clears Messages() in between.
        return fixture.Output();
    }

    ScriptFixture fixture;

private:
    std::filesystem::path old_;
};

} // namespace scripttest

