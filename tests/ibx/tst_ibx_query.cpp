/*
 * Runs single SQL statements through Query and checks how parameter values go in, how fields come
 * out and when a query counts as open. The usual path is setSql, then setParam for the markers,
 * then execSQL or open, which starts the connection's transaction if none is active. Values must
 * be set after the text, because setSql forgets the earlier ones. A commit makes the result
 * visible to f.c.file, which reads outside that transaction, and refused calls are checked by
 * their message.
 */
#include "tests/fixtures/support/ErrorOf.h"
#include "tests/fixtures/firebird/Connection.h"
#include "platform/ibx/IbError.h"
#include "platform/ibx/Query.h"

#include <QDateTime>
#include <QtTest>

using fixtures::Connection;
using platform::ibx::IbError;
using platform::ibx::Query;

namespace {

// An open connection with a query attached to it. The query is given no transaction, so it works
// in the connection's default one, which the tests end through f.c.transaction.
struct Fixture
{
    explicit Fixture(const QStringList &statements)
        : c(statements)
    {
        query.setDatabase(&c.database);
    }

    // Has to stay ahead of the query: members are built in this order and destroyed in reverse, so
    // the query is gone before the database it points to.
    Connection c;
    Query query;
};

} // namespace

// Each test, and each data row, builds a new Fixture with its own database. That is why the same
// table name T can be created over and over.
class TestIbxQuery : public QObject
{
    Q_OBJECT

private slots:
    void parameterValuesStayData_data();
    void parameterValuesStayData();
    void namedAndPositionalParameters();
    void parameterErrors();
    void parameterTypes_data();
    void parameterTypes();
    void columnTypes_data();
    void columnTypes();
    void fieldsByName();
    void rowsInOrder();
    void transactionEndClosesQuery_data();
    void transactionEndClosesQuery();
    void openNeedsSelect();
    void ddlThroughQuery();
    void textInConnectionCharacterSet_data();
    void textInConnectionCharacterSet();
    void systemTableLookup_data();
    void systemTableLookup();
};

// Values that would change the statement if they were pasted into its text. O'Brien, for one,
// would end its literal after the O.
void TestIbxQuery::parameterValuesStayData_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << QStringLiteral("O'Brien");
    // Pasted between quotes, this would give VALUES ('x'); DROP TABLE T; --') and so a second
    // statement.
    QTest::newRow("closing statement") << QStringLiteral("x'); DROP TABLE T; --");
    QTest::newRow("double quotes") << QStringLiteral("\" OR 1=1 OR \"");
    // Holds the statement's own marker name as well as a question mark and a comment, so it would
    // show if markers were looked for in the values too.
    QTest::newRow("marker-like") << QStringLiteral(":A ? /* */");
    QTest::newRow("empty") << QString(QLatin1String(""));
}

void TestIbxQuery::parameterValuesStayData()
{
    QFETCH(QString, value);
    Fixture f({QStringLiteral("CREATE TABLE T (A VARCHAR(40))")});
    f.query.setSql(QStringLiteral("INSERT INTO T (A) VALUES (:A)"));
    // The marker is written :A and set as a, so parameter names are matched without regard to
    // case.
    f.query.setParam(QStringLiteral("a"), value);
    f.query.execSQL();
    f.c.transaction.commit();
    QCOMPARE(f.c.file.rows(QStringLiteral("SELECT A FROM T")), QList<QStringList>{{value}});

    // The lines of a list are joined with a separator, otherwise T and WHERE would run together
    // into one word. Binding the value again in the condition shows that it also compares equal to
    // what was stored.
    f.query.setSql({QStringLiteral("SELECT COUNT(*) CT FROM T"), QStringLiteral("WHERE A = :A")});
    f.query.setParam(QStringLiteral("A"), value);
    f.query.open();
    QCOMPARE(f.query.fieldByName(QStringLiteral("CT")).asInteger(), 1);
}

void TestIbxQuery::namedAndPositionalParameters()
{
    Fixture f({QStringLiteral("CREATE TABLE T (A VARCHAR(10), B VARCHAR(10), C VARCHAR(10))")});
    // A name used twice is bound at both places; ':' inside literals and
    // comments marks nothing.
    f.query.setSql(QStringLiteral("INSERT INTO T VALUES (:X, ? /* :Y */, :x || ':Z')"));
    // One entry for each marker, in the order of the text: the name in upper case, or an empty
    // string for a question mark. The :Y in the comment and the :Z in the literal give no entry.
    QCOMPARE(f.query.paramNames(), (QStringList{QStringLiteral("X"), QString(), QStringLiteral("X")}));
    f.query.setParam(QStringLiteral("X"), QStringLiteral("x"));
    // Positions count from 0 over all markers, named ones included, so 1 is the question mark
    // between the two uses of X.
    f.query.setParam(1, QStringLiteral("p"));
    f.query.execSQL();
    f.c.transaction.commit();
    QCOMPARE(f.c.file.rows(QStringLiteral("SELECT A, B, C FROM T")),
             (QList<QStringList>{{QStringLiteral("x"), QStringLiteral("p"), QStringLiteral("x:Z")}}));
}

