/*
 * Converts a field's stored value to text or to an int, raising rather than rounding or wrapping a
 * number that does not fit.
 */
#include "platform/ibx/Field.h"

#include "platform/ibx/IbError.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace platform::ibx {

QString Field::asString() const
{
    switch (m_value.typeId()) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads "0.3".
        return QString::number(m_value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return m_value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return m_value.toString();
    }
}

int Field::asInteger() const
{
    if (isNull())
        return 0;
    bool ok = false;
    qlonglong number = 0;
    if (m_value.typeId() == QMetaType::Double || m_value.typeId() == QMetaType::Float) {
        const double d = m_value.toDouble();
        // Checked before the cast, which is undefined for values outside the target's range. 2.5
        // is refused, 2.0 accepted.
        ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e18;
        number = ok ? qlonglong(d) : 0;
    } else {
        number = m_value.toString().trimmed().toLongLong(&ok);
    }
    // 3000000000 parses as a qlonglong but is refused here.
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw IbError(QStringLiteral("'%1' is not a valid integer value (field %2)").arg(asString(), m_name));
    return int(number);
}

} // namespace platform::ibx
