/*
 * Owns an XSQLDA, the client library's description of a statement's columns or parameters, with
 * the memory its entries point to, and converts between that memory and QVariant. For columns the
 * order is describe, grow and describe again if needed, allocateColumns, then columnValue after
 * each fetch. For parameters, rememberParamTypes must follow the describe and come before the
 * first bind, which overwrites the described types. Data buffers and null flags are kept in lists
 * parallel to the entries.
 */
#include "platform/ibx/SqlDescriptor.h"

#include "platform/ibx/Database.h"
#include "platform/ibx/Status.h"
#include "platform/ibx/Transaction.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <ctime>

namespace platform::ibx {

namespace {

QDateTime fromTimestamp(const ISC_TIMESTAMP &value)
{
    // struct tm counts years from 1900 and months from 0, hence the corrections below.
    tm t{};
    isc_decode_timestamp(&value, &t);
    // The time counts ten-thousandths of a second and struct tm has no fractions, so they are
    // taken from the remainder: 12345678 leaves 5678, which gives 567 ms.
    const int msec = int(value.timestamp_time % 10000) / 10;
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                     QTime(t.tm_hour, t.tm_min, t.tm_sec, msec));
}

ISC_TIMESTAMP toTimestamp(const QDateTime &value)
{
    tm t{};
    t.tm_year = value.date().year() - 1900;
    t.tm_mon = value.date().month() - 1;
    t.tm_mday = value.date().day();
    t.tm_hour = value.time().hour();
    t.tm_min = value.time().minute();
    t.tm_sec = value.time().second();
    ISC_TIMESTAMP stamp{};
    isc_encode_timestamp(&t, &stamp);
    // The encoding covers whole seconds only, so the milliseconds are added afterwards: 250 ms are
    // 2500 units.
    stamp.timestamp_time += value.time().msec() * 10;
    return stamp;
}

QVariant scaled(qint64 value, short scale)
{
    // The scale is a power of ten: 12345 with scale -2 gives 123.45. Unscaled values stay 64-bit
    // integers, while scaled ones become doubles with their limited precision.
    if (scale == 0)
        return QVariant::fromValue(value);
    return double(value) * std::pow(10.0, scale);
}

QByteArray readBlob(ISC_QUAD id, Database &database, Transaction &transaction)
{
    Status status;
    isc_blob_handle blob = 0;
    isc_open_blob2(status, database.handle(), transaction.handle(), &blob, &id, 0, nullptr);
    status.check();
    QByteArray data;
    char segment[16384];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &length, sizeof segment, segment);
        // isc_segment means that the segment was longer than the buffer: this part is good and the
        // next call goes on with the rest.
        if (rc != 0 && rc != isc_segment)
            break;
        data.append(segment, length);
    }
    // The normal end of the blob also arrives as an error code, isc_segstr_eof, and must not count
    // as a failure.
    const bool failed = status.failed() && status.get()[1] != isc_segstr_eof;
    // The close gets its own status, so that it cannot overwrite the read's error, which is raised
    // only once the blob is closed.
    Status closeStatus;
    isc_close_blob(closeStatus, &blob);
    if (failed)
        status.check();
    return data;
}

} // namespace

SqlDescriptor::SqlDescriptor()
{
    // One entry is just a start: the first describe tells how many are needed, and grow() makes
    // room for them.
    reset(1);
}

void SqlDescriptor::reset(int capacity)
{
    m_sqlda.reset(static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(capacity))));
    if (!m_sqlda)
        throw std::bad_alloc();
    m_sqlda->version = SQLDA_VERSION1;
    m_sqlda->sqln = short(capacity);
    // The new entries are zeroed and point to no buffers, so the old buffers and flags can go.
    m_buffers.clear();
    m_nulls.clear();
}

bool SqlDescriptor::grow()
{
    // sqld is the number of entries the statement needs, sqln the number there is room for. With 5
    // needed and room for 1, a new descriptor for 5 is made; it is empty, so after true the caller
    // must describe again.
    if (m_sqlda->sqld <= m_sqlda->sqln)
        return false;
    reset(m_sqlda->sqld);
    return true;
}

char *SqlDescriptor::buffer(int index, size_t bytes)
{
    // Both lists get their full size at once, because sqlind points into m_nulls and a later
    // resize could move the flags.
    if (m_buffers.size() < size_t(count())) {
        m_buffers.resize(count());
        m_nulls.assign(count(), 0);
    }
    // Rounds up to whole units and adds one, so that even 0 bytes get memory, aligned for any of
    // the types: with units of 16 bytes, 20 bytes take 35 / 16 + 1 = 3 units.
    const size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1;
    m_buffers[index] = Buffer(new std::max_align_t[units]);
    return reinterpret_cast<char *>(m_buffers[index].get());
}

void SqlDescriptor::allocateColumns()
{
    for (int i = 0; i < count(); ++i) {
        XSQLVAR &var = m_sqlda->sqlvar[i];
        size_t bytes = var.sqllen;
        // The lowest bit of sqltype only says whether NULL is possible, so it is masked off. A
        // VARYING value starts with a length field that sqllen does not include.
        if ((var.sqltype & ~1) == SQL_VARYING)
            bytes += sizeof(short);
        var.sqldata = buffer(i, bytes);
        var.sqlind = &m_nulls[i];
    }
}

