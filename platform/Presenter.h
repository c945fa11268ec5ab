// The one path through which every modal box and standard dialog reaches the operator.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QString;
class QWidget;

// Message-box styles and answers keep the system's values, so callers read as the system does.
enum : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// All texts are the program's code page 1251 strings; the presenter converts them for Qt.
// owner is the widget the box belongs to, or null for none. It is typed so that a pane whose
// first base is not the widget converts to its widget part on the way in.
struct MessageBoxRequest {
    std::string caption;
    std::string text;
    uint32_t style = MB_OK;   // MB_ type | icon | default button
    bool system = false;      // the system's own box (no program dialog; start-up and fatal refusals)
    uint32_t helpId = 0;
    QWidget* owner = nullptr;
};

struct FileFilter {
    std::string name;     // "Intel HEX files"
    std::string patterns; // "*.hex;*.h86"
};

struct FileDialogRequest {
    bool save = false;
    std::string caption;
    std::string directory;            // initial directory, may be empty
    std::string fileName;             // preset name (may carry a directory)
    std::vector<FileFilter> filters;
    int filterIndex = 0;              // preselected filter
    std::string defaultExtension;     // without the dot
    bool mustExist = false;           // open: the file must exist
    bool overwritePrompt = false;     // save: ask before replacing
    bool multiSelect = false;         // open: several files may be chosen at once
    QWidget* owner = nullptr;
};

struct FileDialogResult {
    bool ok = false;
    std::string fileName;               // full name as chosen; with several, the first
    std::vector<std::string> fileNames; // every full name chosen, in the dialog's order
    int filterIndex = 0;
};

struct ListChoiceRequest {
    std::string caption;
    std::vector<std::string> items;
    int selected = -1; // preselected index; outside the list: nothing selected
    uint32_t helpId = 0;
    QWidget* owner = nullptr;
};

// A colour as the system keeps it: 0x00BBGGRR.
struct ColorRequest {
    std::string caption;
    uint32_t color = 0;
    // The dialog's 16 custom colours, shown at the start and written back only after OK;
    // null: the dialog keeps its own.
    std::array<uint32_t, 16>* customColors = nullptr;
    QWidget* owner = nullptr;
};

struct FontSpec {
    std::string face;
    int pointSize = 10;
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool fixedPitch = false;
};

struct FontRequest {
    std::string caption;
    FontSpec font;
    bool fixedPitchOnly = false;
    QWidget* owner = nullptr;
};

struct DirectoryRequest {
    std::string caption;
    std::string directory;
    QWidget* owner = nullptr;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Returns the button pressed (IDOK, IDYES, ...).
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
    virtual FileDialogResult FileDialog(const FileDialogRequest& request) = 0;
    // Returns the chosen index, or -1 for Cancel or OK with nothing selected.
    virtual int ChooseFromList(const ListChoiceRequest& request) = 0;
    virtual std::optional<uint32_t> ChooseColor(const ColorRequest& request) = 0;
    virtual std::optional<FontSpec> ChooseFont(const FontRequest& request) = 0;
    virtual std::optional<std::string> ChooseDirectory(const DirectoryRequest& request) = 0;
};

// The buttons of a message-box style, in the order the box shows them.
std::vector<int> MessageBoxButtons(uint32_t style);
// The default answers: what pressing Enter in each box gives.
int DefaultMessageBoxAnswer(uint32_t style);          // the default button
FileDialogResult DefaultFileAnswer(const FileDialogRequest& request); // the preset name, if any
int DefaultListAnswer(const ListChoiceRequest& request);              // the preselected item

// The presenter in use: the one installed, else the offscreen presenter when there is no
// QApplication or Qt runs on its "offscreen" platform, else the interactive one.
Presenter& GetPresenter();
// Installs a presenter (null: back to the automatic choice); returns the one installed before.
Presenter* SetPresenter(Presenter* presenter);
// True when the automatic choice is the offscreen presenter.
bool PresenterIsOffscreen();

// The system's own message box (no owner window).
int SystemMessageBox(std::string_view text, std::string_view caption, uint32_t style);

// Texts cross into Qt through the program's code-page tables, which live above this layer:
// start-up installs them here. Until then texts are taken as Latin-1.
using ToQtText = QString (*)(std::string_view cp1251);
using FromQtText = std::string (*)(const QString& text);
void SetPresenterTextCodec(ToQtText toQt, FromQtText fromQt);
QString PresenterToQt(std::string_view cp1251);
std::string PresenterFromQt(const QString& text);

// Installs a presenter for one scope (tests).
class ScopedPresenter {
public:
    explicit ScopedPresenter(Presenter* presenter) : previous_(SetPresenter(presenter)) {}
    ~ScopedPresenter() { SetPresenter(previous_); }
    ScopedPresenter(const ScopedPresenter&) = delete;
    ScopedPresenter& operator=(const ScopedPresenter&) = delete;

private:
    Presenter* previous_;
};
