/*
 * Turns a client library status vector into one IbError, with the status lines in order and the
 * context last.
 */
#include "platform/ibx/IbError.h"

#include <ibase.h>

#include <QStringList>

namespace platform::ibx {

static_assert(sizeof(ISC_STATUS) == sizeof(std::intptr_t));

IbError IbError::fromStatus(const std::intptr_t *status, const QString &context)
{
    QStringList lines;
    const ISC_STATUS *cursor = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << QString::fromLocal8Bit(buffer);
    if (lines.isEmpty())
        lines << QStringLiteral("Unknown database error");
    if (!context.isEmpty())
        lines << context;
    // The second element is an error code only when the first is isc_arg_gds.
    const long code = status[0] == isc_arg_gds ? long(status[1]) : 0;
    return IbError(lines.join(QLatin1Char('\n')), code);
}

} // namespace platform::ibx
