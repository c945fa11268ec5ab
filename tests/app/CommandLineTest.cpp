/*
 * Runs the command-line parser over short argument lists and checks the error text it returns, the
 * message box it shows and the start-up values it leaves. The main test walks a table: each row is
 * parsed through one helper, which resets and registers the options again before parsing with a
 * recording presenter in place of a real one. Results are then read from process-wide state,
 * Startup() and NWHostPort, so they must be checked before the next parse. Two further tests pin
 * the registration order of the options and how file options find their files on disk.
 */
#include "app/CommandLine.h"
#include "common/FrameOptions.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One row of the table. A row that expects an error may still carry a check, which then shows what
// the failed parse left behind.
struct Case {
    // Without the program name, which Parse puts in front.
    std::vector<std::string> args;
    std::string error; // the first error's text, "" when all were accepted
    // May be nullptr when the error text is all that matters. Rows about /HP ignore the argument
    // and read the global NWHostPort instead.
    std::function<void(const StartupValues&)> check;
};

// Builds the message for an option that was recognised but has a bad value. The argument is quoted
// whole, so "/HP0" gives "Command-line option /HP0:" and the reason on the next line. Unknown
// options and bare words have other wordings, which the table spells out.
std::string Err(const std::string& arg, const std::string& reason)
{
    return "Command-line option " + arg + ":\n" + reason;
}

std::string Parse(const std::vector<std::string>& args, RecordingPresenter& presenter)
{
    // Registration adds to a process-wide list, so it starts from a reset on every call. Rows also
    // rely on a fresh start: "/L" expects an empty loadFile although rows before it set one.
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    RegisterStartupCmdLineOptions();
    // Element 0 is the program name and is not parsed as an argument: an empty row gives no error,
    // while a bare word such as "file.hex" does.
    std::vector<const char*> argv{"zenta"};
    // The loop variable must stay a reference: argv keeps pointers into the strings of args, and a
    // copy would be gone after each pass.
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // Must be in place before parsing starts, so that an error box lands in the caller's
    // presenter.
    ScopedPresenter scope(&presenter);
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Longer than the options accept: /L and /C refuse it as if the value were missing, /S cannot open
// it, and /RP cuts the host to 47 characters.
const std::string kLong(300, 'x');

} // namespace

