/*
 * Sets up a temporary settings file, points VANDUUPDATE_INI at it and puts the earlier value back
 * on destruction. All writing goes through one helper, which replaces the content and throws on a
 * failed or short write. The alias file does not exist until one of the two write methods is
 * called.
 */
#include "tests/bde/AliasInstallation.h"

#include <QFile>

#include <stdexcept>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

AliasInstallation::AliasInstallation()
    : m_previousIni(qgetenv("VANDUUPDATE_INI"))
{
    const QString ini = m_dir.filePath(QStringLiteral("vanduupdate.ini"));
    writeFile(ini, "[Platform]\nAliasFile=aliases.ini\n");
    qputenv("VANDUUPDATE_INI", ini.toLocal8Bit());
}

AliasInstallation::~AliasInstallation()
{
    // qgetenv gives an empty array for an unset variable, so empty is restored as unset.
    if (m_previousIni.isEmpty())
        qunsetenv("VANDUUPDATE_INI");
    else
        qputenv("VANDUUPDATE_INI", m_previousIni);
}

QString AliasInstallation::aliasFile() const
{
    return m_dir.filePath(QStringLiteral("aliases.ini"));
}

void AliasInstallation::writeAliasFile(const QByteArray &content) const
{
    writeFile(aliasFile(), content);
}

void AliasInstallation::writeAliases(const QList<QPair<QString, QStringList>> &aliases) const
{
    QString text;
    for (const auto &[name, lines] : aliases)
        text += u'[' + name + QStringLiteral("]\n") + lines.join(u'\n') + u'\n';
    writeAliasFile(text.toUtf8());
}
