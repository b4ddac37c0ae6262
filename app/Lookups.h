#pragma once

#include "Registry.h"

#include <QString>
#include <cstdint>
#include <variant>

// A registry value as the lookups return it: a text or a 32-bit integer.
using RegistryValue = std::variant<QString, std::int32_t>;

// Turns a stored scrambled text into plain text: the first character is the
// key digit, every further character moves down by the fixed factor times it.
QString Unscramble(const QString &scrambled);

// Reads one value for reading only. Raises RegistryError with the system's
// text when the key does not open, or (1012) when the value is missing or of
// a type other than string, expandable string, DWORD or binary.
RegistryValue ReadRegistryValue(platform::RegistryRoot root, const QString &keyPath, const QString &valueName);

// The text of a value: an integer becomes its decimal digits.
QString RegistryValueText(const RegistryValue &value);

// One parameter of a session alias: the value of its last "name=" line, at
// most 100 characters; for "SERVER NAME" a "DATABASE NAME=" line counts too.
// Empty for an empty argument, an unknown alias or parameter, or any
// failure. Never raises.
QString GetAliasParam(const QString &aliasName, const QString &paramName);
