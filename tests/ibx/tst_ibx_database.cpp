/*
 * Checks how a Firebird connection opens, fails, closes and carries transactions. A test makes a
 * temporary database file, gives a Database its name and login, opens it, and then looks at the
 * connection state, the error text or the stored rows. errorOf yields the text of the IbError that
 * a call raises. Where the Connection fixture is used, the database is already open with a default
 * transaction, and c.file reads the stored data apart from that transaction, so it shows committed
 * work.
 */
#include "tests/fixtures/support/ErrorOf.h"
#include "tests/fixtures/firebird/Connection.h"
#include "platform/ibx/IbError.h"
#include "platform/ibx/Query.h"

#include <QTcpServer>
#include <QtTest>

using fixtures::Connection;
using platform::ibx::Database;
using platform::ibx::IbError;
using platform::ibx::Query;
using platform::ibx::Transaction;
using fixtures::TempFirebirdDatabase;

namespace {

// COUNT(*) yields one row even for an empty table, so the field can be read straight after open()
// without testing eof(). The table name is joined into the SQL text, since a parameter cannot
// stand for a table. open() starts the transaction if it is not active and leaves it running, so
// the caller has to end it.
int countRows(Database &database, Transaction &transaction, const QString &table)
{
    Query query;
    query.setDatabase(&database);
    query.setTransaction(&transaction);
    query.setSql(QStringLiteral("SELECT COUNT(*) CT FROM ") + table);
    query.open();
    return query.fieldByName(QStringLiteral("CT")).asInteger();
}

} // namespace

// The slots share no members, and each test works on a file of its own. Qt Test calls a slot
// ending in _data first and then runs the matching test once for each row.
class TestIbxDatabase : public QObject
{
    Q_OBJECT

private slots:
    void openAndClose();
    void failedOpenGivesClientMessage_data();
    void failedOpenGivesClientMessage();
    void hostPrefixGoesToServer();
    void unknownParameterRefused();
    void afterConnectRunsBeforeOpenReturns();
    void afterConnectErrorLeavesConnectionOpen();
    void connectionIsDialectOne_data();
    void connectionIsDialectOne();
    void severalTransactionsOnOneAttachment();
    void transactionStateErrors();
    void closeRollsBackActiveWork();
    void destroyedTransactionRollsBack();
};

void TestIbxDatabase::openAndClose()
{
    // Declared before the Database, so that on leaving the scope the Database is destroyed first,
    // while the file object still exists.
    TempFirebirdDatabase file;
    Database database;
    database.setDatabaseName(file.path());
    database.setParams(TempFirebirdDatabase::loginParams());
    QVERIFY(!database.connected());
    database.open();
    QVERIFY(database.connected());
    database.open(); // a second open leaves the connection as it is
    QVERIFY(database.connected());
    database.close();
    QVERIFY(!database.connected());
    // Closing what is already closed must pass quietly: an exception would end the test here.
    database.close();
    database.open(); // the same component opens again
    QVERIFY(database.connected());
}

// The rows list fragments that must all occur in the message. A comparison of the whole text would
// not do, because the client's message also names the file, and that lies in a temporary folder
// with a new name on each run.
void TestIbxDatabase::failedOpenGivesClientMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("missing file") << QStringLiteral("missing.fdb")
                                  << QStringList{QStringLiteral("I/O error during \"open\" operation for file"),
                                                 QStringLiteral("Error while trying to open file"),
                                                 QStringLiteral("No such file or directory")};
    QTest::newRow("not a database") << QStringLiteral("plain.txt")
                                    << QStringList{QStringLiteral("not a valid database")};
}

void TestIbxDatabase::failedOpenGivesClientMessage()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // The file has to exist and have content, so that the failure comes from its missing database
    // header and not from opening it. close() then flushes the bytes to disk before the engine
    // reads them.
    plain.write(QByteArray(8192, 'x'));
    plain.close();

    Database database;
    database.setDatabaseName(dir.filePath(name));
    database.setParams(TempFirebirdDatabase::loginParams());
    bool afterConnectRan = false;
    // Set before open(), because the handler would be called from inside it. The flag must still
    // be false after the failure: without a connection there is nothing for the handler to work
    // on.
    database.setAfterConnect([&] { afterConnectRan = true; });
    const QString message = errorOf<IbError>([&] { database.open(); });
    for (const QString &line : lines)
        QVERIFY2(message.contains(line), qPrintable(message));
    QVERIFY(!database.connected());
    QVERIFY(!afterConnectRan);
}

