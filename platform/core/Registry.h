#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// Raised with the operating system's message text for a Windows error code.
class RegistryError : public Error
{
public:
    RegistryError(std::uint32_t code, const QString &message) : Error(message), m_code(code) {}
    std::uint32_t code() const { return m_code; }

private:
    std::uint32_t m_code;
};

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// Windows value types as the registry stores them.
enum RegistryType : std::uint32_t {
    RegNone = 0, RegSz = 1, RegExpandSz = 2, RegBinary = 3, RegDword = 4, RegMultiSz = 7, RegQword = 11
};

struct RegistryData
{
    std::uint32_t type = RegNone;
    QByteArray bytes; // the value's data as Windows stores it (strings as UTF-16LE)
};

// The operating system's text for an error code ("The configuration registry
// key could not be read." for 1012).
QString systemErrorMessage(std::uint32_t code);

// One read-only registry key. On Windows the real registry; elsewhere the
// registry file named by the installation settings, in the registry editor's
// export format.
class RegistryKey
{
public:
    RegistryKey();
    ~RegistryKey();
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    // Opens for reading only; a path beginning with "\" is taken from the root.
    // Raises RegistryError with the system's text when the key does not open,
    // and Error with a clear text when the registry file is malformed.
    void open(RegistryRoot root, const QString &path);
    void close();
    bool isOpen() const;

    // The value's type and data, or nothing when there is no such value.
    std::optional<RegistryData> value(const QString &name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
