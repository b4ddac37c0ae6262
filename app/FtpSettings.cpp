/*
 * Reads the FTP connection settings by line position from a text file in the working directory.
 * When the file exists its first line replaces the default host, even if that line is empty.
 */
#include "FtpSettings.h"

#include "AnsiText.h"
#include "Error.h"
#include "Files.h"
#include "Strings.h"

#include <QFile>

namespace {

const QString ConfigFile = QStringLiteral("atualiza.cfg");

// The next line without its line end; a missing line reads as empty.
QString nextLine(QFile &file)
{
    if (file.atEnd())
        return {};
    QString line = platform::fromAnsi(file.readLine());
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

int wholeNumber(const QString &text)
{
    const std::optional<std::int32_t> value = platform::toWholeNumber(text);
    if (!value)
        throw platform::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return *value;
}

} // namespace

FtpSettings FtpSettings::read(const QString &defaultHost)
{
    FtpSettings settings;
    settings.host = defaultHost;
    if (!platform::files::fileExists(ConfigFile))
        return settings;

    QFile file(platform::files::resolve(ConfigFile));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Não foi possível ler %1: %2").arg(ConfigFile, file.errorString()));
    // Each call consumes one line, so these three statements must keep the file's order.
    settings.host = nextLine(file);
    settings.port = wholeNumber(nextLine(file));
    // Only "FALSE", in any letter case, turns passive mode off; a missing line reads as empty and
    // leaves it on.
    settings.passive = nextLine(file).toUpper() != QLatin1String("FALSE");
    return settings;
}
