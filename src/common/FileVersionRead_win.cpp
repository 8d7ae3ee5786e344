// The file version of one of our binaries on Windows: the fixed part of its VERSIONINFO resource,
// read with the version functions as Explorer reads it.
#include "common/xProcs.h"

#include <QDir>

#include <vector>

#include <windows.h>

namespace tolvane {

QString GetFileVersionString(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0)
        return QStringLiteral("?");
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(name.c_str(), 0, size, data.data()))
        return QStringLiteral("?");
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != VS_FFI_SIGNATURE)
        return QStringLiteral("?");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(HIWORD(info->dwFileVersionMS))
        .arg(LOWORD(info->dwFileVersionMS))
        .arg(HIWORD(info->dwFileVersionLS))
        .arg(LOWORD(info->dwFileVersionLS));
}

} // namespace tolvane
