#include "common/ShownBytes.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace tolvane {

QString systemEncodingName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("der ANSI-Codepage");
#else
    return QStringLiteral("UTF-8");
#endif
}

bool decodesStrictly(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decoding happens on this conversion
    Q_UNUSED(text);
    return !decoder.hasError();
}

QString hexByte(char byte)
{
    return QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
}

namespace {

// Walks bytes as characters and as bytes that form none: onText gets each run of bytes that forms
// a character, onByte the index of each byte that does not.
template <typename OnText, typename OnByte> void walkBytes(QByteArrayView bytes, OnText onText, OnByte onByte)
{
    for (qsizetype i = 0; i < bytes.size();) {
        // The shortest run of bytes from i that forms a character (at most 4 in UTF-8).
        const qsizetype longest = std::min<qsizetype>(4, bytes.size() - i);
        qsizetype length = 1;
        while (length <= longest && !decodesStrictly(bytes.sliced(i, length)))
            ++length;
        if (length <= longest) {
            onText(bytes.sliced(i, length));
            i += length;
        } else {
            onByte(i);
            ++i;
        }
    }
}

} // namespace

QString bytesShown(QByteArrayView bytes)
{
    QString shown;
    walkBytes(
        bytes, [&](QByteArrayView text) { shown += QFile::decodeName(text.toByteArray()); },
        [&](qsizetype i) { shown += QStringLiteral("\\x") + hexByte(bytes.at(i)); });
    return shown;
}

QString undecodableReason(QByteArrayView bytes)
{
    qsizetype first = -1;
    walkBytes(
        bytes, [](QByteArrayView) {},
        [&](qsizetype i) {
            if (first < 0)
                first = i;
        });
    if (first < 0)
        return {};
    return QStringLiteral("kein gültiger Text in der Zeichenkodierung %1: das Byte 0x%2 an Stelle %3 bildet "
                          "kein Zeichen")
        .arg(systemEncodingName(), hexByte(bytes.at(first)), QString::number(first + 1));
}

QString controlsShown(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control) {
            shown += c;
            continue;
        }
        for (const char byte : QString(c).toUtf8())
            shown += QStringLiteral("\\x") + hexByte(byte);
    }
    return shown;
}

} // namespace tolvane
