// The program's entry: the application object of the toolkit, the registrations, then OwlMain.
#include "app/OwlMain.h"
#include "app/Registrations.h"
#include "platform/NumericLocale.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Qt takes its own options (-platform, -display, ...) out of argv; OwlMain sees the rest.
    QApplication qapp(argc, argv);
    KeepNumbersInCLocale();
    RegisterAll();
    return OwlMain(argc, argv);
}
