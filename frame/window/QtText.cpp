// Qt text conversion through the program's own code page table.
#include "frame/window/QtText.h"

#include "common/CodePage.h"

QString ToQ(std::string_view cp1251)
{
    std::u16string u = Cp1251ToUtf16(cp1251);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

// A character the code page lacks stays as the program holds it in file names (escaped), so a
// name chosen or typed in a dialog opens the file it names.
std::string FromQ(const QString& text)
{
    return Utf16ToName(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}
