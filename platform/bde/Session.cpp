/*
 * Reads aliases and their parameter lines from a text file. Each query runs a new reader over the
 * whole file; the reader cuts the bytes into lines, decodes and trims them, and either opens an
 * alias or adds the line to the alias opened last. A session holds just the path. One malformed
 * line therefore makes each of the three queries raise, even when it belongs to another alias.
 */
#include "platform/bde/Session.h"

#include "platform/core/Settings.h"

#include <QFile>
#include <QStringDecoder>

namespace platform::bde {

namespace {

struct Alias
{
    QString name;
    QStringList params;
};

class AliasFileReader
{
public:
    explicit AliasFileReader(const QString &path) : m_path(path) {}

    QList<Alias> read()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            throw BdeError(QStringLiteral("Cannot open the alias file %1: %2").arg(m_path, file.errorString()));
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        // Cutting at LF leaves the CR of a CR LF file at the end of the line, where trimmed()
        // takes it off.
        const QList<QByteArray> lines = bytes.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Set before the line is decoded, because fail() puts it into the message; counted
            // from 1.
            m_lineNumber = int(i) + 1;
            readLine(decode(lines.at(i)).trimmed());
        }
        return m_aliases;
    }

private:
    [[noreturn]] void fail(const QString &problem) const
    {
        throw BdeError(QStringLiteral("Alias file %1, line %2: %3").arg(m_path).arg(m_lineNumber).arg(problem));
    }

    QString decode(const QByteArray &line) const
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder works lazily: the conversion to QString runs it, so hasError() has to be
        // asked after this line.
        QString text = utf8(line);
        if (utf8.hasError())
            fail(QStringLiteral("the text is not UTF-8"));
        return text;
    }

    void readLine(const QString &line)
    {
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            return;
        if (line.startsWith(u'['))
            startSection(line);
        else
            addParam(line);
    }

    void startSection(const QString &line)
    {
        if (!line.endsWith(u']'))
            fail(QStringLiteral("an alias name must be closed by \"]\""));
        // "[ Main ]" gives "Main"; "[ ]" gives an empty name and is refused below.
        const QString name = line.mid(1, line.size() - 2).trimmed();
        if (name.isEmpty())
            fail(QStringLiteral("empty alias name"));
        // Refusing names that differ only in case leaves findAlias() at most one match.
        for (const Alias &alias : std::as_const(m_aliases)) {
            if (alias.name.compare(name, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("alias %1 is defined a second time").arg(name));
        }
        m_aliases.append({name, {}});
    }

    void addParam(const QString &line)
    {
        if (m_aliases.isEmpty())
            fail(QStringLiteral("a parameter line before the first alias"));
        // An index below 1 covers both a missing "=" and an empty name before it; "PATH=" with an
        // empty value passes.
        if (line.indexOf(u'=') < 1)
            fail(QStringLiteral("not a NAME=value line"));
        m_aliases.last().params.append(line);
    }

    QString m_path;
    int m_lineNumber = 0;
    QList<Alias> m_aliases;
};

// The result points into the given list, so it is valid only while that list lives and is
// unchanged.
const Alias *findAlias(const QList<Alias> &aliases, const QString &name)
{
    for (const Alias &alias : aliases) {
        if (alias.name.compare(name, Qt::CaseInsensitive) == 0)
            return &alias;
    }
    return nullptr;
}

} // namespace

Session Session::defaultSession()
{
    return Session(Settings::current().aliasFile());
}

Session::Session(const QString &aliasFile)
    : m_aliasFile(aliasFile)
{
}

QStringList Session::aliasNames() const
{
    QStringList names;
    for (const Alias &alias : AliasFileReader(m_aliasFile).read())
        names.append(alias.name);
    return names;
}

bool Session::hasAlias(const QString &alias) const
{
    return findAlias(AliasFileReader(m_aliasFile).read(), alias) != nullptr;
}

QStringList Session::aliasParams(const QString &alias) const
{
    // Kept in a local variable because found points into it until the return.
    const QList<Alias> aliases = AliasFileReader(m_aliasFile).read();
    const Alias *found = findAlias(aliases, alias);
    if (!found)
        throw BdeError(QStringLiteral("Alias %1 is not defined in the alias file %2").arg(alias, m_aliasFile));
    return found->params;
}

} // namespace platform::bde
