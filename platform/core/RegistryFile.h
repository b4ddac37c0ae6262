#pragma once

#include "platform/core/Registry.h"

#include <QHash>
#include <QString>
#include <optional>

namespace platform {

// The contents of a file in the registry editor's export format
// ("Windows Registry Editor Version 5.00" or "REGEDIT4"), read the way the
// editor imports it: later lines win, "[-key]" and "name"=- remove. Key paths
// and value names are compared without regard to letter case.
class RegistryFile
{
public:
    // Raises RegistryError when the file is missing or cannot be read, and
    // Error naming the file and line when it is malformed.
    static RegistryFile load(const QString &path);
    static RegistryFile parse(const QByteArray &contents, const QString &path);

    // A full path such as "HKEY_LOCAL_MACHINE\Software". A key exists when it
    // is listed or lies above one that is; a root always exists.
    bool hasKey(const QString &keyPath) const;
    std::optional<RegistryData> value(const QString &keyPath, const QString &name) const;

    static QString normalizedKey(const QString &keyPath);
    static bool isRootName(const QString &name);

private:
    friend class RegistryFileParser;

    void setValue(const QString &keyPath, const QString &name, const RegistryData &data);
    void removeValue(const QString &keyPath, const QString &name);
    void addKey(const QString &keyPath);
    void removeKey(const QString &keyPath);

    // normalized key path -> case-folded value name -> data
    QHash<QString, QHash<QString, RegistryData>> m_keys;
};

} // namespace platform
