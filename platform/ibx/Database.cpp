/*
 * Manages one attachment: open() builds the parameter block, attaches and takes a fresh serial,
 * and close() ends the active transactions before detaching. A nonzero m_handle is what counts as
 * connected, so both failure paths clear it before raising. The text codec is chosen along with
 * the parameter block, so that encode() and decode() follow the connection's character set.
 */
#include "platform/ibx/Database.h"

#include "platform/ibx/ClientEnvironment.h"
#include "platform/ibx/Status.h"
#include "platform/ibx/Transaction.h"

#include <QFile>

#include <atomic>

namespace platform::ibx {

// m_handle is a plain unsigned int whose address is passed to the client library as a handle, so
// the sizes must agree.
static_assert(sizeof(isc_db_handle) == sizeof(unsigned int));

namespace {

// Starts at 1, so a serial of 0 means never attached. It is shared by all Database objects, hence
// atomic.
std::atomic<quint64> nextSerial{1};

void appendItem(QByteArray &block, char item, const QByteArray &value)
{
    // An item is a tag, one length byte and the value, so 255 bytes is the limit: "bob" is stored
    // as tag, 3, b, o, b. The bytes count after encoding, not the characters.
    if (value.size() > 255)
        throw IbError(QStringLiteral("Connection parameter too long"));
    block.append(item);
    block.append(char(value.size()));
    block.append(value);
}

} // namespace

Database::Database(QObject *parent)
    : QObject(parent)
{
    // Gives encode() and decode() a working codec before the first open().
    chooseCodec({});
}

Database::~Database()
{
    // An exception leaving a destructor would end the program, and close() can raise.
    try {
        close();
    } catch (const Error &) {
        // The attachment goes with the process anyway; nothing to tell.
    }
}

void Database::setDefaultTransaction(Transaction *transaction)
{
    m_defaultTransaction = transaction;
    if (transaction && !transaction->defaultDatabase())
        transaction->setDefaultDatabase(this);
}

void Database::open()
{
    if (connected())
        return;
    ClientEnvironment::prepare();
    // Raises on a bad parameter line before anything is attached.
    const QByteArray block = parameterBlock();
    const QByteArray path = QFile::encodeName(m_databaseName);
    Status status;
    isc_attach_database(status, 0, path.constData(), &m_handle,
                        short(block.size()), block.constData());
    if (status.failed()) {
        m_handle = 0;
        status.check();
    }
    // Set before the handler runs, so that work done there already sees the new serial.
    m_serial = nextSerial++;
    if (m_afterConnect)
        m_afterConnect();
}

void Database::close()
{
    if (!connected())
        return;
    // Must come before the detach, while the handle is still valid for the rollbacks.
    endTransactions();
    Status status;
    isc_detach_database(status, &m_handle);
    // A failed detach still leaves nothing usable behind.
    m_handle = 0;
    status.check();
}

void Database::endTransactions()
{
    for (Transaction *transaction : std::as_const(m_transactions)) {
        if (transaction->active())
            transaction->abandon();
    }
}

QByteArray Database::parameterBlock()
{
    QByteArray block(1, char(isc_dpb_version1));
    QString characterSet;
    for (const QString &line : std::as_const(m_params)) {
        if (line.trimmed().isEmpty())
            continue;
        // Only the first '=' separates, so "password=a=b" gives "a=b", and blanks in the value are
        // kept. With no '=' the whole line is the name and the value is empty.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (name == QLatin1String("user_name"))
            appendItem(block, isc_dpb_user_name, value.toUtf8());
        else if (name == QLatin1String("password"))
            appendItem(block, isc_dpb_password, value.toUtf8());
        else if (name == QLatin1String("sql_role_name"))
            appendItem(block, isc_dpb_sql_role_name, value.toUtf8());
        else if (name == QLatin1String("lc_ctype"))
            characterSet = value.trimmed();
        else
            throw IbError(QStringLiteral("Unknown connection parameter: %1").arg(name));
    }
    // Held back until all lines are read, so the last lc_ctype wins and the block and the codec
    // get the same set.
    if (!characterSet.isEmpty())
        appendItem(block, isc_dpb_lc_ctype, characterSet.toLatin1());
    block.append(char(isc_dpb_sql_dialect));
    block.append(char(1));
    block.append(char(sqlDialect()));
    chooseCodec(characterSet);
    return block;
}

void Database::chooseCodec(const QString &characterSet)
{
    const QString set = characterSet.toUpper();
    const char *name = "windows-1252";
    if (set == QLatin1String("UTF8") || set == QLatin1String("UNICODE_FSS"))
        name = "UTF-8";
    else if (set == QLatin1String("ISO8859_1"))
        name = "ISO-8859-1";
    // Stateless, so that each text is converted by itself and an incomplete sequence at the end of
    // one cannot affect the next.
    m_encoder = QStringEncoder(name, QStringConverter::Flag::Stateless);
    m_decoder = QStringDecoder(name, QStringConverter::Flag::Stateless);
}

QByteArray Database::encode(const QString &text) const
{
    return m_encoder.encode(text);
}

QString Database::decode(const QByteArray &bytes) const
{
    return m_decoder.decode(bytes);
}

void Database::checkConnected(const char *what) const
{
    if (!connected())
        throw IbError(QStringLiteral("Database not open: cannot %1").arg(QLatin1String(what)));
}

void Database::addTransaction(Transaction *transaction)
{
    // Registering twice keeps one entry, so endTransactions() meets each transaction once.
    if (!m_transactions.contains(transaction))
        m_transactions.append(transaction);
}

void Database::removeTransaction(Transaction *transaction)
{
    m_transactions.removeAll(transaction);
}

} // namespace platform::ibx
