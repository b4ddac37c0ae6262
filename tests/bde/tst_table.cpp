/*
 * Runs Table and memoLines against a real MariaDB database. initTestCase creates the scripts
 * table, writes an alias file whose "Check" entry leads to it, and prepares the Database that the
 * tables read through; the tests depend on that order. Rows go in through m_db and come back
 * through a Table bound to m_database, so writing and reading take separate ways. The scripts
 * table is not emptied between tests; insertScript gives each row a fresh version number to keep
 * them apart.
 */
#include "FixtureStart.h"
#include "ErrorOf.h"
#include "AliasInstallation.h"
#include "Database.h"
#include "MariaDbDatabase.h"
#include "MariaDbServer.h"
#include "MemoLines.h"
#include "Session.h"
#include "Table.h"

#include <QtTest>

#include <functional>
#include <memory>

using fixtures::MariaDbDatabase;
using fixtures::MariaDbServer;
using platform::bde::BdeError;
using platform::bde::Database;
using platform::bde::memoLines;
using platform::bde::Table;

// The script text of one (programa, versao) pair, fetched and cut into the
// lines the script component receives.
class TestTable : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order: the Database goes first, then the alias installation
    // it was set up from, and the MariaDB database last.
    std::unique_ptr<MariaDbDatabase> m_db;
    std::unique_ptr<AliasInstallation> m_installation;
    std::unique_ptr<Database> m_database;
    // Counts up over all tests, so rows added by insertScript never share a version.
    int m_version = 0;

    // The values are bound to the placeholders, so quotes and line breaks in a script reach the
    // column unchanged. The version is returned because the caller needs it to find the row again.
    QString insertScript(const QString &programa, const QString &texto)
    {
        const QString versao = QString::number(++m_version);
        m_db->exec(QStringLiteral("INSERT INTO scripts (programa, versao, texto, liberado) VALUES (?, ?, ?, 'S')"),
                   {programa, versao, texto});
        return versao;
    }

    // Key values pair with key fields by position: the first is programa, the second versao. A
    // test may replace the table name or the fields afterwards, as long as it does so before
    // open().
    void setUp(Table &table, const QVariantList &key)
    {
        table.setDatabase(m_database.get());
        table.setTableName(QStringLiteral("scripts"));
        table.setKeyFields({QStringLiteral("programa"), QStringLiteral("versao")});
        table.setKeyValues(key);
    }

    // Gives an empty list both for an empty text and for a key without a row, since a field read
    // at the end of the table is empty.
    QStringList fetchLines(const QVariantList &key)
    {
        Table table;
        setUp(table, key);
        table.open();
        const QStringList lines = memoLines(table.fieldByName(QStringLiteral("texto")).asString());
        table.close();
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY_STARTS(m_db = std::make_unique<MariaDbDatabase>(QStringLiteral("bde_table")));
        // The index is not unique on purpose of the tests: one of them stores the same key twice.
        // LONGTEXT is needed for the long script, whose roughly 689,000 characters would not fit
        // in a TEXT column of 65,535 bytes.
        m_db->exec(QStringLiteral("CREATE TABLE scripts (programa VARCHAR(20), versao VARCHAR(10), "
                                  "texto LONGTEXT, liberado CHAR(1), KEY (programa, versao))"));
        m_installation = std::make_unique<AliasInstallation>();
        // The alias carries the connection parameters of the database created above, so that
        // database has to exist first.
        m_installation->writeAliases({{QStringLiteral("Check"), m_db->aliasParams()}});
        m_database = std::make_unique<Database>();
        m_database->setAliasName(QStringLiteral("Check"));
        m_database->setDatabaseName(QStringLiteral("Ruduzor_iz"));
        const MariaDbServer &server = MariaDbServer::instance();
        // User and password are added to the Database's own parameters, next to what the alias
        // supplies.
        m_database->params() << "USER NAME=" + server.user() << "PASSWORD=" + server.password();
    }

    void scriptLines_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("CR LF") << "a;\r\nb;" << QStringList{"a;", "b;"};
        QTest::newRow("lone LF") << "a;\nb;\nc;" << QStringList{"a;", "b;", "c;"};
        QTest::newRow("lone CR") << "a;\rb;" << QStringList{"a;", "b;"};
        // Each kind of break ends a line, also when they are mixed within one text.
        QTest::newRow("mixed") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
        // CR and LF form one break only in that order. Here LF ends "a" and the CR after it ends
        // an empty line.
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
        // The first CR stands alone and the second pairs with LF, which makes two breaks with an
        // empty line between them.
        QTest::newRow("CR CR LF is two breaks") << "a\r\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("empty lines inside") << "a\r\n\r\n\nb" << QStringList{"a", "", "", "b"};
        QTest::newRow("break at the end opens no line") << "a\r\nb\r\n" << QStringList{"a", "b"};
        // The first break ends "a" and the second ends an empty line; nothing follows, so no third
        // line appears.
        QTest::newRow("two breaks at the end") << "a\r\n\r\n" << QStringList{"a", ""};
        // A break ends a line even when nothing stands before it, so this gives one empty line
        // where the empty text gives none.
        QTest::newRow("only a break") << "\r\n" << QStringList{""};
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("leading break") << "\nSET TERM ^ ;" << QStringList{"", "SET TERM ^ ;"};
        QTest::newRow("blanks and tabs kept") << "  a \t\r\n\t b  " << QStringList{"  a \t", "\t b  "};
        QTest::newRow("accents and quotes")
            << QStringLiteral("UPDATE x SET n = 'Conexão';\r\n-- \"ç\"") << QStringList{"UPDATE x SET n = 'Conexão';",
                                                                                    "-- \"ç\""};
        QStringList many;
        for (int i = 0; i < 20000; ++i)
            many << QStringLiteral("INSERT INTO T (A) VALUES (%1);").arg(i);
        QTest::newRow("long script") << many.join(QStringLiteral("\r\n")) << many;
    }

    void scriptLines()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, lines);

        const QString versao = insertScript(QStringLiteral("QUORELMATRIZ"), texto);
        // Closing forces the fetch to open the connection again, which the last check of this test
        // relies on.
        m_database->close();
        QCOMPARE(fetchLines({QStringLiteral("QUORELMATRIZ"), versao}), lines);
        QVERIFY(m_database->connected()); // opened by the table
    }

    void firstMatchingRowOnly()
    {
        insertScript(QStringLiteral("QUORELFILIAIS"), QStringLiteral("other;"));
        // The third row shares the version but not the program, so it turns up if only one of the
        // key fields is applied.
        m_db->exec(QStringLiteral("INSERT INTO scripts VALUES ('QUORELMATRIZ', 'dup', 'first;', 'S'), "
                                  "('QUORELMATRIZ', 'dup', 'second;', 'S'), ('QUORELFILIAIS', 'dup', 'x;', 'S')"));
        Table table;
        setUp(table, {QStringLiteral("QUORELMATRIZ"), QStringLiteral("dup")});
        table.open();
        QCOMPARE(table.fieldByName(QStringLiteral("texto")).asString(), QStringLiteral("first;"));
        // The column was created as "programa"; field names are found in any letter case.
        QCOMPARE(table.fieldByName(QStringLiteral("PROGRAMA")).asString(), QStringLiteral("QUORELMATRIZ"));
        table.next();
        // open() stands on the first match and next() moves to the second. eof() turns true only
        // after a move past the last row, not while standing on it.
        QVERIFY(!table.eof());
        QCOMPARE(table.fieldByName(QStringLiteral("texto")).asString(), QStringLiteral("second;"));
        table.next();
        QVERIFY(table.eof());
    }

    // A script kept in a binary column comes as bytes; they are UTF-8 text.
    void binaryTextColumn()
    {
        m_db->exec(QStringLiteral("CREATE TABLE scripts_bin (programa VARCHAR(20), versao VARCHAR(10), texto LONGBLOB)"));
        m_db->exec(QStringLiteral("INSERT INTO scripts_bin VALUES ('QUORELMATRIZ', '1', ?)"),
                   {QByteArray("UPDATE x SET n = 'Conex\xC3\xA3o';\r\nCOMMIT;\r\n")});
        Table table;
        setUp(table, {QStringLiteral("QUORELMATRIZ"), QStringLiteral("1")});
        // Replaces the name given by setUp; the key fields stay, as both tables have the same key
        // columns.
        table.setTableName(QStringLiteral("scripts_bin"));
        table.open();
        // The bytes C3 A3 must arrive as "ã", and the CR LF at the end must not add a third line.
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(memoLines(table.fieldByName(QStringLiteral("texto")).asString()),
                 (QStringList{QStringLiteral("UPDATE x SET n = 'Conexão';"), QStringLiteral("COMMIT;")}));
    }

    void noMatchingRow()
    {
        Table table;
        setUp(table, {QStringLiteral("QUORELMATRIZ"), QStringLiteral("999")});
        table.open();
        // A key without a row is no error: the table opens, stands at its end at once, and its
        // fields can still be read as empty text.
        QVERIFY(table.eof());
        QCOMPARE(memoLines(table.fieldByName(QStringLiteral("texto")).asString()), QStringList{});
    }

    void keyValuesStayData()
    {
        // Pasted into a quoted SQL text, this value would close the quote and add a condition that
        // is true for every row. It must instead match only the row that holds exactly this text.
        const QString programa = QStringLiteral("X' OR '1'='1");
        const QString versao = insertScript(programa, QStringLiteral("mine;"));
        QCOMPARE(fetchLines({programa, versao}), QStringList{"mine;"});
        QCOMPARE(fetchLines({QStringLiteral("X"), versao}), QStringList{});
    }

    void allRowsWithoutKeys()
    {
        Table table;
        // No key fields or values are set, so the table has no condition and runs through all
        // rows.
        table.setDatabase(m_database.get());
        table.setTableName(QStringLiteral("scripts"));
        table.open();
        int rows = 0;
        for (; !table.eof(); table.next())
            ++rows;
        // Compared with a fresh count, so the result does not depend on which tests have added
        // rows before.
        QCOMPARE(rows, m_db->select(QStringLiteral("SELECT COUNT(*) FROM scripts")).value(0).value(0).toInt());
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");

        const QStringList key{QStringLiteral("programa"), QStringLiteral("versao")};
        QTest::newRow("statement in the table name")
            << "scripts`; DROP TABLE scripts; --" << key
            << "\"scripts`; DROP TABLE scripts; --\" is not a plain table or field name";
        QTest::newRow("blank in the table name") << "scripts s" << key
                                                 << "\"scripts s\" is not a plain table or field name";
        // A dot is refused as well, so a name cannot reach into another database.
        QTest::newRow("database and table") << "mysql.user" << key << "\"mysql.user\" is not a plain table or field name";
        QTest::newRow("empty table name") << "" << key << "\"\" is not a plain table or field name";
        QTest::newRow("leading digit") << "1scripts" << key << "\"1scripts\" is not a plain table or field name";
        QTest::newRow("condition in a field")
            << "scripts" << QStringList{"programa", "versao = versao OR 1"}
            << "\"versao = versao OR 1\" is not a plain table or field name";
        QTest::newRow("quote in a field") << "scripts" << QStringList{"programa", "versao`"}
                                          << "\"versao`\" is not a plain table or field name";
        // The name and the field are fine here. setUp supplies two values and the row leaves one
        // field, so the counts no longer pair up.
        QTest::newRow("fields and values differ") << "scripts" << QStringList{"programa"}
                                                  << "Table scripts has 1 key fields but 2 key values";
    }

    void refusedNames()
    {
        QFETCH(QString, tableName);
        QFETCH(QStringList, fields);
        QFETCH(QString, message);

        Table table;
        setUp(table, {QStringLiteral("QUORELMATRIZ"), QStringLiteral("1")});
        // The setters stand outside errorOf, so they must take bad names without raising; the
        // refusal comes from open().
        table.setTableName(tableName);
        table.setKeyFields(fields);
        QCOMPARE(errorOf<BdeError>([&] { table.open(); }), message);
        QVERIFY(!table.active());
        // The scripts table must still exist, above all after the row whose table name carries a
        // DROP TABLE.
        QVERIFY(!m_db->select(QStringLiteral("SHOW TABLES LIKE 'scripts'")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
