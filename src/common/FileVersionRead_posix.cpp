// The file version of one of our binaries on Linux and other POSIX systems: ELF files have no
// version resource, so the build stamps the version text into every binary (FileVersionStamp.cpp).
#include "common/xProcs.h"

#include "common/FileVersion.h"

#include <QFile>
#include <QRegularExpression>

namespace tolvane {

QString GetFileVersionString(const QString& path)
{
    // Keeps the stamp linked into every binary that can show a version, even from a static library.
    static const char* const ownStamp = fileVersionStamp();
    Q_UNUSED(ownStamp);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // The marker is put together at run time, so this function's own code never matches it.
    const QByteArray marker = QByteArray(kFileVersionMarkerHead) + kFileVersionMarkerTail;
    static const QRegularExpression versionPattern(
        QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})\\$"));
    QByteArray window;
    const qint64 chunk = 1 << 20;
    while (!file.atEnd()) {
        const QByteArray data = file.read(chunk);
        if (data.isEmpty())
            break;
        window += data;
        qsizetype at = window.indexOf(marker);
        while (at >= 0) {
            const QString rest = QString::fromLatin1(window.mid(at + marker.size(), 32));
            const QRegularExpressionMatch m = versionPattern.match(rest);
            if (m.hasMatch()) {
                QStringList parts;
                for (int i = 1; i <= 4; ++i)
                    parts << QString::number(m.captured(i).toUInt() & 0xffff);
                return parts.join(u'.');
            }
            if (at + marker.size() + 32 > window.size())
                break; // the version may continue in the next chunk
            at = window.indexOf(marker, at + 1);
        }
        // keep a tail long enough for a marker cut by the chunk boundary
        if (window.size() > marker.size() + 64)
            window = window.right(marker.size() + 64);
    }
    return QStringLiteral("?");
}

} // namespace tolvane
