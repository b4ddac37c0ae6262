/*
 * Two pure text helpers that build a new string and leave their arguments unchanged.
 */
#include "ScriptStrings.h"

QString ReplaceChar(const QString &text, const QString &find, const QString &replacement)
{
    if (find.size() != 1)
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == find.at(0))
            result += replacement;
        else
            result += c;
    }
    return result;
}

QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        // Letters outside a to z fail this test: "aé" becomes "Aé".
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}
