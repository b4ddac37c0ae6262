#pragma once

#include <QString>
#include <QVariant>

namespace platform::bde {

// One field of a data set's current row, as the field accessors give it.
class Field
{
public:
    Field(const QString &name, const QVariant &value) : m_name(name), m_value(value) {}

    const QString &name() const { return m_name; }
    const QVariant &value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    // Empty for NULL.
    QString asString() const;
    // 0 for NULL; raises BdeError when the value is no 32-bit whole number.
    int asInteger() const;

private:
    QString m_name;
    QVariant m_value;
};

} // namespace platform::bde
