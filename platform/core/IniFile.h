#pragma once

#include <QHash>
#include <QString>

namespace platform {

// A settings file read the way Windows reads one: "[Section]" lines and
// "key=value" lines, the value taken as written but for blanks at its ends and
// one pair of enclosing quotes, so "," ";" and "\" inside stay part of it.
// Section and key names ignore letter case; of repeated keys the first counts.
class IniFile
{
public:
    // A missing or unreadable file reads as empty.
    static IniFile read(const QString &path);
    static IniFile parse(const QString &text);

    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;

private:
    static QString slot(const QString &section, const QString &key);

    QHash<QString, QString> m_values;
};

} // namespace platform
