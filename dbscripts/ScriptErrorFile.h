#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The file in which a failed script is saved, in the working directory. The
// confirmation window finds it by its "SCRIPT_ERRO" prefix and keeps every
// later update from starting until it is removed.
class ScriptErrorFile
{
public:
    // "SCRIPT_ERRO_DT_<date>_HR_<time> <entry>.TXT", the date in the locale's
    // short format and the time in its long one, "/" and ":" written as "-".
    static QString name(const QDateTime &moment, const QString &entry, const QLocale &locale = QLocale::system());

    // The comment block that goes before the script: the message's lines
    // between "/* ERRO: " and ".....  */", with nothing in them that ends a
    // comment.
    static QStringList errorBlock(const QString &message);

    // Writes the lines in Windows-1252, each ended by CR LF, replacing a file
    // of that name only once the whole text is written. Raises platform::Error.
    static void save(const QString &fileName, const QStringList &lines);
};
