// The scripts' built-ins for native libraries and the message transport.
//
// A script calls a native function with one machine word per argument: an array as the full
// address of its data, a value as its 32-bit word, widened as its type says (signed types sign-
// extended, so that a long parameter sees -5 as -5). The result is the low 32 bits of the
// function's integer result. Nothing checks that the arguments fit the function: running the
// script's calls is the job. Floating-point arguments are not passed as such (the function would
// look for them elsewhere). Libraries a script loads are known to it by small ids from a table,
// never by an address.
#include "script/builtins/HandlerFamilies.h"

#include "common/ArgList.h"
#include "common/MessagePump.h"
#include "common/Paths.h"
#include "platform/Directories.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/LibraryCalls.h"
#include "script/builtins/ShellVariables.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr unsigned kMaxArgumentWords = 64;

// ---- Calling a native function --------------------------------------------------------------

// The argument words of call arguments first..last-1, in the order given, as the function sees
// them.
std::vector<uintptr_t> ArgumentWords(unsigned first, unsigned count, StackFrame& frame)
{
    std::vector<uintptr_t> words;
    for (unsigned i = first; i < count; ++i) {
        const InterpreterContext& ctx = Interp();
        if (ctx.argPointers[i]) {
            words.push_back(reinterpret_cast<uintptr_t>(ctx.argPointers[i]));
            continue;
        }
        // A 16-bit int holds -7 as 0000FFF9: widened by its own type first, a native int sees -7.
        uint32_t word = ctx.argWords[i];
        const CFSymbol* local = ArgLocal(i, frame);
        uint16_t type = local ? local->type : 0;
        bool isSigned = type == 2 || type == 4 || type == 6 || type == 8;
        if (isSigned)
            word = NormalizeValue(type, word);
        words.push_back(isSigned ? static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(word)))
                                 : static_cast<uintptr_t>(word));
    }
    return words;
}

// The number of arguments of the running call.
unsigned ArgumentCount(StackFrame& frame)
{
    unsigned count = 0;
    while (count < kMaxArgumentWords && ArgLocal(count, frame))
        ++count;
    return count;
}

// The low 32 bits of the function's integer result.
uint32_t CallNative(void* function, std::span<const uintptr_t> words)
{
    uintptr_t result = 0;
    return CallWithArgList(function, words, result) ? static_cast<uint32_t>(result) : 0;
}

// The libraries the API built-in searches, in order: those of the system that every program of
// this system has loaded. They are looked up, never loaded.
void* SystemExport(const std::string& name)
{
    static void* const libraries[] = {
        dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD),
        dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD),
    };
    for (void* library : libraries)
        if (library)
            if (void* function = dlsym(library, name.c_str()))
                return function;
    return nullptr;
}

uint32_t Api(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    std::string name(StringArg(0, frame));
    void* function = SystemExport(name);
    if (!function)
        function = SystemExport(name + "A");
    if (!function) {
        RaiseBuiltinError(5263, name.c_str());
        return 0;
    }
    return CallNative(function, ArgumentWords(1, ArgumentCount(frame), frame));
}

// ---- Libraries the scripts load ---------------------------------------------------------------

// Slot i holds the library of id i + 1; a freed slot is null and its id may be given again.
// Never destroyed: the script engine's exit routine frees the libraries after static destructors
// have run.
std::vector<void*>& LoadedLibraries()
{
    static auto* libraries = new std::vector<void*>;
    return *libraries;
}

void* LibraryOfId(uint32_t id)
{
    auto& libraries = LoadedLibraries();
    return id >= 1 && id <= libraries.size() ? libraries[id - 1] : nullptr;
}

uint32_t LoadLibraryBuiltin(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    std::string name(StringArg(0, frame));
    // A name with a directory is a file of ours to find; a bare name that no file in the current
    // directory has is left to the system's search, as its loader does.
    bool hasDirectory = name.find_first_of("/\\") != std::string::npos;
    std::string path = ResolvePath(name);
    if (!hasDirectory && access(path.c_str(), F_OK) != 0)
        path = name;
    else if (path.find('/') == std::string::npos)
        path = "./" + path;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 0;
    auto& libraries = LoadedLibraries();
    for (size_t i = 0; i < libraries.size(); ++i)
        if (!libraries[i]) {
            libraries[i] = library;
            return static_cast<uint32_t>(i + 1);
        }
    libraries.push_back(library);
    return static_cast<uint32_t>(libraries.size());
}

