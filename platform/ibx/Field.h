#pragma once

#include <QString>
#include <QVariant>

namespace platform::ibx {

// The value of one column of a query's current row.
class Field
{
public:
    Field(const QString &name, const QVariant &value) : m_name(name), m_value(value) {}

    const QString &fieldName() const { return m_name; }
    const QVariant &value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    // Empty for NULL.
    QString asString() const;
    // 0 for NULL; raises IbError when the value is no whole number in range.
    int asInteger() const;

private:
    QString m_name;
    QVariant m_value;
};

} // namespace platform::ibx
