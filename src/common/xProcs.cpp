/*
 * Text helpers: counting and extracting separator-delimited fields, replacing a character, parsing
 * a signed 32-bit integer in decimal or hexadecimal, and lower-casing ASCII letters. Each works on
 * a copy and leaves its argument unchanged.
 */
#include "common/xProcs.h"

namespace tolvane {

int FieldCount(const QString& text, QChar separator)
{
    if (text.isEmpty())
        return 0;
    // "a;b;" gives 3, because a trailing separator ends an empty last field.
    return 1 + int(text.count(separator));
}

QString ExtractField(const QString& text, QChar separator, int index)
{
    if (index < 0)
        return {};
    qsizetype start = 0;
    // Each pass skips one field; for index 2 of "a;b;c" the start ends up after the second ';'.
    for (int i = 0; i < index; ++i) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    // A length of -1 takes the rest of the text when the field is the last.
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString ReplaceChar(const QString& text, QChar c, const QString& replacement)
{
    QString result = text;
    result.replace(c, replacement);
    return result;
}

std::optional<qint32> textToInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (text.at(i) == u'x' || text.at(i) == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // Fails when nothing follows the blanks, sign or prefix, as in "", "-" or "0x".
    if (i >= n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Stopping just above 2^32 keeps the 64-bit accumulator from overflowing on long digit
        // strings.
        if (value > qint64(1) << 32)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // "-2147483648" passes, "2147483648" fails, and "$FFFFFFFF" (4294967295) fails instead of
    // wrapping to -1.
    if (value < -0x80000000LL || value > 0x7fffffffLL)
        return std::nullopt;
    return qint32(value);
}

QString asciiLower(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Only A to Z move up by 32; other letters such as Ä stay as they are.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return result;
}

} // namespace tolvane
