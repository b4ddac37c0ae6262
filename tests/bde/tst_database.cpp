/*
 * Checks how a database component opens a MariaDB connection through an alias file, and which
 * error text comes out when it cannot. One server database and one alias installation are created
 * for the whole run, and the alias file is rewritten before every test, so a test may spoil it
 * freely. The tests set alias and login lines on a fresh component, open it, and then look at the
 * connection state or the caught message. The later ones cover what happens to queries when their
 * database is closed or destroyed.
 */
#include "FixtureStart.h"
#include "ErrorOf.h"
#include "AliasInstallation.h"
#include "Database.h"
#include "MariaDbDatabase.h"
#include "MariaDbServer.h"
#include "Query.h"
#include "Session.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

#include <functional>
#include <memory>

using fixtures::MariaDbDatabase;
using fixtures::MariaDbServer;
using platform::bde::BdeError;
using platform::bde::Database;
using platform::bde::Query;

namespace {

QStringList login(const QString &user, const QString &password)
{
    return {QStringLiteral("USER NAME=") + user, QStringLiteral("PASSWORD=") + password};
}

QStringList goodLogin()
{
    const MariaDbServer &server = MariaDbServer::instance();
    return login(server.user(), server.password());
}

// The database name the connection is in, asked of the server.
QString currentDatabase(Database &database)
{
    Query query;
    query.setDatabase(&database);
    query.sql() << QStringLiteral("SELECT DATABASE() AS db, CONNECTION_ID() AS id");
    query.open();
    return query.fieldByName(QStringLiteral("db")).asString();
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MariaDbDatabase> m_db;
    std::unique_ptr<AliasInstallation> m_installation;

    // Replaces the whole alias file. LOJA1 is written without a TYPE line on purpose: the "local
    // database alias" row expects its type to be reported as "".
    void writeAliases(const QStringList &checkLines)
    {
        m_installation->writeAliases({{QStringLiteral("LOJA1"), {QStringLiteral("SERVER NAME=c:\\loja1.gdb")}},
                                      {QStringLiteral("Check"), checkLines}});
    }

private slots:
    void initTestCase()
    {
        QVERIFY_STARTS(m_db = std::make_unique<MariaDbDatabase>(QStringLiteral("bde_database")));
        m_installation = std::make_unique<AliasInstallation>();
    }

    // Qt Test calls this before each data row too, so a broken alias left by one row cannot reach
    // the next.
    void init() { writeAliases(m_db->aliasParams()); }

    void opensThroughTheAlias()
    {
        Database database;
        // The section is written as "Check", so this also shows that alias names match in any
        // letter case.
        database.setAliasName(QStringLiteral("CHECK"));
        database.setDatabaseName(QStringLiteral("Ruduzor_iz"));
        database.params() << goodLogin();
        QVERIFY(!database.connected());
        database.open();
        QVERIFY(database.connected());
        // The server's answer is the fixture's own name, not "Ruduzor_iz": the database name set
        // on the component does not choose the physical database, the alias does.
        QCOMPARE(currentDatabase(database), m_db->name());
        database.open(); // already open: nothing happens
        QVERIFY(database.connected());
        database.close();
        QVERIFY(!database.connected());
        database.open();
        QVERIFY(database.connected());
    }

    void loginFailure_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("message"); // a pattern of the whole text

        const MariaDbServer &server = MariaDbServer::instance();
        const QString denied = QRegularExpression::escape("Access denied for user '");
        const QString at = QRegularExpression::escape("'@'" + server.host() + u'\'');
        const QString withPassword = QRegularExpression::escape(" (using password: YES)");
        QTest::newRow("wrong password") << login(server.user(), QStringLiteral("wrong"))
                                        << denied + server.user() + at + withPassword;
        // A null string leaves the line "PASSWORD=", which logs in with no password, hence "NO" in
        // the server's remark.
        QTest::newRow("no password") << login(server.user(), QString())
                                     << denied + server.user() + at + QRegularExpression::escape(" (using password: NO)");
        // For a user it does not know, the server answers as one of the
        // accounts it holds would: with or without the password remark.
        QTest::newRow("unknown user") << login(QStringLiteral("nobody"), server.password())
                                      << denied + "nobody" + at + "(" + withPassword + ")?";
        // The last line for a parameter wins, so the wrong password comes last here.
        QTest::newRow("later password line wins")
            << goodLogin() + QStringList{QStringLiteral("PASSWORD=wrong")}
            << denied + server.user() + at + withPassword;
    }

