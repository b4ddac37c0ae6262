/*
 * Gives read access to one registry key through two implementations chosen at compile time: system
 * calls on Windows, a parsed registry file elsewhere. In both, the Impl pointer is the whole
 * state: it is set only when open succeeds, and a null pointer means closed. A caller opens a key,
 * asks for values and may open another on the same object; the destructor closes what is left.
 */
#include "platform/core/Registry.h"

#include "platform/core/Settings.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/core/RegistryFile.h"

#include <QHash>
#endif

namespace platform {

namespace {

// The open key is taken from the root whether or not the path begins with "\".
QString withoutLeadingSeparator(const QString &path)
{
    // Only one separator is dropped: "\Software\A" becomes "Software\A".
    return path.startsWith(u'\\') ? path.mid(1) : path;
}

} // namespace

#ifdef _WIN32

QString systemErrorMessage(std::uint32_t code)
{
    wchar_t buffer[512];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        buffer, DWORD(std::size(buffer)), nullptr);
    // The length is 0 when the system has no text for the code, which gives an empty string;
    // trimming removes the line break that system messages end with.
    return QString::fromWCharArray(buffer, int(length)).trimmed();
}

struct RegistryKey::Impl
{
    HKEY key = nullptr;
};

void RegistryKey::open(RegistryRoot root, const QString &path)
{
    // Indexed by the value of RegistryRoot, so the order must match the enumeration: LocalMachine
    // is 2 and picks HKEY_LOCAL_MACHINE.
    static const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG};
    // Full read access first, then less, as a read-only open does.
    static const REGSAM rights[] = {KEY_READ, STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, KEY_QUERY_VALUE};
    // Closing first means that a failed open leaves the object closed, not still on the earlier
    // key.
    close();
    const QString subKey = withoutLeadingSeparator(path);
    LONG status = ERROR_SUCCESS;
    for (const REGSAM access : rights) {
        HKEY key = nullptr;
        status = RegOpenKeyExW(roots[int(root)], reinterpret_cast<LPCWSTR>(subKey.utf16()), 0, access, &key);
        if (status == ERROR_SUCCESS) {
            d = std::make_unique<Impl>(Impl{key});
            return;
        }
    }
    // The status is that of the last and narrowest attempt.
    throw RegistryError(std::uint32_t(status), systemErrorMessage(std::uint32_t(status)));
}

void RegistryKey::close()
{
    if (d)
        RegCloseKey(d->key);
    d.reset();
}

std::optional<RegistryData> RegistryKey::value(const QString &name) const
{
    if (!d)
        return std::nullopt;
    const auto *valueName = reinterpret_cast<LPCWSTR>(name.utf16());
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call only reports the size; the second call fetches the data. A value
    // that grows in between no longer fits and reads as absent.
    if (RegQueryValueExW(d->key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    QByteArray bytes(int(size), '\0');
    if (RegQueryValueExW(d->key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(bytes.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(int(size));
    return RegistryData{type, bytes};
}

#else

// The texts of an English Windows for the codes a registry read can meet.
QString systemErrorMessage(std::uint32_t code)
{
    static const QHash<std::uint32_t, QString> texts = {
        {0, QStringLiteral("The operation completed successfully.")},
        {2, QStringLiteral("The system cannot find the file specified.")},
        {3, QStringLiteral("The system cannot find the path specified.")},
        {5, QStringLiteral("Access is denied.")},
        {1009, QStringLiteral("The configuration registry database is corrupt.")},
        {1010, QStringLiteral("The configuration registry key is invalid.")},
        {1011, QStringLiteral("The configuration registry key could not be opened.")},
        {1012, QStringLiteral("The configuration registry key could not be read.")},
        {1013, QStringLiteral("The configuration registry key could not be written.")},
    };
    // A code not listed gives an empty text.
    return texts.value(code);
}

const char *rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::Users: return "HKEY_USERS";
    case RegistryRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    }
    return "";
}

struct RegistryKey::Impl
{
    // Each open key owns its parsed copy, so later changes to the file show only after another
    // open.
    RegistryFile file;
    QString key;
};

void RegistryKey::open(RegistryRoot root, const QString &path)
{
    close();
    const QString key = QLatin1String(rootName(root)) + u'\\' + withoutLeadingSeparator(path);
    // Settings and registry file are read anew here; a load that throws leaves the key closed.
    RegistryFile file = RegistryFile::load(Settings::current().registryFile());
    // A key that merely lies above a listed one opens too, though value then finds nothing in it.
    if (!file.hasKey(key))
        throw RegistryError(2, systemErrorMessage(2));
    d = std::make_unique<Impl>(Impl{std::move(file), key});
}

void RegistryKey::close()
{
    d.reset();
}

std::optional<RegistryData> RegistryKey::value(const QString &name) const
{
    if (!d)
        return std::nullopt;
    return d->file.value(d->key, name);
}

#endif

RegistryKey::RegistryKey() = default;

RegistryKey::~RegistryKey()
{
    close();
}

bool RegistryKey::isOpen() const
{
    return d != nullptr;
}

} // namespace platform
