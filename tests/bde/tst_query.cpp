/*
 * Checks how a query runs its text on a MariaDB server: parameter marks, forward reading of rows,
 * field conversion and error texts. The tables are filled once and shared by all tests, which
 * leave their rows unchanged, so the expected counts hold in whatever order the tests run. One
 * database component is shared as well and closed before each test, so every query opened on it
 * has to open the connection itself. A test sets the database, then the text, then the parameters,
 * and only then opens the query.
 */
#include "FixtureStart.h"
#include "ErrorOf.h"
#include "AliasInstallation.h"
#include "Database.h"
#include "MariaDbDatabase.h"
#include "MariaDbServer.h"
#include "Query.h"
#include "Session.h"

#include <QtTest>

#include <functional>
#include <memory>

using fixtures::MariaDbDatabase;
using fixtures::MariaDbServer;
using platform::bde::BdeError;
using platform::bde::Database;
using platform::bde::Query;

class TestQuery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MariaDbDatabase> m_db;
    std::unique_ptr<AliasInstallation> m_installation;
    std::unique_ptr<Database> m_database;

    // Reads from the current row to the end, so it belongs right after open() and leaves the query
    // at eof.
    QStringList column(Query &query, const QString &field)
    {
        QStringList values;
        for (; !query.eof(); query.next())
            values << query.fieldByName(field).asString();
        return values;
    }