    void loginFailure()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, message);

        Database database;
        database.setAliasName(QStringLiteral("Check"));
        database.params() = params;
        const QString error = errorOf<BdeError>([&] { database.open(); });
        // The anchored pattern must cover the whole text, so anything put before or after the
        // server's message fails the row. That is why the fixed parts are escaped: the parentheses
        // would otherwise form a group.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(message)).match(error).hasMatch(),
                 qPrintable(error));
        QVERIFY(!database.connected());
    }

    void loginLinesTakePrecedence_data()
    {
        QTest::addColumn<QStringList>("aliasExtra");
        QTest::addColumn<QStringList>("params");

        const MariaDbServer &server = MariaDbServer::instance();
        QTest::newRow("login only in the alias") << goodLogin() << QStringList{};
        // The alias holds a login that the server refuses, so opening can succeed only if the
        // component's lines win.
        QTest::newRow("component's login over the alias's")
            << login(QStringLiteral("nobody"), QStringLiteral("wrong")) << goodLogin();
        QTest::newRow("parameter names in any letter case")
            << QStringList{} << QStringList{"user name=" + server.user(), "Password=" + server.password()};
        // mid(0, 1) keeps just the USER NAME line of the good login; a wrong and then the right
        // password follow, and the second one has to be used.
        QTest::newRow("last password line wins")
            << QStringList{} << goodLogin().mid(0, 1) + QStringList{"PASSWORD=wrong", "PASSWORD=" + server.password()};
    }

    void loginLinesTakePrecedence()
    {
        QFETCH(QStringList, aliasExtra);
        QFETCH(QStringList, params);

        writeAliases(m_db->aliasParams() + aliasExtra);
        Database database;
        database.setAliasName(QStringLiteral("Check"));
        database.params() = params;
        database.open();
        QVERIFY(database.connected());
    }

    void unusableAlias_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QStringList>("checkLines");
        QTest::addColumn<QString>("message");

        const QStringList good = m_db->aliasParams();
        QTest::newRow("unknown alias") << "KESPQUOREL" << good
                                       << "Alias KESPQUOREL is not defined in the alias file " + m_installation->aliasFile();
        // With no alias name to quote, the message identifies the component by its database name,
        // which the test sets to "Ruduzor_iz".
        QTest::newRow("no alias name") << "" << good << "Database Ruduzor_iz has no alias name";
        QTest::newRow("local database alias")
            << "LOJA1" << good << "Alias LOJA1 is of type \"\"; only MYSQL aliases open as a database";
        QTest::newRow("other type") << "Check" << QStringList{"TYPE=INTRBASE", "SERVER NAME=x.gdb"}
                                    << "Alias Check is of type \"INTRBASE\"; only MYSQL aliases open as a database";
        // The PORT line is appended after the fixture's own parameters, so it has to be the one in
        // effect for the message to quote it.
        QTest::newRow("port no number") << "Check" << good + QStringList{"PORT=33o6"}
                                        << "Alias Check has the invalid port \"33o6\"";
        QTest::newRow("port below 1") << "Check" << good + QStringList{"PORT=-3306"}
                                      << "Alias Check has the invalid port \"-3306\"";
        // Ports end at 65535, so 70000 is a readable number that is still refused, just as -3306
        // is at the lower end.
        QTest::newRow("port out of range") << "Check" << good + QStringList{"PORT=70000"}
                                           << "Alias Check has the invalid port \"70000\"";
    }

    void unusableAlias()
    {
        QFETCH(QString, alias);
        QFETCH(QStringList, checkLines);
        QFETCH(QString, message);

        writeAliases(checkLines);
        Database database;
        database.setAliasName(alias);
        database.setDatabaseName(QStringLiteral("Ruduzor_iz"));
        database.params() << goodLogin();
        // The login lines are good in every row, so the alias alone accounts for the failure.
        QCOMPARE(errorOf<BdeError>([&] { database.open(); }), message);
        QVERIFY(!database.connected());
    }

    void malformedAliasFile()
    {
        m_installation->writeAliasFile("[Check]\nTYPE\n");
        Database database;
        database.setAliasName(QStringLiteral("Check"));
        QCOMPARE(errorOf<BdeError>([&] { database.open(); }),
                 "Alias file " + m_installation->aliasFile() + ", line 2: not a NAME=value line");
    }

    void serverNotReachable()
    {
        QTcpServer closed; // a port that nothing listens on once the server is gone
        // Without a port argument the system picks a free one, so the number is not tied to any
        // fixed service on the machine.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        writeAliases({"TYPE=MYSQL", "SERVER NAME=127.0.0.1", QStringLiteral("PORT=%1").arg(port)});
        Database database;
        database.setAliasName(QStringLiteral("Check"));
        database.params() << goodLogin();
        const QString message = errorOf<BdeError>([&] { database.open(); });
        QVERIFY2(message.startsWith(QStringLiteral("Can't connect to server on '127.0.0.1'")), qPrintable(message));
    }

    void unknownPhysicalDatabase()
    {
        // The address and port are right and the login is good, so the connection gets as far as
        // the server, which then rejects the database name.
        writeAliases({"TYPE=MYSQL", "SERVER NAME=127.0.0.1",
                      QStringLiteral("PORT=%1").arg(MariaDbServer::instance().port()), "DATABASE NAME=no_such_db"});
        Database database;
        database.setAliasName(QStringLiteral("Check"));
        database.params() << goodLogin();
        const QString message = errorOf<BdeError>([&] { database.open(); });
        QVERIFY2(message.contains(QStringLiteral("'no_such_db'")), qPrintable(message));
    }

    // The alias is read at every open, so a mended alias file is seen at once.
    void aliasReadAtEveryOpen()
    {
        writeAliases(m_db->aliasParams() + QStringList{"PORT=1"});
        Database database;
        database.setAliasName(QStringLiteral("Check"));
        database.params() << goodLogin();
        QVERIFY(errorOf<BdeError>([&] { database.open(); }).startsWith(QStringLiteral("Can't connect")));
        // Only the file changes between the two attempts. The same component opens afterwards, so
        // a failed open leaves it usable and no earlier alias content is kept.
        writeAliases(m_db->aliasParams());
        database.open();
        QVERIFY(database.connected());
    }

    void severalComponentsOnOneAlias()
    {
        Database first;
        Database second;
        for (Database *database : {&first, &second}) {
            database->setAliasName(QStringLiteral("Check"));
            database->params() << goodLogin();
            database->open();
        }
        Query a;
        a.setDatabase(&first);
        a.sql() << QStringLiteral("SELECT CONNECTION_ID() AS id");
        Query b;
        b.setDatabase(&second);
        b.sql() = a.sql();
        a.open();
        b.open();
        // CONNECTION_ID() differs between server sessions, so unequal values prove that the two
        // components do not share one connection although they use the same alias.
        QVERIFY(a.fieldByName(QStringLiteral("id")).asString() != b.fieldByName(QStringLiteral("id")).asString());

        // Closing a database also closes the data sets attached to it, here a, while b on the
        // other connection stays active.
        first.close();
        QVERIFY(!first.connected());
        QVERIFY(!a.active());
        QVERIFY(second.connected());
        QVERIFY(b.active());
        // Opening an active query runs it again; a row coming back shows that the second
        // connection still works after the first was closed.
        b.open();
        QVERIFY(!b.eof());
    }

    void dataSetOutlivingItsDatabase()
    {
        Query query;
        {
            // The inner block destroys the database while the query is still active. The query
            // must be closed and its pointer cleared at that moment, or the open() further down
            // would reach through a dangling pointer instead of raising the error.
            Database database;
            database.setAliasName(QStringLiteral("Check"));
            database.params() << goodLogin();
            query.setDatabase(&database);
            query.sql() << QStringLiteral("SELECT 1 AS one");
            query.open();
        }
        QVERIFY(!query.active());
        QCOMPARE(query.database(), nullptr);
        QCOMPARE(errorOf<BdeError>([&] { query.open(); }), QStringLiteral("The data set has no database"));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
