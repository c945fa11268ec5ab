// The help engine's stand-in: records every request and opens our help pages where they exist.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Help commands keep the values the program passes.
enum : uint32_t {
    HELP_CONTEXT = 0x1,
    HELP_QUIT = 0x2,
    HELP_CONTENTS = 0x3,
    HELP_CONTEXTPOPUP = 0x8,
    HELP_FINDER = 0xB,
    HELP_KEY = 0x101,
    HELP_PARTIALKEY = 0x105,
};

struct HelpRequestRecord {
    std::string file;
    uint32_t command = 0;
    uint32_t context = 0; // the data word of the command (a context id, or 0)
    std::string key;      // the keyword of HELP_KEY and HELP_PARTIALKEY
    std::string page;     // the page opened, empty when none
    bool operator==(const HelpRequestRecord&) const = default;
};

// Help for file ("X.HLP"). Its pages are the HTML files of the folder beside it named after it
// ("X/"): "<context>.html" for a context, else "index.html". A missing help file gets the
// help engine's own message box; HELP_QUIT only closes, so it never complains.
void ShowHelp(std::string_view file, uint32_t command, uint32_t context, std::string_view key = {});

const std::vector<HelpRequestRecord>& HelpRequests();
void ClearHelpRequests();

// Opens a page; the default opens it in the desktop's browser, except on Qt's offscreen
// platform. Tests install their own.
using HelpPageOpener = void (*)(const std::string& page);
void SetHelpPageOpener(HelpPageOpener opener);
