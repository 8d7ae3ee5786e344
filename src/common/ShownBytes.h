#pragma once

#include <QByteArrayView>
#include <QString>

namespace tolvane {

// Names that are not plain text, shown so that a person can tell them apart: in file names and
// arguments that do not decode in the system's encoding (UTF-8 here, the ANSI code page on
// Windows), every byte that forms no character reads \xHH; in output lines, every control
// character reads as its bytes the same way.

// The name of the system's encoding in a German sentence ("UTF-8", "der ANSI-Codepage").
QString systemEncodingName();
// Whether bytes decode in the system's encoding without a replacement.
bool decodesStrictly(QByteArrayView bytes);
// "E4" for the byte 0xE4.
QString hexByte(char byte);

// bytes as text, every byte that forms no character as \xHH.
QString bytesShown(QByteArrayView bytes);
// Why bytes are not text, for a message: "kein gültiger Text in der Zeichenkodierung UTF-8: das
// Byte 0xE4 an Stelle 2 bildet kein Zeichen" (the first such byte, counted from 1). Empty when
// they decode.
QString undecodableReason(QByteArrayView bytes);

// text with every control character (tab, line breaks, C1 controls ...) as \xHH of its bytes,
// so that it stays one field of one line.
QString controlsShown(const QString& text);

} // namespace tolvane
