// One of the two processes of tst_profilefile: writes count keys prefix0, prefix1, ... into
// section of a settings file, one write at a time, while the other process writes its own keys.
// It starts when the file go appears, so both run at once, and prints how often it found the
// other writer half-way through its keys (other0 there, otherN-1 not yet), which shows that
// the writes did interleave.
#include "platform/ProfileFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    const QString& path = args.at(1);
    const QString& section = args.at(2);
    const QString& prefix = args.at(3);
    const QString& other = args.at(4);
    const int count = args.at(5).toInt();
    const QString& go = args.at(6);
    for (int i = 0; i < 10000 && !QFileInfo::exists(go); ++i)
        QThread::msleep(1);

    tolvane::ProfileFile ini(path);
    int othersHalfWay = 0;
    for (int i = 0; i < count; ++i) {
        QString error;
        if (!ini.write(prefix + QString::number(i), section, QStringLiteral("Wert %1").arg(i), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const QString none = QStringLiteral("-");
        if (ini.read(other + u'0', section, none) != none &&
            ini.read(other + QString::number(count - 1), section, none) == none)
            ++othersHalfWay;
    }
    std::printf("%d\n", othersHalfWay);
    return 0;
}
