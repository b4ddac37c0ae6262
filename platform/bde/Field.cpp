/*
 * Turns a row value into text or a 32-bit integer, the integer by way of the text, so byte arrays
 * and strings parse alike.
 */
#include "platform/bde/Field.h"

#include "platform/bde/Session.h"

namespace platform::bde {

QString Field::asString() const
{
    if (m_value.isNull())
        return {};
    if (m_value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(m_value.toByteArray());
    return m_value.toString();
}

int Field::asInteger() const
{
    // NULL has to leave here: its empty text would fail toInt() and raise.
    if (m_value.isNull())
        return 0;
    const QString text = asString().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw BdeError(QStringLiteral("'%1' is not a valid integer value for field %2").arg(text, m_name));
    return value;
}

} // namespace platform::bde