void TestIbxDatabase::hostPrefixGoesToServer()
{
    // A real file behind a "host/port:" prefix: the client must go to the
    // server there, which refuses, instead of opening the file embedded.
    TempFirebirdDatabase file;
    // listen() without a port number takes a free port. Once the probe is closed nothing listens
    // there, so a connection attempt is refused at once and the test needs no running server.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    Database database;
    database.setDatabaseName(QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(file.path()));
    database.setParams(TempFirebirdDatabase::loginParams());
    const QString message = errorOf<IbError>([&] { database.open(); });
    QVERIFY2(message.contains(QStringLiteral("Unable to complete network request to host \"127.0.0.1\"")),
             qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("Failed to establish a connection")));
    QVERIFY(!database.connected());
}

void TestIbxDatabase::unknownParameterRefused()
{
    TempFirebirdDatabase file;
    Database database;
    database.setDatabaseName(file.path());
    // A name the component does not know makes open() fail before there is a connection, so a
    // misspelt setting is reported and not silently dropped.
    database.setParams(TempFirebirdDatabase::loginParams() << QStringLiteral("page_buffers=100"));
    QCOMPARE(errorOf<IbError>([&] { database.open(); }), QStringLiteral("Unknown connection parameter: page_buffers"));
    QVERIFY(!database.connected());
    // Names are taken without regard to letter case and blanks around them.
    database.setParams({QStringLiteral(" USER_NAME =") + TempFirebirdDatabase::user(),
                        QStringLiteral("Password=") + TempFirebirdDatabase::password(), QString()});
    database.open();
    QVERIFY(database.connected());
}

void TestIbxDatabase::afterConnectRunsBeforeOpenReturns()
{
    TempFirebirdDatabase file({QStringLiteral("CREATE TABLE T (A INTEGER)"),
                               QStringLiteral("INSERT INTO T VALUES (1)")});
    Database database;
    Transaction transaction;
    database.setDatabaseName(file.path());
    database.setParams(TempFirebirdDatabase::loginParams());
    database.setDefaultTransaction(&transaction);
    int calls = 0;
    // Starts at -1 so that a handler which did not run cannot be mistaken for one that counted
    // zero rows.
    int rowsSeen = -1;
    // The handler queries the same database, which works only if the connection is already usable
    // when it is called. The count ends at 1 after the first open, stays 1 through close() and
    // reaches 2 with the second open.
    database.setAfterConnect([&] {
        ++calls;
        rowsSeen = countRows(database, transaction, QStringLiteral("T"));
        // Ends the run that countRows started, so the handler leaves no work behind on the default
        // transaction.
        transaction.rollback();
    });
    database.open();
    QCOMPARE(calls, 1);
    QCOMPARE(rowsSeen, 1);
    database.close();
    QCOMPARE(calls, 1);
    database.open();
    QCOMPARE(calls, 2);
}

void TestIbxDatabase::afterConnectErrorLeavesConnectionOpen()
{
    TempFirebirdDatabase file({QStringLiteral("CREATE TABLE T (A INTEGER)")});
    Database database;
    Transaction transaction;
    database.setDatabaseName(file.path());
    database.setParams(TempFirebirdDatabase::loginParams());
    database.setDefaultTransaction(&transaction);
    // The query gets no transaction of its own and so runs in the database's default one. Its
    // error leaves the handler and comes out of open(), although the attachment itself succeeded;
    // a caller that catches it must not conclude that the database is closed.
    database.setAfterConnect([&] {
        Query query;
        query.setDatabase(&database);
        query.setSql(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
        query.execSQL();
    });
    const QString message = errorOf<IbError>([&] { database.open(); });
    QVERIFY2(message.contains(QStringLiteral("Table unknown")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("NO_SUCH_TABLE")));
    QVERIFY(database.connected());
    // And it is usable as it is.
    database.setAfterConnect({});
    QCOMPARE(countRows(database, transaction, QStringLiteral("T")), 0);
}

void TestIbxDatabase::connectionIsDialectOne_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expected");
    // Dialect 3 would give 0, and take "abc" for a column name.
    QTest::newRow("integer division") << QStringLiteral("SELECT 1/2 V FROM RDB$DATABASE") << QStringLiteral("0.5");
    QTest::newRow("double-quoted literal") << QStringLiteral("SELECT \"abc\" V FROM RDB$DATABASE") << QStringLiteral("abc");
    // Asks for the dialect of the database itself, while the two rows above show the dialect the
    // statements are read in.
    QTest::newRow("database dialect") << QStringLiteral("SELECT MON$SQL_DIALECT V FROM MON$DATABASE") << QStringLiteral("1");
}