TEST(CommandLine, TableOfCommandLines)
{
    // The command line is read before a programmer is chosen: the messages carry the product
    // word, whatever an earlier start-up in this process selected.
    ResetStartupValues();
    SetCurrentProgramName("ZENTA");
    // Rows cover both sides of each limit: port 65535 passes, 0 and 65536 do not. Ports may be
    // hexadecimal: 0x1F90 is 4096 + 3840 + 144 = 8080. The address after /FB is hexadecimal
    // without a prefix, and nine digits are too many. An explicit /F wins over the file extension
    // in either order, but a second /L replaces only the file: "/Lone.hex /Ltwo.bin" loads two.bin
    // with format 0, taken from the first name.
    const std::vector<Case> cases = {
        {{}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, LoadFormatUnknown); }},
        // Load file and its format.
        {{"/Lfile.hex"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFile, FullPath("file.hex")); EXPECT_EQ(v.loadFormat, 0); }},
        {{"-lDATA.Bin"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 1); }},
        {{"/Lx.s"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 2); }},
        {{"/Lx.pof"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 3); }},
        {{"/Lx.JED"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 4); }},
        {{"/Lx.prg"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 5); }},
        {{"/Ltest.xyz"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, LoadFormatUnknown); }},
        {{"/L", "file.hex"}, Err("/L", "Missing file name"), [](const StartupValues& v) { EXPECT_EQ(v.loadFile, ""); }},
        {{"/L" + kLong}, Err("/L" + kLong, "Missing file name"), [](const StartupValues& v) { EXPECT_EQ(v.loadFile, ""); }},
        {{"/FJ", "/Lx.hex"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 4); }},
        {{"/Lx.hex", "/FP"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 3); }},
        // Format tags and the binary load address.
        {{"/FB"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 1); EXPECT_EQ(v.loadAddress, 0u); }},
        {{"/Fb1A2B"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadAddress, 0x1A2Bu); }},
        {{"/FB10G"}, Err("/FB10G", "Invalid address value"), nullptr},
        {{"/Fbinary"}, Err("/Fbinary", "Invalid address value"), nullptr},
        {{"/FB123456789"}, Err("/FB123456789", "Invalid address value"), nullptr},
        {{"/FHex"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 0); }},
        {{"/FG"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFormat, 5); }},
        {{"/FX"}, Err("/FX", "Invalid file format tag"), nullptr},
        {{"/F"}, Err("/F", "Missing file format tag"), nullptr},
        // Device, flags.
        {{"/CATMEL AT89C51"}, "", [](const StartupValues& v) { EXPECT_EQ(v.device, "ATMEL AT89C51"); }},
        {{"/C"}, Err("/C", "Chip name required"), nullptr},
        {{"/C" + kLong}, Err("/C" + kLong, "Chip name required"), [](const StartupValues& v) { EXPECT_EQ(v.device, ""); }},
        {{"/A", "/I", "/Q", "/B", "/G"}, "",
         [](const StartupValues& v) {
             EXPECT_TRUE(v.autoProgram && v.flagI && v.flagQ && v.skipPortDialog && v.traceLog);
             EXPECT_FALSE(v.demo);
         }},
        {{"/m1"}, "", [](const StartupValues& v) { EXPECT_TRUE(v.demo && v.demoRemembered); }},
        {{"/mx"}, "", [](const StartupValues& v) { EXPECT_TRUE(v.demo); EXPECT_FALSE(v.demoRemembered); }},
        // Network ports.
        {{"/hp5000"}, "", [](const StartupValues&) { EXPECT_EQ(NWHostPort, 5000u); }},
        {{"/HP5000"}, "", [](const StartupValues&) { EXPECT_EQ(NWHostPort, 5000u); }},
        {{"/HP0x1F90"}, "", [](const StartupValues&) { EXPECT_EQ(NWHostPort, 8080u); }},
        {{"/HP65535"}, "", [](const StartupValues&) { EXPECT_EQ(NWHostPort, 65535u); }},
        {{"/HP0"}, Err("/HP0", "Invalid network port in /HP or /RP option"), nullptr},
        {{"/HPabc"}, Err("/HPabc", "Invalid network port in /HP or /RP option"), nullptr},
        {{"/HP"}, Err("/HP", "Invalid network port in /HP or /RP option"), nullptr},
        {{"/HP-1"}, Err("/HP-1", "Invalid network port in /HP or /RP option"), [](const StartupValues&) { EXPECT_EQ(NWHostPort, 0u); }},
        {{"/HP65536"}, Err("/HP65536", "Invalid network port in /HP or /RP option"), nullptr},
        {{"/HP99999999999"}, Err("/HP99999999999", "Invalid network port in /HP or /RP option"), nullptr},
        {{"/HP5000", "/RP80,host"}, Err("/RP80,host", "Cannot use /RP and /HP together"),
         [](const StartupValues& v) { EXPECT_EQ(NWHostPort, 0u); EXPECT_EQ(v.remotePort, 0u); }},
        {{"/RP80,host", "/HP5000"}, Err("/HP5000", "Cannot use /RP and /HP together"),
         [](const StartupValues& v) { EXPECT_EQ(NWHostPort, 0u); EXPECT_EQ(v.remotePort, 0u); }},
        {{"/RP80,host"}, "", [](const StartupValues& v) { EXPECT_EQ(v.remotePort, 80u); EXPECT_EQ(v.remoteHost, "host"); }},
        {{"/RP,,8080 , example.com,"}, "", [](const StartupValues& v) { EXPECT_EQ(v.remotePort, 8080u); EXPECT_EQ(v.remoteHost, "example.com"); }},
        {{"/RP80"}, Err("/RP80", "Invalid /RP option format"), nullptr},
        {{"/RP80,a,b"}, Err("/RP80,a,b", "Invalid /RP option format"), nullptr},
        {{"/RP0,host"}, Err("/RP0,host", "Invalid network port in /HP or /RP option"), nullptr},
        {{"/RP70000,host"}, Err("/RP70000,host", "Invalid network port in /HP or /RP option"), nullptr},
        {{"/RP80," + kLong}, "", [](const StartupValues& v) { EXPECT_EQ(v.remoteHost, std::string(47, 'x')); }},
        // Session, desktop and options files.
        {{"/S"}, Err("/S", "Empty session file name"), nullptr},
        {{"/D"}, Err("/D", "Empty desktop file name"), nullptr},
        {{"/O"}, Err("/O", "Empty options file name"), nullptr},
        {{"/Sno-such-file.ses"}, Err("/Sno-such-file.ses", "Cannot open session file"), nullptr},
        {{"/Dno-such-file.dsk"}, Err("/Dno-such-file.dsk", "Cannot open desktop file"), nullptr},
        {{"/Ono/such/file.opt"}, Err("/Ono/such/file.opt", "Cannot open options file"), nullptr},
        {{"/S" + kLong}, Err("/S" + kLong, "Cannot open session file"), nullptr},
        // Errors: only the first is shown; values set before it stay, later arguments are ignored.
        {{"file.hex"}, "Invalid command line:\nfile.hex", nullptr},
        {{"/X", "/Y"}, "Unknown command-line option:\n/X", nullptr},
        {{"/"}, "Unknown command-line option:\n/", nullptr},
        {{"/A", "/X", "/B"}, "Unknown command-line option:\n/X",
         [](const StartupValues& v) { EXPECT_TRUE(v.autoProgram); EXPECT_FALSE(v.skipPortDialog); }},
        {{"/Lone.hex", "/Ltwo.bin"}, "", [](const StartupValues& v) { EXPECT_EQ(v.loadFile, FullPath("two.bin")); EXPECT_EQ(v.loadFormat, 0); }},
    };
    for (const Case& c : cases) {
        std::string line;
        // Cuts each argument to 40 characters, so a row with kLong stays readable in a failure
        // report.
        for (const std::string& a : c.args)
            line += a.substr(0, 40) + " ";
        SCOPED_TRACE(line);
        // A new presenter for each row, so the box count below belongs to this row alone.
        RecordingPresenter presenter;
        std::string error = Parse(c.args, presenter);
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_TRUE(presenter.Boxes().empty());
        } else {
            // An ASSERT because element 0 is read next. A failure ends the whole test, not just
            // this row.
            ASSERT_EQ(presenter.Boxes().size(), 1u);
            const PresentedBox& box = presenter.Boxes()[0];
            EXPECT_EQ(box.caption, "ZENTA Warning");
            EXPECT_EQ(box.text, c.error);
            EXPECT_TRUE(box.system);
            // The style also holds bits for buttons and the like, so only the icon part is
            // compared.
            EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONSTOP);
        }
        // An empty function tests false, which skips rows given nullptr. This runs after errors
        // too: "/A /X /B" must keep autoProgram and never reach /B.
        if (c.check)
            c.check(Startup());
    }
    ResetCommandLineForTests();
}