QString SqlDescriptor::columnName(int index) const
{
    const XSQLVAR &var = m_sqlda->sqlvar[index];
    // An alias, as in SELECT A AS B, goes before the column's own name.
    if (var.aliasname_length > 0)
        return QString::fromUtf8(var.aliasname, var.aliasname_length);
    return QString::fromUtf8(var.sqlname, var.sqlname_length);
}

QVariant SqlDescriptor::columnValue(int index, Database &database, Transaction &transaction) const
{
    const XSQLVAR &var = m_sqlda->sqlvar[index];
    // The flag has a meaning only if the type allows NULL; a negative value then gives an invalid
    // QVariant.
    if ((var.sqltype & 1) && *var.sqlind < 0)
        return {};
    const char *data = var.sqldata;
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
        return database.decode(QByteArray(data, var.sqllen));
    case SQL_VARYING: {
        short length = 0;
        std::memcpy(&length, data, sizeof length);
        return database.decode(QByteArray(data + sizeof length, length));
    }
    case SQL_SHORT:
        return scaled(*reinterpret_cast<const short *>(data), var.sqlscale);
    case SQL_LONG:
        return scaled(*reinterpret_cast<const ISC_LONG *>(data), var.sqlscale);
    case SQL_INT64:
        return scaled(*reinterpret_cast<const ISC_INT64 *>(data), var.sqlscale);
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float *>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return *reinterpret_cast<const double *>(data);
    case SQL_TIMESTAMP:
        return fromTimestamp(*reinterpret_cast<const ISC_TIMESTAMP *>(data));
    case SQL_TYPE_DATE:
        // A lone date or time is put into a timestamp whose other half is 0, and that half is
        // dropped after decoding.
        return fromTimestamp({*reinterpret_cast<const ISC_DATE *>(data), 0}).date();
    case SQL_TYPE_TIME:
        return fromTimestamp({0, *reinterpret_cast<const ISC_TIME *>(data)}).time();
    case SQL_BOOLEAN:
        return *data != 0;
    case SQL_BLOB: {
        // The row holds only the blob's id, so the content takes further calls in the given
        // transaction.
        const QByteArray bytes = readBlob(*reinterpret_cast<const ISC_QUAD *>(data), database, transaction);
        if (var.sqlsubtype == isc_blob_text)
            return database.decode(bytes);
        return bytes;
    }
    default:
        throw IbError(QStringLiteral("Unsupported column type %1 (%2)").arg(var.sqltype).arg(columnName(index)));
    }
}

void SqlDescriptor::rememberParamTypes()
{
    m_paramTypes.clear();
    m_paramSubtypes.clear();
    for (int i = 0; i < count(); ++i) {
        m_paramTypes.push_back(short(m_sqlda->sqlvar[i].sqltype & ~1));
        m_paramSubtypes.push_back(m_sqlda->sqlvar[i].sqlsubtype);
    }
}

void SqlDescriptor::bindBytes(XSQLVAR &var, int index, const QByteArray &bytes, short type)
{
    // The lowest bit says that the value may be NULL, which makes the server look at sqlind.
    var.sqltype = short(type | 1);
    // Fits a short: bind() sends numbers and timestamps as 8 bytes and limits text to 32765.
    var.sqllen = short(bytes.size());
    var.sqlscale = 0;
    var.sqldata = buffer(index, bytes.size());
    // The copy is needed because callers pass temporary bytes that are gone before the statement
    // runs.
    std::memcpy(var.sqldata, bytes.constData(), bytes.size());
    m_nulls[index] = 0;
    var.sqlind = &m_nulls[index];
}

void SqlDescriptor::bind(int index, const QVariant &value, const Database &database)
{
    XSQLVAR &var = m_sqlda->sqlvar[index];
    const short described = m_paramTypes.at(index);
    if (value.isNull()) {
        bindBytes(var, index, QByteArray(), SQL_TEXT);
        var.sqlsubtype = 0;
        // bindBytes sets the flag to 0, so it can be set to NULL only after that call.
        m_nulls[index] = -1;
        return;
    }
    // The value's own type decides how it is sent, not the parameter's. Types without a case, such
    // as bool or ULongLong, go on as text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long: {
        const ISC_INT64 number = value.toLongLong();
        bindBytes(var, index, QByteArray(reinterpret_cast<const char *>(&number), sizeof number), SQL_INT64);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        bindBytes(var, index, QByteArray(reinterpret_cast<const char *>(&number), sizeof number), SQL_DOUBLE);
        return;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A QDate becomes midnight of that day.
        const ISC_TIMESTAMP stamp = toTimestamp(value.toDateTime());
        bindBytes(var, index, QByteArray(reinterpret_cast<const char *>(&stamp), sizeof stamp), SQL_TIMESTAMP);
        return;
    }
    default:
        break;
    }
    // Text goes as text in the connection's character set; the server converts
    // it to the parameter's type.
    const bool textParam = described == SQL_TEXT || described == SQL_VARYING;
    // A byte array is sent as it is; other values are turned into text and encoded.
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                   : database.encode(value.toString());
    if (bytes.size() > 32765)
        throw IbError(QStringLiteral("Parameter value too long (%1 bytes)").arg(bytes.size()));
    // For text the subtype names the character set. An earlier NULL has set the entry's subtype to
    // 0, so the remembered one is put back.
    const short subtype = textParam ? m_paramSubtypes.at(index) : 0;
    bindBytes(var, index, bytes, SQL_TEXT);
    var.sqlsubtype = subtype;
}

} // namespace platform::ibx
