// CFilesList: the "Script Files" dialog, where the operator lists, ends, restarts and debugs the
// loaded scripts and starts a new one.
#pragma once

#include "frame/dialog/SDialog.h"

#include <string>

class CFilesList : public SDialog {
public:
    enum : uint32_t {
        Template = 21321,
        IdList = 20603,
        IdTerminate = 21323,
        IdTerminateAll = 21322,
        IdRestart = 21370,
        IdDebug = 20896,
        IdName = 20626,
        IdBrowse = 500,
        IdDefines = 20890,
        IdIncludes = 20628,
        IdOpenScriptWin = 21959,
        IdAutoSave = 20553,
        IdStart = 516,
        IdClose = 502,
    };

    explicit CFilesList(QWidget* parent = nullptr);

    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    // The list's lines, one per script from the script list's item 1 on.
    void Refill();

private:
    // The script of the selected line, or null.
    class CommandFile* Selected() const;
    void Start();
    void Browse();
    void Restart();

    std::string name_;
};

// Command 20889: the dialog, modally.
void OpenScriptFilesDialog();
