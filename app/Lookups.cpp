/*
 * Looks up configuration values from the registry and from database aliases, and turns scrambled
 * texts back into plain ones. The two lookups fail differently: the registry one raises an error,
 * while the alias one returns an empty text.
 */
#include "Lookups.h"

#include "AnsiText.h"
#include "Error.h"
#include "bde/Session.h"

#include <QStringList>
#include <QtEndian>
#include <optional>

namespace {

// The scrambling scheme's fixed factor, shared with the tools that store the
// scrambled values.
constexpr int kScrambleFactor = 3;

constexpr std::uint32_t kErrorCantRead = 1012;

[[noreturn]] void throwCantRead()
{
    throw platform::RegistryError(kErrorCantRead, platform::systemErrorMessage(kErrorCantRead));
}

} // namespace

QString Unscramble(const QString &scrambled)
{
    if (scrambled.isEmpty())
        return {};
    const QChar keyChar = scrambled.at(0);
    // A first character that is no digit counts as key 0, which shifts nothing.
    const int key = keyChar >= u'0' && keyChar <= u'9' ? keyChar.unicode() - u'0' : 0;
    QString plain;
    plain.reserve(scrambled.size() - 1);
    for (qsizetype i = 1; i < scrambled.size(); ++i) {
        // With key 2 each code drops by 6, so "2gh" gives "ab". The mask wraps results below zero
        // into one byte: code 5 with key 9 is 5 - 27 = -22, which becomes 234.
        const int code = (int(scrambled.at(i).unicode()) - kScrambleFactor * key) & 0xFF;
        plain.append(QChar(char16_t(code)));
    }
    return plain;
}

RegistryValue ReadRegistryValue(platform::RegistryRoot root, const QString &keyPath, const QString &valueName)
{
    platform::RegistryKey registry;
    registry.open(root, keyPath);
    const std::optional<platform::RegistryData> data = registry.value(valueName);
    if (!data)
        throwCantRead();
    switch (data->type) {
    case platform::RegSz:
    case platform::RegExpandSz: {
        const QByteArray &bytes = data->bytes;
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        // Registry strings usually include their terminating NUL, which must not end up in the
        // text; anything after the first one is dropped.
        const qsizetype end = text.indexOf(QChar(u'\0'));
        return end < 0 ? text : text.left(end);
    }
    case platform::RegDword:
        // The conversion below reads four bytes whatever the array holds, so the length is checked
        // first.
        if (data->bytes.size() != 4)
            throwCantRead();
        return qFromLittleEndian<std::int32_t>(data->bytes.constData());
    case platform::RegBinary:
        return platform::fromAnsi(data->bytes);
    default:
        throwCantRead();
    }
}

QString RegistryValueText(const RegistryValue &value)
{
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return QString::number(*number);
    return std::get<QString>(value);
}

QString GetAliasParam(const QString &aliasName, const QString &paramName)
{
    QString value;
    if (aliasName.isEmpty() || paramName.isEmpty())
        return value;
    try {
        const QStringList lines = platform::bde::Session::defaultSession().aliasParams(aliasName);
        // The "=" keeps a parameter from matching a longer one that begins with the same words.
        const QString prefix = paramName + QLatin1Char('=');
        const QString databaseName = QStringLiteral("DATABASE NAME=");
        const bool serverName = paramName == QLatin1String("SERVER NAME");
        // The loop has no early exit, so a later matching line overrides an earlier one, whichever
        // of the two prefixes it has.
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                value = line.mid(prefix.size()).left(100);
            else if (serverName && line.startsWith(databaseName))
                value = line.mid(databaseName.size()).left(100);
        }
    } catch (const std::exception &) {
        // An alias the session does not know, or no session at all: no value.
    }
    return value;
}
