// BaseWindow32 and its panes in the desktop file: the frame's keys, one section per pane.
#include "frame/window/BaseWindow32.h"

#include "common/Format.h"
#include "common/INIStream.h"
#include "frame/window/PWindow.h"

#include <QSplitter>

#include <algorithm>
#include <vector>

namespace {

// Because "_Pane_" follows the frame's name directly, the prefix of "Window1" does not match
// "Window10_Pane_0". SavePaneState builds its section names in the same form, and LoadState finds
// them by this prefix, so the two must change together.
std::string PanePrefix(const std::string& frameSection)
{
    return frameSection + "_Pane_";
}

} // namespace

bool BaseWindow32::SaveState(INIStream& ini)
{
    // A copy, because ini.section is set back to it before the frame's keys are written and again
    // before returning.
    const std::string name = ini.section;
    // The frame's own section and its pane sections go; "Window1" never takes "Window10" along.
    ini.RemoveSection(name.c_str());
    // Without this, a frame saved with three panes and later with two would keep its old third
    // pane section, and LoadState would still go through it.
    ini.RemoveSectionsPrefixed(PanePrefix(name).c_str());
    const auto placement = EncodePlacement(GetPlacement());
    ini.section = name;
    ini << INIPut("Base", static_cast<uint8_t>(1)) << INIPut("Id", kind) << INIPut("IsMaximized", isMaximized)
        << INIPut("Style", Style()) << INIPut("ExStyle", ExStyle())
        << INIPut("WINDOWPLACEMENT", placement.data(), static_cast<uint16_t>(placement.size()));
    // The index becomes part of the section name: the second pane of "Window1" is written to
    // "Window1_Pane_1".
    for (uint32_t i = 0; i < panes.count; ++i)
        SavePaneState(*panes[i], ini, i);
    ini.section = name;
    return true;
}

void SavePaneState(PWindow& pane, INIStream& ini, uint32_t index)
{
    const auto font = EncodeLogFont(LogFontFromSpec(pane.fontDesc));
    const QRect rect = pane.geometry();
    // The push and the pop at the end bracket the change of section, so the pane's own SaveState
    // writes into the pane's section and the caller gets the frame's section back.
    ini.PushSection();
    ini.section = Format("%s_Pane_%u", ini.section, index);
    // The size is taken from the widget at the moment of saving; LoadState later uses W to bring
    // the splitter back to the saved widths.
    pane.W = static_cast<uint32_t>(rect.width());
    pane.H = static_cast<uint32_t>(rect.height());
    ini << INIPut("Id", pane.Id) << INIPut("W", pane.W) << INIPut("H", pane.H) << INIPut("CaretX", pane.grid.CaretX)
        << INIPut("CaretY", pane.grid.CaretY) << INIPut("Title", pane.Title) << INIPut("Toolbar", pane.Toolbar)
        << INIPut("StartItem", pane.grid.StartItem) << INIPut("StartHItem", pane.grid.StartHItem)
        << INIPut("NumItems", pane.grid.NumItems) << INIPut("NumHItems", pane.grid.NumHItems)
        << INIPut("CurItem", pane.grid.CurItem) << INIPut("LOGFONT", font.data(), static_cast<uint16_t>(font.size()));
    pane.SaveState(ini);
    ini.PopSection();
}

void LoadPaneState(PWindow& pane, INIStream& ini, bool olderForm)
{
    CellGrid& g = pane.grid;
    ini >> INIGet("CurItem", g.CurItem) >> INIGet("NumHItems", g.NumHItems) >> INIGet("NumItems", g.NumItems)
        >> INIGet("StartHItem", g.StartHItem) >> INIGet("StartItem", g.StartItem);
    uint8_t toolbar = pane.Toolbar, title = pane.Title;
    ini >> INIGet("Toolbar", toolbar) >> INIGet("Title", title);
    int16_t caretY = static_cast<int16_t>(g.CaretY), caretX = static_cast<int16_t>(g.CaretX);
    ini >> INIGet("CaretY", caretY) >> INIGet("CaretX", caretX);
    g.CaretX = caretX;
    g.CaretY = caretY;

    // The present font is the starting value on both paths. If nothing replaces it, for instance
    // when no older reader is installed, the comparison below finds no difference and the pane's
    // font is left alone.
    const LogFont present = LogFontFromSpec(pane.fontDesc);
    LogFont font = present;
    if (!olderForm) {
        ini >> INIGet("H", pane.H, 0) >> INIGet("W", pane.W, 0);
        const auto presentBytes = EncodeLogFont(present);
        std::array<uint8_t, LogFontSize> bytes = presentBytes;
        ini >> INIGet("LOGFONT", bytes.data(), presentBytes.data(), static_cast<uint16_t>(bytes.size()));
        font = DecodeLogFont(bytes.data());
    } else if (OlderReaders().readLogFont16) {
        OlderReaders().readLogFont16(ini, font);
    }
    // The title flag is read per pane but acts on the whole child frame: a change shows or hides
    // the frame's title bar.
    if (title != pane.Title) {
        pane.Title = title;
        if (BaseWindow32* frame = pane.Frame32())
            frame->SetTitleBar(title != 0);
    }
    pane.SetToolbarPosition(toolbar);
    // A stored font out of all measure (a damaged or foreign file) leaves the pane's own.
    if (LogFontUsable(font) && EncodeLogFont(font) != EncodeLogFont(present)) {
        pane.ApplyFont(SpecFromLogFont(font));
        pane.SetFont();
    }
    // The pane's own state is read last, when its grid values, toolbar and font are already in
    // place.
    pane.LoadState(ini);
}

