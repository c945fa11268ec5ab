// A session of the running program that opens its dialogs prints no warning of Qt's.
#include "AppTestSupport.h"
#include "frame/main/CommandRouter.h"

#include <QApplication>
#include <QDialog>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_warnings;

void Record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform of the tests says this of every window it shows; a desktop does not.
    if (type != QtDebugMsg && type != QtInfoMsg && text != "This plugin does not support propagateSizeHints()")
        g_warnings.push_back(text.toStdString());
}

} // namespace

TEST(QtWarnings, OpeningTheDialogsPrintsNone)
{
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&Record);
    int opened = 0;
    RunProgram([&opened](ApWindow& frame) {
        for (uint32_t command : {CM_DISPLAYOPTIONS, CM_LOAD, CM_SAVE, CM_CALCULATOR, CM_EDITOROPEN, CM_ADDWATCH}) {
            QTimer::singleShot(50, qApp, [&opened] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    ++opened;
                    dialog->reject();
                }
            });
            RouteCommand(frame, command);
        }
    });
    qInstallMessageHandler(previous);
    EXPECT_EQ(opened, 6);
    EXPECT_EQ(g_warnings, std::vector<std::string>{});
}
