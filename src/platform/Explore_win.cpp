// Windows: the folder is opened with the shell's "explore" verb, as Explorer's own context menu does.
#include "platform/Explore.h"

#include "platform/FileError.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

namespace tolvane {

void exploreFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        throw TolvaneError(QStringLiteral("Das System kann den angegebenen Pfad nicht finden: ") + folder);
    const std::wstring path = QDir::toNativeSeparators(folder).toStdWString();
    // Values above 32 mean success.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"explore", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        throw TolvaneError(QStringLiteral("Der Ordner ") + folder +
                           QStringLiteral(" konnte nicht im Dateimanager geöffnet werden"));
}

} // namespace tolvane