void TestIbxQuery::parameterErrors()
{
    Fixture f({QStringLiteral("CREATE TABLE T (A VARCHAR(10), B VARCHAR(10))")});
    f.query.setSql(QStringLiteral("INSERT INTO T VALUES (:A, :B)"));
    QCOMPARE(errorOf<IbError>([&] { f.query.setParam(QStringLiteral("C"), 1); }), QStringLiteral("Parameter C not found"));
    // Two markers have the positions 0 and 1, which makes 2 the first one out of range.
    QCOMPARE(errorOf<IbError>([&] { f.query.setParam(2, 1); }), QStringLiteral("Parameter index 2 out of range"));
    f.query.setParam(QStringLiteral("A"), QStringLiteral("a"));
    // A marker that was given no value stops the execution; it is not filled in as NULL.
    QCOMPARE(errorOf<IbError>([&] { f.query.execSQL(); }), QStringLiteral("Parameter B has no value"));
    // New text forgets the old values.
    f.query.setParam(QStringLiteral("B"), QStringLiteral("b"));
    // The text is the same as before, and still both values are dropped. The error now names A,
    // the first marker without a value, although A had been set for the earlier text.
    f.query.setSql(QStringLiteral("INSERT INTO T VALUES (:A, :B)"));
    QCOMPARE(errorOf<IbError>([&] { f.query.execSQL(); }), QStringLiteral("Parameter A has no value"));
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("0"));
}

// The stored column holds the text that f.c.file gives back for the value, which is formatted
// differently from Query's own asString. The double, for example, comes back with fifteen decimals
// and the date with a month name.
void TestIbxQuery::parameterTypes_data()
{
    QTest::addColumn<QString>("columnType");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("int into integer") << QStringLiteral("INTEGER") << QVariant(42) << QStringLiteral("42");
    QTest::newRow("negative int64") << QStringLiteral("INTEGER") << QVariant(qint64(-7)) << QStringLiteral("-7");
    QTest::newRow("int into varchar") << QStringLiteral("VARCHAR(10)") << QVariant(12) << QStringLiteral("12");
    QTest::newRow("text into integer") << QStringLiteral("INTEGER") << QVariant(QStringLiteral("31")) << QStringLiteral("31");
    QTest::newRow("double") << QStringLiteral("DOUBLE PRECISION") << QVariant(2.25) << QStringLiteral("2.250000000000000");
    // 12.5 goes in as a double and takes on the two decimals of the column, so it reads back as
    // 12.50.
    QTest::newRow("numeric") << QStringLiteral("NUMERIC(9,2)") << QVariant(12.5) << QStringLiteral("12.50");
    QTest::newRow("date") << QStringLiteral("DATE") << QVariant(QDate(2011, 3, 25)) << QStringLiteral("25-MAR-2011");
    QTest::newRow("timestamp") << QStringLiteral("TIMESTAMP")
                               << QVariant(QDateTime(QDate(2011, 3, 25), QTime(14, 5, 9)))
                               << QStringLiteral("25-MAR-2011 14:05:09.0000");
    // An invalid QVariant is a value too, namely NULL. It differs from a parameter that was never
    // set, which makes execSQL fail.
    QTest::newRow("null") << QStringLiteral("INTEGER") << QVariant() << QString();
    QTest::newRow("text blob") << QStringLiteral("BLOB SUB_TYPE 1") << QVariant(QStringLiteral("long; text"))
                               << QStringLiteral("long; text");
}

void TestIbxQuery::parameterTypes()
{
    QFETCH(QString, columnType);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    Fixture f({QStringLiteral("CREATE TABLE T (A %1)").arg(columnType)});
    f.query.setSql(QStringLiteral("INSERT INTO T VALUES (?)"));
    f.query.setParam(0, value);
    f.query.execSQL();
    f.c.transaction.commit();
    // A row carries only an identifier for a blob, not its content. The cast makes the server send
    // the content as ordinary text, which value() can return like any other column.
    const QString select = columnType.startsWith(QLatin1String("BLOB"))
        ? QStringLiteral("SELECT CAST(A AS VARCHAR(100)) FROM T") : QStringLiteral("SELECT A FROM T");
    QCOMPARE(f.c.file.value(select), stored);
}

