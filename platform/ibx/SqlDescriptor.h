#pragma once

#include <ibase.h>

#include <QString>
#include <QVariant>

#include <cstdlib>
#include <memory>
#include <vector>

namespace platform::ibx {

class Database;
class Transaction;

// An XSQLDA with the buffers its variables point at: the columns of a
// statement's result or the values of its parameters. Internal.
class SqlDescriptor
{
public:
    SqlDescriptor();

    XSQLDA *get() { return m_sqlda.get(); }
    int count() const { return m_sqlda->sqld; }

    // After a describe: makes room for every variable the statement has.
    // True when it had to grow, and the describe must be repeated.
    bool grow();

    // Result columns: buffers for the described types.
    void allocateColumns();
    QString columnName(int index) const;
    QVariant columnValue(int index, Database &database, Transaction &transaction) const;

    // Parameters: call once after describing them, before any bind().
    void rememberParamTypes();
    // Parameters: sends the value in a type the server converts to the
    // described one; a null QVariant sends NULL.
    void bind(int index, const QVariant &value, const Database &database);

private:
    struct Freer { void operator()(XSQLDA *p) const { std::free(p); } };
    using Buffer = std::unique_ptr<std::max_align_t[]>;

    void reset(int capacity);
    char *buffer(int index, size_t bytes);
    void bindBytes(XSQLVAR &var, int index, const QByteArray &bytes, short type);

    std::unique_ptr<XSQLDA, Freer> m_sqlda;
    std::vector<Buffer> m_buffers;
    std::vector<short> m_nulls;
    std::vector<short> m_paramTypes;
    std::vector<short> m_paramSubtypes;
};

} // namespace platform::ibx