void TestIbxDatabase::connectionIsDialectOne()
{
    QFETCH(QString, select);
    QFETCH(QString, expected);
    Connection c;
    Query query;
    query.setDatabase(&c.database);
    query.setSql(select);
    query.open();
    // The column is called V and is looked up as v, so the case of a field name does not matter.
    QCOMPARE(query.fieldByName(QStringLiteral("v")).asString(), expected);
}

void TestIbxDatabase::severalTransactionsOnOneAttachment()
{
    Connection c({QStringLiteral("CREATE TABLE T (A INTEGER)")});
    Transaction writer;
    Transaction reader;
    writer.setDefaultDatabase(&c.database);
    reader.setDefaultDatabase(&c.database);

    Query insert;
    insert.setDatabase(&c.database);
    insert.setTransaction(&writer);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (7)"));
    insert.execSQL();
    QVERIFY(writer.active());
    QCOMPARE(countRows(c.database, reader, QStringLiteral("T")), 0);
    // The reader's snapshot was taken before the writer's commit and would go on showing 0 rows.
    // Ending it makes the next countRows start a new run, which sees the committed row.
    reader.rollback();
    writer.commit();
    QVERIFY(!writer.active());
    QCOMPARE(countRows(c.database, reader, QStringLiteral("T")), 1);
    QCOMPARE(c.file.value(QStringLiteral("SELECT A FROM T")), QStringLiteral("7"));
}

// The transaction's state is walked through in order: ending an inactive one, starting an active
// one, starting without a database, and starting on a closed database. The commit in between makes
// it inactive again, so that the last start fails because of the database.
void TestIbxDatabase::transactionStateErrors()
{
    Connection c;
    QVERIFY(!c.transaction.active());
    QCOMPARE(errorOf<IbError>([&] { c.transaction.commit(); }), QStringLiteral("Transaction is not active: cannot commit"));
    QCOMPARE(errorOf<IbError>([&] { c.transaction.rollback(); }), QStringLiteral("Transaction is not active: cannot roll back"));
    c.transaction.start();
    QVERIFY(c.transaction.active());
    QCOMPARE(errorOf<IbError>([&] { c.transaction.start(); }), QStringLiteral("Transaction is already active"));
    c.transaction.commit();

    Transaction orphan;
    QCOMPARE(errorOf<IbError>([&] { orphan.start(); }), QStringLiteral("Transaction has no database"));
    c.database.close();
    QCOMPARE(errorOf<IbError>([&] { c.transaction.start(); }), QStringLiteral("Database not open: cannot start a transaction"));
}

void TestIbxDatabase::closeRollsBackActiveWork()
{
    Connection c({QStringLiteral("CREATE TABLE T (A INTEGER)")});
    Query insert;
    insert.setDatabase(&c.database);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (1)"));
    insert.execSQL();
    QVERIFY(c.transaction.active());
    // close() ends the active transaction by itself, and does so with a rollback: the file still
    // has 0 rows afterwards.
    c.database.close();
    QVERIFY(!c.transaction.active());
    QCOMPARE(c.file.value(QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("0"));
    // The query prepares anew on the next attachment.
    c.database.open();
    insert.execSQL();
    c.transaction.commit();
    QCOMPARE(c.file.value(QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("1"));
}

void TestIbxDatabase::destroyedTransactionRollsBack()
{
    Connection c({QStringLiteral("CREATE TABLE T (A INTEGER)")});
    {
        // Declared before the query that uses it, so the query is destroyed first and the
        // transaction after it. Its destructor must undo the insert, as nobody commits it.
        Transaction shortLived;
        shortLived.setDefaultDatabase(&c.database);
        Query insert;
        insert.setDatabase(&c.database);
        insert.setTransaction(&shortLived);
        insert.setSql(QStringLiteral("INSERT INTO T VALUES (1)"));
        insert.execSQL();
    }
    c.database.close(); // no transaction left behind to stop the detach
    QCOMPARE(c.file.value(QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("0"));
}

// Runs without a GUI, so no display is needed. The .moc include that follows supplies the
// meta-object code for the class defined in this source file.
QTEST_GUILESS_MAIN(TestIbxDatabase)
#include "tst_ibx_database.moc"