// The literal goes into the INSERT as SQL source, so texts and dates bring their own quotes and
// NULL has none.
void TestIbxQuery::columnTypes_data()
{
    QTest::addColumn<QString>("columnType");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNull");
    QTest::newRow("integer") << QStringLiteral("INTEGER") << QStringLiteral("-42") << QStringLiteral("-42") << false;
    QTest::newRow("smallint") << QStringLiteral("SMALLINT") << QStringLiteral("7") << QStringLiteral("7") << false;
    QTest::newRow("varchar") << QStringLiteral("VARCHAR(10)") << QStringLiteral("'abc'") << QStringLiteral("abc") << false;
    // CHAR(5) fills the two letters up with three blanks. asString must keep them; a caller who
    // wants the bare text has to trim it.
    QTest::newRow("char keeps its blanks") << QStringLiteral("CHAR(5)") << QStringLiteral("'ab'") << QStringLiteral("ab   ") << false;
    QTest::newRow("double") << QStringLiteral("DOUBLE PRECISION") << QStringLiteral("1.5") << QStringLiteral("1.5") << false;
    // A NUMERIC(9,2) is held as the whole number 1234 with a scale of two digits, so the decimal
    // point has to be put back when the text is made.
    QTest::newRow("numeric") << QStringLiteral("NUMERIC(9,2)") << QStringLiteral("12.34") << QStringLiteral("12.34") << false;
    // Under dialect 1 a DATE column also holds a time of day, hence the midnight in the expected
    // text.
    QTest::newRow("date") << QStringLiteral("DATE") << QStringLiteral("'2011-03-25'") << QStringLiteral("2011-03-25 00:00:00") << false;
    QTest::newRow("timestamp") << QStringLiteral("TIMESTAMP") << QStringLiteral("'2011-03-25 14:05:09'")
                               << QStringLiteral("2011-03-25 14:05:09") << false;
    QTest::newRow("text blob") << QStringLiteral("BLOB SUB_TYPE TEXT") << QStringLiteral("'a blob'") << QStringLiteral("a blob") << false;
    // A NULL also reads as an empty text, so isNull() is what tells it from a value.
    QTest::newRow("null") << QStringLiteral("VARCHAR(10)") << QStringLiteral("NULL") << QString() << true;
}

void TestIbxQuery::columnTypes()
{
    QFETCH(QString, columnType);
    QFETCH(QString, literal);
    QFETCH(QString, text);
    QFETCH(bool, isNull);
    Fixture f({QStringLiteral("CREATE TABLE T (A %1)").arg(columnType), QStringLiteral("INSERT INTO T VALUES (%1)").arg(literal)});
    f.query.setSql(QStringLiteral("SELECT A FROM T"));
    f.query.open();
    QVERIFY(!f.query.eof());
    QCOMPARE(f.query.fieldByName(QStringLiteral("A")).asString(), text);
    QCOMPARE(f.query.fieldByName(QStringLiteral("A")).isNull(), isNull);
}

void TestIbxQuery::fieldsByName()
{
    Fixture f({QStringLiteral("CREATE TABLE VERSAO (VERSAO VARCHAR(10))"), QStringLiteral("INSERT INTO VERSAO VALUES ('10')")});
    // Table and column share a name, and the statement is in lower case while the server reports
    // unquoted names in upper case. The lookups that follow use both spellings and must find the
    // same column.
    f.query.setSql(QStringLiteral("select versao, versao || 'x' AS Marked from versao"));
    f.query.open();
    QCOMPARE(f.query.fieldCount(), 2);
    QCOMPARE(f.query.fieldByName(QStringLiteral("versao")).asString(), QStringLiteral("10"));
    QCOMPARE(f.query.fieldByName(QStringLiteral("VERSAO")).asInteger(), 10);
    QCOMPARE(f.query.fieldByName(QStringLiteral("marked")).asString(), QStringLiteral("10x"));
    // The whole text must be a number: 10 converts, but 10x is refused and not cut to its leading
    // digits. The message names the field as the server reports it.
    QCOMPARE(errorOf<IbError>([&] { f.query.fieldByName(QStringLiteral("MARKED")).asInteger(); }),
             QStringLiteral("'10x' is not a valid integer value (field MARKED)"));
    QCOMPARE(errorOf<IbError>([&] { f.query.fieldByName(QStringLiteral("NOPE")); }), QStringLiteral("Field 'NOPE' not found"));
    f.query.close();
    QVERIFY(!f.query.active());
    // versao was a valid name while the query was open, so this message is about the missing row
    // and not about the name.
    QCOMPARE(errorOf<IbError>([&] { f.query.fieldByName(QStringLiteral("versao")); }), QStringLiteral("Query has no current row"));
}