bool BaseWindow32::LoadState(INIStream& ini, bool olderForm)
{
    const std::string name = ini.section;
    WindowPlacement placement = GetPlacement();
    if (olderForm) {
        if (OlderReaders().readPlacement16)
            OlderReaders().readPlacement16(ini, placement);
        // The older form is read from the frame's own section rather than from pane sections, so
        // just one pane is restored: the first whose Id equals the frame's kind.
        for (PWindow* pane : panes)
            if (pane->Id == kind) {
                LoadPaneState(*pane, ini, true);
                break;
            }
        ini.section = name;
        SetPlacement(placement);
        return true;
    }

    uint32_t style = Style(), exStyle = ExStyle();
    uint8_t maximized = 0;
    const auto present = EncodePlacement(placement);
    std::array<uint8_t, WindowPlacementSize> bytes = present;
    ini >> INIGet("Style", style) >> INIGet("ExStyle", exStyle)
        >> INIGet("WINDOWPLACEMENT", bytes.data(), present.data(), static_cast<uint16_t>(bytes.size()))
        >> INIGet("IsMaximized", maximized);
    placement = DecodePlacement(bytes.data());
    // The placement is applied again after SetStyle, because showing or hiding the title bar
    // changes the window flags and sets the geometry anew; the second call puts back the normal
    // rectangle and the minimised or maximised state.
    SetPlacement(placement);
    SetStyle(style);
    SetPlacement(placement);
    // The stored flag acts on the window state alone and the field stays 0 after a load. As
    // setWindowState replaces the whole state, a set flag also wins over a minimised placement.
    isMaximized = 0;
    if (maximized)
        setWindowState(Qt::WindowMaximized);

    // Each pane section restores the first pane of its kind not restored yet.
    std::vector<PWindow*> waiting(panes.begin(), panes.end());
    // The names are gathered before the panes are read, so the iterator has finished by the time
    // ini.section starts to change.
    std::vector<std::string> sections;
    for (SectionIterator it(ini, PanePrefix(name).c_str()); it.Current(); it.Next())
        sections.emplace_back(it.Current());
    for (const std::string& section : sections) {
        ini.section = section;
        uint32_t id = 0;
        ini >> INIGet("Id", id, 0);
        // Taking each restored pane off the waiting list lets several panes share an Id: with two
        // of the same kind, the first section goes to the first pane and the second section to the
        // other.
        auto found = std::find_if(waiting.begin(), waiting.end(), [id](PWindow* p) { return p->Id == id; });
        if (found == waiting.end())
            continue; // a pane section of no pane here
        LoadPaneState(**found, ini, false);
        waiting.erase(found);
    }
    ini.section = name;

    // The saved widths come back: the splitter beside each pane but the last moves by what
    // the pane lacks (or has over) its saved width.
    if (panes.count >= 2) {
        QList<int> sizes = Splitter()->sizes();
        const int n = std::min(static_cast<int>(panes.count), static_cast<int>(sizes.size()));
        for (int i = 0; i + 1 < n; ++i) {
            PWindow* pane = panes[static_cast<uint32_t>(i)];
            // A width of 0 means that none was saved, so this splitter position is left alone.
            if (!pane->W)
                continue;
            // What one side gains the other loses, so the total stays the same. With sizes 200 and
            // 400, a pane 200 wide and a saved width of 300, 100 moves over and gives 300 and 300.
            // A saved width of 900 would ask for 700, but the clamp stops at 399 and gives 599 and
            // 1.
            const int delta = static_cast<int>(pane->W) - pane->width();
            const int moved = std::clamp(delta, 1 - sizes[i], sizes[i + 1] - 1);
            sizes[i] += moved;
            sizes[i + 1] -= moved;
        }
        Splitter()->setSizes(sizes);
    }
    return true;
}
