#pragma once

#include <QString>

namespace platform::vcl {

// Compares at most maxLength characters of each text for the user's default
// locale, letter case ignored: below, at or above 0 as the first sorts
// before, equal to or after the second.
int AnsiStrLIComp(const QString &first, const QString &second, qsizetype maxLength);

} // namespace platform::vcl