void TestIbxQuery::rowsInOrder()
{
    Fixture f({QStringLiteral("CREATE TABLE T (A INTEGER)"), QStringLiteral("INSERT INTO T VALUES (3)"),
               QStringLiteral("INSERT INTO T VALUES (1)"), QStringLiteral("INSERT INTO T VALUES (2)")});
    f.query.setSql(QStringLiteral("SELECT A FROM T ORDER BY A"));
    f.query.open();
    QList<int> seen;
    // open() already stands on the first row, so a row is read before next() is called. Calling
    // next() first would skip the 1.
    while (!f.query.eof()) {
        seen << f.query.field(0).asInteger();
        f.query.next();
    }
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
    f.query.next(); // stays at the end
    QVERIFY(f.query.eof());
    // Reaching the end does not close the query; active() and eof() are both true here. A select
    // that finds nothing, as below, is in the same state straight after open().
    QVERIFY(f.query.active());

    // The query is still open when it gets new text, so no close() is needed before setSql.
    f.query.setSql(QStringLiteral("SELECT A FROM T WHERE A > 5"));
    f.query.open();
    QVERIFY(f.query.active());
    QVERIFY(f.query.eof());
}

void TestIbxQuery::transactionEndClosesQuery_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("commit") << true;
    QTest::newRow("rollback") << false;
}

void TestIbxQuery::transactionEndClosesQuery()
{
    QFETCH(bool, commit);
    Fixture f({QStringLiteral("CREATE TABLE T (A INTEGER)"), QStringLiteral("INSERT INTO T VALUES (1)"),
               QStringLiteral("INSERT INTO T VALUES (2)")});
    f.query.setSql(QStringLiteral("SELECT A FROM T ORDER BY A"));
    f.query.open();
    QVERIFY(f.c.transaction.active());
    QVERIFY(f.query.active());
    // Rows are fetched from a cursor that lives within the transaction, so either way of ending it
    // must close the query as well. Nobody calls close() on the query before active() is checked.
    if (commit)
        f.c.transaction.commit();
    else
        f.c.transaction.rollback();
    QVERIFY(!f.query.active());
    QVERIFY(f.query.eof());
    // Has nothing left to close and must raise no error.
    f.query.close();
    // It opens again, in a new run of the transaction.
    f.query.open();
    QVERIFY(f.c.transaction.active());
    QCOMPARE(f.query.field(0).asInteger(), 1);
    f.query.next();
    QCOMPARE(f.query.field(0).asInteger(), 2);
}

void TestIbxQuery::openNeedsSelect()
{
    Fixture f({QStringLiteral("CREATE TABLE T (A INTEGER)")});
    // The kind of statement decides, not its success: this insert is valid, but open() refuses it
    // because it returns no rows.
    f.query.setSql(QStringLiteral("INSERT INTO T VALUES (1)"));
    QCOMPARE(errorOf<IbError>([&] { f.query.open(); }),
             QStringLiteral("The statement is not a select: it has no rows to open"));
    f.query.setSql(QStringLiteral("SELECT A FROM T"));
    // A select may be executed without being opened. It runs, but leaves the query inactive and no
    // rows to read.
    f.query.execSQL();
    QVERIFY(!f.query.active());
    f.query.setSql(QStringLiteral("SELEKT A FROM T"));
    const QString message = errorOf<IbError>([&] { f.query.open(); });
    // Only the beginning is compared; the server goes on with the position and the unknown word.
    QVERIFY2(message.startsWith(QStringLiteral("Dynamic SQL Error\nSQL error code = -104\nToken unknown")), qPrintable(message));
    // The query has neither a database nor a text, and the missing database is what gets reported.
    Query orphan;
    QCOMPARE(errorOf<IbError>([&] { orphan.open(); }), QStringLiteral("Query has no database"));
    f.c.database.close();
    QCOMPARE(errorOf<IbError>([&] { f.query.open(); }), QStringLiteral("Database not open: cannot run a query"));
}

