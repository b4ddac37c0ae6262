#pragma once

#include <QObject>
#include <QPointer>
#include <QStringConverter>
#include <QStringList>

#include <functional>

namespace platform::ibx {

class Transaction;

// One attachment to a local database through the client library. A plain path
// opens the file with the embedded engine; "host:path" (or "host/port:path")
// goes to a server. Every attachment and every statement uses SQL dialect 1.
//
// Parameter lines are "name=value": user_name, password, lc_ctype (the
// connection's character set; texts are sent in it, Windows-1252 when none is
// given) and sql_role_name. Names are matched without regard to letter case.
class Database : public QObject
{
    Q_OBJECT

public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &path) { m_databaseName = path; }

    const QStringList &params() const { return m_params; }
    void setParams(const QStringList &lines) { m_params = lines; }

    static constexpr int sqlDialect() { return 1; }

    Transaction *defaultTransaction() const { return m_defaultTransaction; }
    // Also makes this database the transaction's own when it has none yet.
    void setDefaultTransaction(Transaction *transaction);

    // Runs after every successful attach, before open() returns. What it
    // throws comes out of open(), and the connection stays open.
    void setAfterConnect(std::function<void()> handler) { m_afterConnect = std::move(handler); }

    // Does nothing when connected already.
    void open();
    // Rolls back the transactions still active on this connection (their work
    // was never committed by anyone), then detaches. Does nothing when closed.
    void close();
    bool connected() const { return m_handle != 0; }

    // For the components of this library.
    unsigned int *handle() { return &m_handle; }
    // Changes at every attach, so statement handles of an earlier attachment
    // are known to be gone.
    quint64 connectionSerial() const { return m_serial; }
    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;
    // Raises when closed; names what was about to be done.
    void checkConnected(const char *what) const;

private:
    friend class Transaction;
    void addTransaction(Transaction *transaction);
    void removeTransaction(Transaction *transaction);

    QByteArray parameterBlock();
    void chooseCodec(const QString &characterSet);
    void endTransactions();

    QString m_databaseName;
    QStringList m_params;
    QPointer<Transaction> m_defaultTransaction;
    QList<Transaction *> m_transactions;
    std::function<void()> m_afterConnect;
    unsigned int m_handle = 0;
    quint64 m_serial = 0;
    mutable QStringEncoder m_encoder;
    mutable QStringDecoder m_decoder;
};

} // namespace platform::ibx
