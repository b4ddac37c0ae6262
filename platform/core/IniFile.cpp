/*
 * Reads a settings text in one pass into a flat hash. read loads and decodes the file, parse walks
 * the lines while remembering the current section, and value looks a name up later. Both sides
 * build the hash key through slot, so a stored and a requested name always fold alike.
 */
#include "platform/core/IniFile.h"

#include <QFile>
#include <QStringList>

namespace platform {

namespace {

// Only blanks and tabs: a scrambled value may well begin with a no-break space.
QString trimBlanks(QStringView text)
{
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin).toString();
}

} // namespace

IniFile IniFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return parse(QString::fromUtf8(bytes));
}

IniFile IniFile::parse(const QString &text)
{
    IniFile ini;
    QString section;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = trimBlanks(raw);
        const qsizetype closing = line.indexOf(u']');
        // Text after the bracket is ignored; a line without one falls through and may still count
        // as a key.
        if (line.startsWith(u'[') && closing > 0) {
            section = trimBlanks(QStringView(line).mid(1, closing - 1));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u';') || equals <= 0)
            continue;
        QString value = trimBlanks(QStringView(line).mid(equals + 1));
        // The size test keeps a lone quote from serving as both ends of a pair.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        const QString key = slot(section, trimBlanks(QStringView(line).left(equals)));
        if (!ini.m_values.contains(key))
            ini.m_values.insert(key, value);
    }
    return ini;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return m_values.value(slot(section, key), fallback);
}

QString IniFile::slot(const QString &section, const QString &key)
{
    // Lines are split at the line break, so it cannot occur in a parsed name: "a" with "bc" and
    // "ab" with "c" stay apart.
    return (section + u'\n' + key).toCaseFolded();
}

} // namespace platform