TEST(CommandLine, OptionsMatchInRegistrationOrder)
{
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    RegisterStartupCmdLineOptions();
    std::vector<std::string> names;
    for (const CmdLineOption& o : CmdLineOptions())
        names.push_back(o.name);
    // The order matters where one name begins another: M1 stands before M, so "/m1" is taken as M1
    // and not as M followed by "1", while "/mx" falls through to M.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "I", "L", "F", "Q", "S", "D", "O", "B", "M1", "M", "G", "HP", "RP"}));
    EXPECT_GE(CmdLineOptions().capacity, 15);
    ResetCommandLineForTests();
}

TEST(CommandLine, FileOptionsKeepTheNameThatOpened)
{
    // A writable array, since mkdtemp replaces the six X characters in place.
    char dir[] = "/tmp/zenta-cmdXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string inProgramDir = std::string(dir) + "/ONLYHERE.SES";
    // An empty file is enough: the options are only expected to find and open it.
    FILE* f = std::fopen(inProgramDir.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string local = std::string(dir) + "/local.dsk";
    f = std::fopen(local.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The program directory is process-wide, so it is kept here and put back at the end for later
    // tests.
    std::string savedProgramDir = ProgramDir();
    SetProgramDir(dir);

    // Shared by all parses below, so its boxes add up; only the returned texts are compared.
    RecordingPresenter presenter;
    // A bare name found only in the program directory: the path found is kept.
    EXPECT_EQ(Parse({"/SONLYHERE.SES", "/D" + local}, presenter), "");
    EXPECT_EQ(Startup().sessionFile, inProgramDir);
    EXPECT_EQ(Startup().desktopFile, local);
    // A name with a directory is not looked for in the program directory.
    EXPECT_EQ(Parse({"/Osub/ONLYHERE.SES"}, presenter), Err("/Osub/ONLYHERE.SES", "Cannot open options file"));
    // A directory is no file to read a session from or save it to, here or in the program directory.
    std::string sub = std::string(dir) + "/SUB.SES";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    EXPECT_EQ(Parse({"/S" + sub}, presenter), Err("/S" + sub, "Cannot open session file"));
    // The bare name leads to the directory SUB.SES through the program directory, where the parse
    // before gave its full path.
    EXPECT_EQ(Parse({"/DSUB.SES"}, presenter), Err("/DSUB.SES", "Cannot open desktop file"));
    EXPECT_EQ(Parse({"/O" + std::string(dir)}, presenter), Err("/O" + std::string(dir), "Cannot open options file"));
    // rmdir removes only empty directories, so SUB.SES and both files have to go before the
    // temporary directory itself.
    rmdir(sub.c_str());

    SetProgramDir(savedProgramDir);
    std::remove(inProgramDir.c_str());
    std::remove(local.c_str());
    rmdir(dir);
    ResetCommandLineForTests();
}
