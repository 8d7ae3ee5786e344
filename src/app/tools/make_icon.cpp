// Writes the application's icon: a PNG for the desktop entry of an installed Tolvane, or a Windows
// icon (.ico) for the executable's icon resource, the Start-menu shortcut and the file types.
#include "app/gui/Artwork.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    tolvane::artwork::paintAppIcon(p, image.rect());
    p.end();
    return image;
}

template <typename T> void append(QByteArray& out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An icon file whose images are PNGs (what Windows reads since Vista), each drawn at its own size
// so the small ones stay sharp: the usual Explorer and Start-menu sizes up to SIZE.
bool writeIco(const QString& path, int size)
{
    std::vector<int> sizes;
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        if (s < size)
            sizes.push_back(s);
    sizes.push_back(size);

    std::vector<QByteArray> pngs;
    for (int s : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!drawIcon(s).save(&buffer, "PNG"))
            return false;
        pngs.push_back(png);
    }

    QByteArray out;
    append<quint16>(out, 0); // reserved
    append<quint16>(out, 1); // an icon, not a cursor
    append<quint16>(out, quint16(sizes.size()));
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const quint8 side = sizes[i] >= 256 ? 0 : quint8(sizes[i]); // 0 stands for 256
        append<quint8>(out, side);
        append<quint8>(out, side);
        append<quint8>(out, 0); // no palette
        append<quint8>(out, 0);
        append<quint16>(out, 1);  // planes
        append<quint16>(out, 32); // bits per pixel
        append<quint32>(out, quint32(pngs[i].size()));
        append<quint32>(out, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        out.append(png);

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    const int size = argc == 3 ? QByteArray(argv[1]).toInt() : 0;
    const QString path = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool ico = path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive);
    if (size < 1 || (ico && size > 256)) {
        std::fprintf(stderr, "usage: tolvane-make-icon SIZE FILE.png|FILE.ico   (an icon file holds at most 256)\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (ico)
        return writeIco(path, size) ? 0 : 1;
    return drawIcon(size).save(path) ? 0 : 1;
}
