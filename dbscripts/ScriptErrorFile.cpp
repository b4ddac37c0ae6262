#include "ScriptErrorFile.h"

#include "Error.h"
#include "ScriptStrings.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QStringView>

namespace {

// Qt's long time format carries the time zone, which a system time format
// does not: without it the name reads as the system writes the time.
QString withoutTimeZone(const QString &format)
{
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't')
            kept += c;
    }
    return kept.trimmed();
}

// Windows-1252 from 0x80 to 0x9F; the other codes up to 0xFF are Latin-1's.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A character the code page lacks becomes "?", as the system writes it.
char ansiByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kAnsiHigh[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

QByteArray ansiLine(const QString &line)
{
    QByteArray bytes;
    bytes.reserve(line.size() + 2);
    for (const char32_t c : QStringView(line).toUcs4())
        bytes += ansiByte(c);
    return bytes + "\r\n";
}

} // namespace

QString ScriptErrorFile::name(const QDateTime &moment, const QString &entry, const QLocale &locale)
{
    const QString date = locale.toString(moment.date(), locale.dateFormat(QLocale::ShortFormat));
    const QString time = locale.toString(moment.time(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    const QString name = QStringLiteral("SCRIPT_ERRO_DT_") + ReplaceChar(date, QStringLiteral("/"), QStringLiteral("-"))
                         + QStringLiteral("_HR_") + ReplaceChar(time, QStringLiteral(":"), QStringLiteral("-"))
                         + QLatin1Char(' ') + entry + QStringLiteral(".TXT");
    // An alias or a locale may bring either character in elsewhere; the file
    // must still land in the working directory under one plain name.
    return ReplaceChar(ReplaceChar(name, QStringLiteral("/"), QStringLiteral("-")), QStringLiteral(":"),
                       QStringLiteral("-"));
}

QStringList ScriptErrorFile::errorBlock(const QString &message)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // The block is one comment. The message repeats the failing statement,
    // whose own comment would end it early: its "*/" is written "* /".
    QString text = message;
    text.replace(QLatin1String("*/"), QLatin1String("* /"));
    QStringList block{QStringLiteral("/* ERRO: "), QStringLiteral(" ")};
    block += text.split(lineEnd);
    block << QStringLiteral(" ") << QStringLiteral(".....  */") << QStringLiteral(" ");
    return block;
}

void ScriptErrorFile::save(const QString &fileName, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += ansiLine(line);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw platform::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, file.errorString()));
}