uint32_t FreeLibraryBuiltin(StackFrame&)
{
    uint32_t id = Interp().argWords[0];
    if (void* library = LibraryOfId(id)) {
        dlclose(library);
        LoadedLibraries()[id - 1] = nullptr;
    }
    return 0;
}

uint32_t CallLibraryFunction(StackFrame& frame)
{
    if (!CheckStringArg(1, frame))
        return 0;
    std::string name(StringArg(1, frame));
    void* library = LibraryOfId(Interp().argWords[0]);
    void* function = library ? dlsym(library, name.c_str()) : nullptr;
    if (!function) {
        RaiseBuiltinError(5263, name.c_str());
        return 0;
    }
    // The last script argument comes first: the function reads the arguments as a caller that
    // pushed them left to right left them.
    std::vector<uintptr_t> words = ArgumentWords(2, ArgumentCount(frame), frame);
    std::vector<uintptr_t> reversed(words.rbegin(), words.rend());
    return CallNative(function, reversed);
}

// ---- The message transport ---------------------------------------------------------------------

using SendEntry = uint32_t (*)(uint32_t value, uint16_t word, uint16_t channel);
using GetEntry = uint32_t (*)(uint32_t* value, uint16_t* word, uint16_t channel);

// Loaded by the first transport built-in that runs, kept until the script engine ends. A missing
// library or entry leaves the send without effect and the receive without a message, silently.
void*& TransportModule()
{
    static void* module = nullptr;
    return module;
}

void* TransportEntry(const char* name)
{
    void*& module = TransportModule();
    if (!module)
        module = dlopen((ProgramDir() + "VOLKAR.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    return module ? dlsym(module, name) : nullptr;
}

uint16_t WaitChannel(const CommandFile* script)
{
    return script->waitData.size() >= 2 ? static_cast<uint16_t>(script->waitData[0] | script->waitData[1] << 8) : 0;
}

bool MessageDelivered(CommandFile* script)
{
    auto delivered = reinterpret_cast<SendEntry>(TransportEntry("ISDELIVERED"));
    return delivered && delivered(script->waitValue, script->waitWord, WaitChannel(script)) != 0;
}

bool MessageReceived(CommandFile* script)
{
    auto get = reinterpret_cast<GetEntry>(TransportEntry("GETMESSAGE"));
    if (!get)
        return false;
    uint32_t value = 0;
    uint16_t word = 0;
    if (!get(&value, &word, script->waitWord))
        return false;
    ShellValues().lastMessageLong = value;
    ShellValues().lastMessageInt = word;
    return true;
}

uint32_t WaitSendMessage(StackFrame& frame)
{
    const InterpreterContext& ctx = Interp();
    auto channel = static_cast<uint16_t>(ctx.argWords[0]);
    CommandFile* script = frame.running;
    script->waitValue = ctx.argWords[2];
    script->waitWord = static_cast<uint16_t>(ctx.argWords[1]);
    script->waitData = {static_cast<uint8_t>(channel), static_cast<uint8_t>(channel >> 8)};
    script->waitPredicate = &MessageDelivered;
    script->state = ScriptState::Waiting;
    if (auto send = reinterpret_cast<SendEntry>(TransportEntry("SENDMESSAGE"))) {
        send(script->waitValue, script->waitWord, channel);
        PumpMessages();
    }
    return 0;
}

uint32_t WaitGetMessage(StackFrame& frame)
{
    CommandFile* script = frame.running;
    script->waitWord = static_cast<uint16_t>(Interp().argWords[0]);
    if (MessageReceived(script))
        return 0;
    script->waitPredicate = &MessageReceived;
    script->state = ScriptState::Waiting;
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_API", &Api},
    {"Bi_LoadLibrary", &LoadLibraryBuiltin},
    {"Bi_FreeLibrary", &FreeLibraryBuiltin},
    {"Bi_CallLibraryFunction", &CallLibraryFunction},
    {"Bi_WaitSendMessage", &WaitSendMessage},
    {"Bi_WaitGetMessage", &WaitGetMessage},
};

} // namespace

void ReleaseScriptLibraries()
{
    for (void*& library : LoadedLibraries())
        if (library) {
            dlclose(library);
            library = nullptr;
        }
    if (void*& module = TransportModule()) {
        dlclose(module);
        module = nullptr;
    }
}

std::span<const NamedHandler> LibraryHandlers()
{
    return kHandlers;
}
