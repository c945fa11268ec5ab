// What an editor text needs from outside: status, messages, questions, clipboard, prompts. What
// changed in the text and its view goes to its watchers (editor/DocWatcher.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The editor status text (already formatted).
    virtual void Status(const std::string& /*text*/) {}
    // A numbered message, formatted, through the program's message path; information or error.
    virtual void Message(const std::string& /*text*/, bool /*information*/) {}
    // The full name of the text's file, for the messages that name it.
    virtual std::string TextFileName() const { return {}; }
    // A wait box with the text while a long operation runs; an empty text takes it away.
    virtual void Wait(const char* /*text*/) {}
    // A line was inserted (or removed) at line, after the text's own bookmarks followed it: the
    // global bookmarks of the text's file follow too.
    virtual void LineShifted(uint32_t /*line*/, bool /*inserted*/) {}
    // The prompt box; false on Cancel.
    virtual bool Prompt(uint32_t /*titleId*/, uint32_t /*promptId*/, uint32_t /*historyId*/, std::string& /*text*/)
    {
        return false;
    }
    // An integer expression; false when it does not evaluate (the evaluator has reported it).
    virtual bool EvalInteger(const std::string& text, uint32_t& value);
    // A list to choose from; -1 on Cancel.
    virtual int ChooseFromList(const std::string& /*title*/, const std::vector<std::string>& /*items*/) { return -1; }
    // Symbol names (registers and register bits) that begin with the prefix.
    virtual void SymbolNames(const std::string& /*prefix*/, std::vector<std::string>& /*names*/) {}
    // The write-up candidates were collected anew (none when there was no fragment).
    virtual void WordsCollected(const std::vector<std::string>& /*words*/) {}
    // Several candidates: true when a shown word pane takes the choice instead of a list.
    virtual bool ChooseWordInPane() { return false; }
    // The clipboard: plain text and the editor's own form beside it. False when the clipboard
    // could not be used.
    virtual bool SetClipboard(const std::string& /*text*/, const std::string& /*privateForm*/, bool /*clearFirst*/)
    {
        return false;
    }
    virtual bool GetClipboard(std::string& /*text*/, std::string& /*privateForm*/) { return false; }
};
