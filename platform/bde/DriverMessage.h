#pragma once

#include <QSqlError>
#include <QString>

namespace platform::bde {

// The server's own text when it gave one, else the driver's.
inline QString driverMessage(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText() : text;
}

} // namespace platform::bde