private slots:
    void initTestCase()
    {
        QVERIFY_STARTS(m_db = std::make_unique<MariaDbDatabase>(QStringLiteral("bde_query")));
        m_db->exec({QStringLiteral("CREATE TABLE scripts (programa VARCHAR(20), versao VARCHAR(10), "
                                   "texto TEXT, liberado CHAR(1))"),
                    QStringLiteral("CREATE TABLE nomes (nome VARCHAR(40))"),
                    QStringLiteral("INSERT INTO nomes VALUES ('a'), ('b')")});
        // The versions go in unsorted, so the order seen later comes from ORDER BY and not from
        // insertion. qstrcmp returns 0 for equal strings, so version 3 alone gets 'N' and is
        // missing from the released ones.
        for (const char *versao : {"9", "10", "1", "2", "11", "3"})
            m_db->exec(QStringLiteral("INSERT INTO scripts VALUES ('QUORELMATRIZ', ?, 'x', ?)"),
                       {QString::fromLatin1(versao), QString::fromLatin1(qstrcmp(versao, "3") ? "S" : "N")});
        // A released version of another program; it would turn up in the pending lists if the
        // filter on programa were lost.
        m_db->exec(QStringLiteral("INSERT INTO scripts VALUES ('QUORELFILIAIS', '5', 'x', 'S')"));

        m_installation = std::make_unique<AliasInstallation>();
        m_installation->writeAliases({{QStringLiteral("Check"), m_db->aliasParams()}});
        m_database = std::make_unique<Database>();
        m_database->setAliasName(QStringLiteral("Check"));
        m_database->setDatabaseName(QStringLiteral("Ruduzor_iz"));
        const MariaDbServer &server = MariaDbServer::instance();
        m_database->params() << "USER NAME=" + server.user() << "PASSWORD=" + server.password();
    }

    void init() { m_database->close(); }

    void opensItsClosedDatabase()
    {
        Query query;
        query.setDatabase(m_database.get());
        // The two entries are lines of one statement and must reach the server separated, or "ct"
        // and "FROM" would run together.
        query.sql() << QStringLiteral("SELECT COUNT(*) AS ct") << QStringLiteral("FROM nomes");
        QVERIFY(!m_database->connected());
        query.open();
        QVERIFY(m_database->connected());
        QVERIFY(query.active());
        QCOMPARE(query.fieldByName(QStringLiteral("ct")).asInteger(), 2);
    }

    void databaseOpenFailureComesOut()
    {
        Database database;
        database.setAliasName(QStringLiteral("Check"));
        database.params() << QStringLiteral("USER NAME=nobody") << QStringLiteral("PASSWORD=x");
        Query query;
        query.setDatabase(&database);
        query.sql() << QStringLiteral("SELECT 1 AS one");
        // The query's database is still closed here, so the login fails inside query.open() and
        // the database's error passes through unchanged.
        QVERIFY(errorOf<BdeError>([&] { query.open(); }).startsWith(QStringLiteral("Access denied for user 'nobody'")));
        QVERIFY(!query.active());
    }

    void parametersStayData_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("matches");

        QTest::newRow("plain") << "a" << 1;
        QTest::newRow("quote and OR") << "' OR '1'='1" << 0;
        // If the value were pasted into the text, the quote would end the string and the table
        // would be dropped; the final row count in the test would notice.
        QTest::newRow("statement after a quote") << "a'; DROP TABLE nomes; --" << 0;
        QTest::newRow("backslash quote") << "\\' OR 1=1 -- " << 0;
        QTest::newRow("double quote") << "\" OR \"\"=\"" << 0;
        QTest::newRow("parameter mark") << ":value" << 0;
        QTest::newRow("positional mark") << "?" << 0;
        QTest::newRow("comment start") << "a/*" << 0;
        QTest::newRow("empty") << "" << 0;
        // The length of 6 is given because the text holds a NUL: a, CR, LF, b, NUL, c. Without it
        // the string would stop after b.
        QTest::newRow("line breaks and NUL") << QString::fromUtf8("a\r\nb\0c", 6) << 0;
        QTest::newRow("accents") << QStringLiteral("Conexão ç ã") << 0;
    }

    void parametersStayData()
    {
        QFETCH(QString, value);
        QFETCH(int, matches);

        Query query;
        query.setDatabase(m_database.get());
        // The mark appears as :value and :VALUE and is set as "Value", so a single call fills both
        // places whatever the letter case. The cast gives the echoed column a width large enough
        // to read the value back.
        query.sql() << QStringLiteral("SELECT CAST(:value AS CHAR(100)) AS echo,")
                    << QStringLiteral("(SELECT COUNT(*) FROM nomes WHERE nome = :VALUE) AS ct");
        query.setParam(QStringLiteral("Value"), value);
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("echo")).asString(), value);
        QCOMPARE(query.fieldByName(QStringLiteral("ct")).asInteger(), matches);
        // Counted by the fixture rather than by the query under test, so it shows what the table
        // really holds after the value was sent.
        QCOMPARE(m_db->select(QStringLiteral("SELECT COUNT(*) FROM nomes")).value(0).value(0).toInt(), 2);
    }

    void parameterMarksInsideQuotesAndComments_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        QTest::newRow("single quotes") << "SELECT ':x' AS a, :p AS p" << "a" << ":x";
        QTest::newRow("doubled quote") << "SELECT 'it''s :x' AS a, :p AS p" << "a" << "it's :x";
        // The C++ text "\\'" sends \' to the server, an escaped quote that does not end the
        // string, so :x is still inside it.
        QTest::newRow("backslash quote") << "SELECT 'it\\'s :x' AS a, :p AS p" << "a" << "it's :x";
        // The server sees two backslashes and then the closing quote. Taking the second backslash
        // as an escape for the quote would keep the string open and hide :p.
        QTest::newRow("backslash pair") << "SELECT 'c:\\\\' AS a, :p AS p" << "a" << "c:\\";
        QTest::newRow("double quotes") << "SELECT \"say \\\":x\" AS a, :p AS p" << "a" << "say \":x";
        QTest::newRow("quoted identifier") << "SELECT 1 AS `a:x`, :p AS p" << "a:x" << "1";
        // The apostrophe in the comment must not count as the start of a string, or the :p on the
        // next line would be missed.
        QTest::newRow("line comment") << "SELECT 'k' AS a, -- it's :x\n:p AS p" << "a" << "k";
        QTest::newRow("hash comment") << "SELECT 'k' AS a, # :x\n:p AS p" << "a" << "k";
        QTest::newRow("block comment") << "SELECT /* :x 'q */ 'k' AS a, :p AS p" << "a" << "k";
        QTest::newRow("executable comment kept") << "SELECT 'k' /*! AS a */, :p AS p" << "a" << "k";
        // A comment needs a blank after the two minus signs. Here the text is 5 - (-1), which
        // gives 6, and the :p after it is still a parameter.
        QTest::newRow("minus minus without blank") << "SELECT 5--1 AS a, :p AS p" << "a" << "6";
        QTest::newRow("parameter twice") << "SELECT CONCAT(:p, '-', :P) AS a, :p AS p" << "a" << "v-v";
        QTest::newRow("parameter beside text") << "SELECT CONCAT('<',:p,'>') AS a, :p AS p" << "a" << "<v>";
    }

    void parameterMarksInsideQuotesAndComments()
    {
        QFETCH(QString, sql);
        QFETCH(QString, field);
        QFETCH(QString, expected);

        Query query;
        query.setDatabase(m_database.get());
        // Rows with a line comment contain a line break, and the text is held as a list of lines.
        query.sql() = sql.split(u'\n');
        // Being refused "x" proves that no :x within quotes or comments was taken for a parameter.
        QCOMPARE(errorOf<BdeError>([&] { query.setParam(QStringLiteral("x"), 1); }), QStringLiteral("Parameter 'x' not found"));
        query.setParam(QStringLiteral("p"), QStringLiteral("v"));
        query.open();
        QCOMPARE(query.fieldByName(field).asString(), expected);
        QCOMPARE(query.fieldByName(QStringLiteral("p")).asString(), QStringLiteral("v"));
    }

    // The server gives a bare parameter in the select list no width, so the
    // driver cannot read a longer value back: that is an error, not an end.
    void unreadableRow()
    {
        Query query;
        query.setDatabase(m_database.get());
        query.sql() << QStringLiteral("SELECT :p AS p");
        query.setParam(QStringLiteral("p"), QStringLiteral("longer than the width"));
        QCOMPARE(errorOf<BdeError>([&] { query.open(); }), QStringLiteral("QMYSQL: Unable to fetch data"));
        QVERIFY(!query.active());
    }

    void parameterWithoutValue()
    {
        Query query;
        query.setDatabase(m_database.get());
        query.sql() << QStringLiteral("SELECT :a AS a, :b AS b");
        query.setParam(QStringLiteral("a"), 1);
        // One value is set and one is missing: the gap is reported by name at open(), not when the
        // text or the other value is set.
        QCOMPARE(errorOf<BdeError>([&] { query.open(); }), QStringLiteral("No value for parameter 'b'"));
        QVERIFY(!query.active());
    }

    // Versions are text: the server compares and orders them as text.
    void versionsAsText_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QStringList>("pending");

        QTest::newRow("0") << "0" << QStringList{"1", "10", "11", "2", "9"};
        QTest::newRow("1") << "1" << QStringList{"10", "11", "2", "9"};
        // As text "10" comes before "9", because '1' is less than '9'. So "11", "2" and "9" are
        // still pending after 10, while nothing is pending after 9.
        QTest::newRow("10 before 9") << "10" << QStringList{"11", "2", "9"};
        QTest::newRow("9 is past 10") << "9" << QStringList{};
        // An empty text sorts before every version, so all five released ones are pending.
        QTest::newRow("empty") << "" << QStringList{"1", "10", "11", "2", "9"};
    }

    void versionsAsText()
    {
        QFETCH(QString, local);
        QFETCH(QStringList, pending);

        // Shared by the counting and the listing query, so both see the same rows and the count
        // must equal the length of the list.
        const QString where = QStringLiteral("WHERE programa = :programa AND versao > :versao AND liberado = 'S'");
        Query count;
        count.setDatabase(m_database.get());
        count.sql() << QStringLiteral("SELECT COUNT(*) AS ct FROM scripts") << where;
        count.setParam(QStringLiteral("programa"), QStringLiteral("QUORELMATRIZ"));
        count.setParam(QStringLiteral("versao"), local);
        count.open();
        // The column is called ct in the statement; asking for "CT" shows that field names match
        // in any letter case.
        QCOMPARE(count.fieldByName(QStringLiteral("CT")).asInteger(), pending.size());
        count.close();

        Query list;
        list.setDatabase(m_database.get());
        list.sql() << QStringLiteral("SELECT programa, versao FROM scripts") << where << QStringLiteral("ORDER BY versao");
        list.setParam(QStringLiteral("programa"), QStringLiteral("QUORELMATRIZ"));
        list.setParam(QStringLiteral("versao"), local);
        list.open();
        QCOMPARE(column(list, QStringLiteral("VERSAO")), pending);
    }

    void rowsReadForward()
    {
        Query query;
        query.setDatabase(m_database.get());
        query.sql() << QStringLiteral("SELECT versao FROM scripts WHERE programa = 'QUORELMATRIZ' ORDER BY versao");
        query.open();
        QVERIFY(!query.eof());
        QCOMPARE(query.fieldByName(QStringLiteral("versao")).asString(), QStringLiteral("1"));
        // Looking at the first row above did not consume it, so the list still starts with "1".
        // Version 3 is included because this statement does not filter on liberado.
        QCOMPARE(column(query, QStringLiteral("versao")), (QStringList{"1", "10", "11", "2", "3", "9"}));
        // Past the last row the last one stays current.
        QVERIFY(query.eof());
        QCOMPARE(query.fieldByName(QStringLiteral("versao")).asString(), QStringLiteral("9"));
        query.next();
        QCOMPARE(query.fieldByName(QStringLiteral("versao")).asString(), QStringLiteral("9"));

        query.open(); // runs anew from the first row
        QCOMPARE(query.fieldByName(QStringLiteral("versao")).asString(), QStringLiteral("1"));
        query.close();
        QVERIFY(!query.active());
        QVERIFY(query.eof());
        // After close() the last row is no longer readable, unlike at eof, where it stayed
        // current.
        QCOMPARE(errorOf<BdeError>([&] { query.fieldByName(QStringLiteral("versao")); }),
                 QStringLiteral("Cannot read field versao: the data set is closed"));
    }

    void reopenedWithNewText()
    {
        Query query;
        query.setDatabase(m_database.get());
        query.sql() << QStringLiteral("SELECT 'first' AS a");
        query.open();
        // The text is replaced while the query is active; the next open() must run the new
        // statement and not a kept earlier one.
        query.sql() = QStringList{QStringLiteral("SELECT 'second' AS a")};
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("a")).asString(), QStringLiteral("second"));
    }

    void emptyResult()
    {
        Query query;
        query.setDatabase(m_database.get());
        // GROUP BY is what makes the result empty: without it COUNT(*) would return one row
        // holding 0.
        query.sql() << QStringLiteral("SELECT versao, COUNT(*) AS ct FROM scripts WHERE programa = 'NONE' GROUP BY versao");
        query.open();
        QVERIFY(query.active());
        QVERIFY(query.eof());
        // With no row at all the fields still exist and read as null, giving an empty text and the
        // integer 0 instead of an error.
        QCOMPARE(query.fieldByName(QStringLiteral("versao")).asString(), QString());
        QVERIFY(query.fieldByName(QStringLiteral("versao")).isNull());
        QCOMPARE(query.fieldByName(QStringLiteral("ct")).asInteger(), 0);
    }

    void fieldErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown field") << "SELECT 1 AS a" << "b" << "Field 'b' not found";
        QTest::newRow("text as integer") << "SELECT 'x1' AS a" << "a" << "'x1' is not a valid integer value for field a";
        // 4294967296 is 2 to the power of 32, while a signed 32-bit integer ends at 2147483647. It
        // must be refused, since cutting it to 32 bits would give 0.
        QTest::newRow("beyond 32 bits") << "SELECT 4294967296 AS a" << "a"
                                        << "'4294967296' is not a valid integer value for field a";
        QTest::newRow("fraction") << "SELECT 1.5 AS a" << "a" << "'1.5' is not a valid integer value for field a";
    }

    void fieldErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, field);
        QFETCH(QString, message);

        Query query;
        query.setDatabase(m_database.get());
        query.sql() << sql;
        query.open();
        // The statements themselves are valid, so open() succeeds and the error comes from looking
        // up or converting the field.
        QCOMPARE(errorOf<BdeError>([&] { query.fieldByName(field).asInteger(); }), message);
    }

    void statementErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");

        QTest::newRow("syntax") << "SELEC 1" << "You have an error in your SQL syntax";
        QTest::newRow("unknown table") << "SELECT * FROM nada" << "Table '" + m_db->name() + ".nada' doesn't exist";
        // The condition is false for every row, so the shared table keeps its content even if the
        // server runs the statement before the error is raised.
        QTest::newRow("no rows statement") << "UPDATE nomes SET nome = nome WHERE 1 = 0"
                                           << "The statement returns no rows: UPDATE nomes";
    }

    void statementErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);

        Query query;
        query.setDatabase(m_database.get());
        query.sql() << sql;
        const QString error = errorOf<BdeError>([&] { query.open(); });
        // Only the start is compared, because the rows give just the beginning of the message,
        // such as the syntax error's opening words.
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY(!query.active());
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