void TestIbxQuery::ddlThroughQuery()
{
    // A missing table made, committed and filled through one query and one
    // transaction, each step in its own run of the transaction.
    Fixture f({});
    // Query accepts a statement that still carries its closing semicolon.
    f.query.setSql(QStringLiteral("CREATE TABLE VERSAO (VERSAO VARCHAR(10));"));
    f.query.execSQL();
    QVERIFY(f.c.transaction.active());
    // The new table is not yet committed, so the separate look at the file must not find it.
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VERSAO'")),
             QStringLiteral("0"));
    f.c.transaction.commit();
    f.query.setSql(QStringLiteral("insert into versao (versao) values ('0');"));
    f.query.execSQL();
    f.c.transaction.commit();
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT VERSAO FROM VERSAO")), QStringLiteral("0"));
    f.query.setSql(QStringLiteral("UPDATE VERSAO SET VERSAO = :VERSAO"));
    // The parameter has the same name as the column and the table. Only the colon makes it a
    // marker, so the other two uses in the statement remain identifiers.
    f.query.setParam(QStringLiteral("versao"), QStringLiteral("10"));
    f.query.execSQL();
    f.c.transaction.commit();
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT VERSAO FROM VERSAO")), QStringLiteral("10"));
}

void TestIbxQuery::textInConnectionCharacterSet_data()
{
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QByteArray>("stored");
    // With none given, texts travel in the Windows code page, as the store
    // programs write them.
    QTest::newRow("none given") << QString() << QByteArray("A\xe7\xe3o \x80");
    QTest::newRow("WIN1252") << QStringLiteral("WIN1252") << QByteArray("A\xe7\xe3o \x80");
    QTest::newRow("UTF8") << QStringLiteral("UTF8") << QByteArray("A\xc3\xa7\xc3\xa3o \xe2\x82\xac");
}

void TestIbxQuery::textInConnectionCharacterSet()
{
    QFETCH(QString, characterSet);
    QFETCH(QByteArray, stored);
    const QString text = QStringLiteral("A\u00e7\u00e3o \u20ac");
    Fixture f({QStringLiteral("CREATE TABLE T (A VARCHAR(20))")});
    if (!characterSet.isEmpty()) {
        // The character set is fixed when the connection is made, so new parameters take effect
        // only after closing and opening again.
        f.c.database.close();
        f.c.database.setParams(fixtures::TempFirebirdDatabase::loginParams() << QStringLiteral("lc_ctype=") + characterSet);
        f.c.database.open();
    }
    f.query.setSql(QStringLiteral("INSERT INTO T VALUES (:A)"));
    f.query.setParam(QStringLiteral("A"), text);
    f.query.execSQL();
    f.c.transaction.commit();
    // value() gives one character for each stored byte, and toLatin1() turns these back into
    // bytes. The comparison is therefore with what was really stored, not with decoded text.
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT A FROM T")).toLatin1(), stored);
    f.query.setSql(QStringLiteral("SELECT A FROM T WHERE A = :A"));
    // The same text is sent once more as a search value and read back, so encoding and decoding
    // must agree with each other.
    f.query.setParam(QStringLiteral("A"), text);
    f.query.open();
    QCOMPARE(f.query.fieldByName(QStringLiteral("A")).asString(), text);
}

void TestIbxQuery::systemTableLookup_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");
    QTest::newRow("present") << QStringLiteral("CPF_CONTATO") << QStringLiteral("CLIENTES") << 1;
    QTest::newRow("other table") << QStringLiteral("CPF_CONTATO") << QStringLiteral("VERSAO") << 0;
    QTest::newRow("missing table") << QStringLiteral("CPF_CONTATO") << QStringLiteral("NO_TABLE") << 0;
}

void TestIbxQuery::systemTableLookup()
{
    QFETCH(QString, column);
    QFETCH(QString, table);
    QFETCH(int, count);
    Fixture f({QStringLiteral("CREATE TABLE CLIENTES (CODIGO INTEGER, CPF_CONTATO VARCHAR(14))")});
    // The padded CHAR names of the system table compare equal to the bare names.
    f.query.setSql({QStringLiteral("SELECT COUNT(*) CT FROM RDB$RELATION_FIELDS"),
                    QStringLiteral("WHERE RDB$FIELD_NAME = :COLUMN AND RDB$RELATION_NAME = :TABLE")});
    f.query.setParam(QStringLiteral("COLUMN"), column);
    f.query.setParam(QStringLiteral("TABLE"), table);
    f.query.open();
    QCOMPARE(f.query.fieldByName(QStringLiteral("CT")).asInteger(), count);
    f.query.close();
    // The lookup has changed nothing, but open() started a transaction, and closing the query does
    // not end it. rollback() would raise an error if none were active.
    f.c.transaction.rollback();
}

QTEST_GUILESS_MAIN(TestIbxQuery)
#include "tst_ibx_query.moc"
