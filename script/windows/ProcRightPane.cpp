// The source window's right pane: values of the script variables on the visible lines.
#include "script/windows/ProcRightPane.h"

#include "common/Format.h"
#include "editor/EditorOptions.h"
#include "frame/window/PFrameWindow.h"
#include "script/windows/EProcWindow.h"
#include "symbols/SymbolFormat.h"

#include <QStatusBar>

ProcRightPane::ProcRightPane(EProcWindow* window, QWidget* parent) : SourceRightPane(window, parent) {}

EProcWindow* ProcRightPane::Window() const
{
    return dynamic_cast<EProcWindow*>(editor_);
}

void ProcRightPane::SetupWindow()
{
    const bool first = !IsSetUp();
    EditorRightPane::SetupWindow();
    // A bar as high as the source window's keeps the pane's lines beside the text's.
    if (first && PaneFrame()) {
        auto* bar = new QStatusBar(PaneFrame());
        bar->setSizeGripEnabled(false);
        PaneFrame()->Insert(*bar, LocationBottom);
    }
}

bool ProcRightPane::ValuesUnavailable()
{
    EProcWindow* window = Window();
    return !window || !window->Script() || window->IsModified();
}

void ProcRightPane::FillValueTexts(std::vector<std::string>& out)
{
    EProcWindow* window = Window();
    const std::string prefix = window ? Format("#%s#", window->ShownScriptName()) : std::string();
    for (size_t i = 0; i < names_.size();) {
        const std::string& word = names_[i];
        // "$name" is a name of the shell; any other is the script's variable.
        const std::string name = !word.empty() && word[0] == '$' ? word.substr(1) : prefix + word;
        const uint32_t width = ValueWidth();
        std::string text(width + 1, '\0');
        ::FormatSymbolValue(width, ERPFormat, static_cast<uint16_t>(GetSymbolFormatFlags() | kFmtValue), name.c_str(),
                            text.data());
        text.resize(std::char_traits<char>::length(text.c_str()));
        if (!text.empty() && text[0] == '?') {
            DropWord(i);
            continue;
        }
        out.push_back(std::move(text));
        ++i;
    }
}
