/*
 * Runs texts of several SQL statements through Script and checks where they are split, which
 * transaction each statement runs in and what remains after an error. Data statements run in the
 * component's transaction, which stays open for the caller to end. DDL is committed on its own at
 * once, unless AUTODDL is off. Fixture::run executes the lines and returns the error text, and
 * committedValues and tableExists then look at the file from outside, where open work does not
 * show. The terminator belongs to the Script and carries over from one run to the next.
 */
#include "tests/fixtures/firebird/Connection.h"
#include "platform/ibx/IbError.h"
#include "platform/ibx/Script.h"

#include <QtTest>

using fixtures::Connection;
using platform::ibx::IbError;
using platform::ibx::Script;
using platform::ibx::Transaction;

namespace {

// A single text column lets the tests compare the table's content as a plain list of strings.
const QString kTable = QStringLiteral("CREATE TABLE T (A VARCHAR(40))");

// A connection with table T and a script component on its default
// transaction, as the wait window wires them.
struct Fixture
{
    // A list that is passed in replaces the default and does not add to it, so a test that needs
    // more than T has to create T as well.
    explicit Fixture(const QStringList &statements = {kTable})
        : c(statements)
    {
        script.setDatabase(&c.database);
        script.setTransaction(&c.transaction);
    }

    // Returns an empty string on success and the message of the IbError otherwise, so one
    // comparison covers both. Each call replaces the script's lines but leaves terminator and
    // transaction as the previous call left them, which several tests build on. Exceptions of
    // another type are not caught.
    QString run(const QStringList &lines)
    {
        script.setScript(lines);
        try {
            script.executeScript();
        } catch (const IbError &e) {
            return e.message();
        }
        return {};
    }

    // Takes the first column of each row. The default select sorts, so expected lists are in
    // alphabetical order and not in the order of the inserts. Rows of a transaction that is still
    // open do not appear.
    QStringList committedValues(const QString &select = QStringLiteral("SELECT A FROM T ORDER BY A"))
    {
        QStringList values;
        for (const QStringList &row : c.file.rows(select))
            values << row.first();
        return values;
    }

    // The name is compared as the system table stores it, so an unquoted table must be given in
    // upper case.
    bool tableExists(const QString &name)
    {
        return c.file.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
                                .arg(name)) == QLatin1String("1");
    }

    // Kept ahead of the script, which holds pointers into it: the script is then built after the
    // connection and destroyed before it.
    Connection c;
    Script script;
};

} // namespace

// A new Fixture in each test keeps a changed terminator or AUTODDL setting from reaching the next
// one.
class TestIbxScript : public QObject
{
    Q_OBJECT

private slots:
    void splitsAtTerminatorOnly_data();
    void splitsAtTerminatorOnly();
    void setTermForms_data();
    void setTermForms();
    void setTermKeptForNextExecution();
    void dmlInvisibleUntilCallerCommits();
    void ddlCommittedAtOnce();
    void dmlAfterDdl_data();
    void dmlAfterDdl();
    void ddlOnlyScriptLeavesTransactionInactive();
    void commitAndRollbackStatements_data();
    void commitAndRollbackStatements();
    void failingStatementStopsScript();
    void failingDdlRolledBack_data();
    void failingDdlRolledBack();
    void refusedStatements_data();
    void refusedStatements();
    void dmlBetweenTriggerSwitches();
    void otherDmlStatements_data();
    void otherDmlStatements();
    void autoDdlOff();
    void needsOpenDatabase();
};

// Each row puts a terminator, a quote or nothing at all where a simple split at semicolons would
// go wrong. The second column lists the rows the table must hold after a commit.
void TestIbxScript::splitsAtTerminatorOnly_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("in single quotes") << QStringList{QStringLiteral("INSERT INTO T VALUES ('a;b');")}
                                      << QStringList{QStringLiteral("a;b")};
    // Dialect 1 reads double quotes as a text literal too, so the splitter has to skip semicolons
    // in both kinds of quotes.
    QTest::newRow("in double quotes") << QStringList{QStringLiteral("INSERT INTO T VALUES (\"c;d\");")}
                                      << QStringList{QStringLiteral("c;d")};
    // The doubled quote stands for one quote inside the literal, so the semicolon after it is
    // still text.
    QTest::newRow("doubled quote") << QStringList{QStringLiteral("INSERT INTO T VALUES ('it''s; ok');")}
                                   << QStringList{QStringLiteral("it's; ok")};
    // The lines are joined with a line feed, which becomes part of the literal: x; and ;y give one
    // value with a break in the middle.
    QTest::newRow("string across lines") << QStringList{QStringLiteral("INSERT INTO T VALUES ('x;"),
                                                        QStringLiteral(";y');")}
                                         << QStringList{QStringLiteral("x;\n;y")};
    QTest::newRow("block comment") << QStringList{QStringLiteral("/* one; two */ INSERT INTO T VALUES ('e');")}
                                   << QStringList{QStringLiteral("e")};
    // The quote on the second line belongs to the comment. If it opened a literal, the end of the
    // comment and the rest of the statement would be swallowed.
    QTest::newRow("comment across lines") << QStringList{QStringLiteral("INSERT INTO T /* ;"),
                                                         QStringLiteral("'; */ VALUES ('f');")}
                                          << QStringList{QStringLiteral("f")};
    // A quote in a line comment opens nothing either, and the comment ends with its line. The last
    // semicolon is itself commented out, so what follows the insert is no statement.
    QTest::newRow("line comment") << QStringList{QStringLiteral("-- a note; with 'quote"),
                                                 QStringLiteral("INSERT INTO T VALUES ('g'); -- ;")}
                                  << QStringList{QStringLiteral("g")};
    QTest::newRow("two on one line") << QStringList{QStringLiteral("INSERT INTO T VALUES ('h');INSERT INTO T VALUES ('i');")}
                                     << QStringList{QStringLiteral("h"), QStringLiteral("i")};
    // Text left over after the last terminator is run as a statement, so a missing final semicolon
    // loses nothing.
    QTest::newRow("last without terminator") << QStringList{QStringLiteral("INSERT INTO T VALUES ('j');"),
                                                            QStringLiteral("INSERT INTO T VALUES ('k')")}
                                             << QStringList{QStringLiteral("j"), QStringLiteral("k")};
    // Pieces that consist of blanks and comments count as no statement. They raise no error and
    // insert nothing.
    QTest::newRow("empty statements") << QStringList{QStringLiteral(";;"), QString(), QStringLiteral("/* only */ ;"),
                                                     QStringLiteral("  -- nothing")}
                                      << QStringList{};
    // A block comment over several lines, with a semicolon and quotes inside, stands before the
    // real statement and must be skipped as a whole.
    QTest::newRow("saved error header") << QStringList{QStringLiteral("/* ERRO: "), QStringLiteral(" "),
                                                       QStringLiteral("Table unknown; 'T2'"), QStringLiteral(" "),
                                                       QStringLiteral(".....  */"), QStringLiteral(" "),
                                                       QStringLiteral("INSERT INTO T VALUES ('l');")}
                                        << QStringList{QStringLiteral("l")};
    // Under another terminator the same rule holds: the caret inside the literal does not split.
    // The row switches back at its end because the test expects a semicolon afterwards.
    QTest::newRow("caret in string under caret") << QStringList{QStringLiteral("SET TERM ^ ;"),
                                                                QStringLiteral("INSERT INTO T VALUES ('m^n')^"),
                                                                QStringLiteral("SET TERM ; ^")}
                                                 << QStringList{QStringLiteral("m^n")};
}

void TestIbxScript::splitsAtTerminatorOnly()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, values);
    Fixture f;
    QCOMPARE(f.run(lines), QString());
    // The row with empty statements starts no transaction, and a commit without one raises an
    // error.
    if (f.c.transaction.active())
        f.c.transaction.commit();
    QCOMPARE(f.committedValues(), values);
    QCOMPARE(f.script.terminator(), QStringLiteral(";"));
}

// switchTo is ended by the semicolon still in force, switchBack by the new terminator. In SET TERM
// ; ^ the semicolon is therefore the new terminator and the caret ends the statement.
void TestIbxScript::setTermForms_data()
{
    QTest::addColumn<QString>("switchTo");
    QTest::addColumn<QString>("terminator");
    QTest::addColumn<QString>("switchBack");
    QTest::newRow("caret") << QStringLiteral("SET TERM ^ ;") << QStringLiteral("^") << QStringLiteral("SET TERM ; ^");
    // The old terminator follows the new one without a blank and must be taken off: ^; means a
    // caret, not the two characters together.
    QTest::newRow("no blank before semicolon") << QStringLiteral("SET term ^;") << QStringLiteral("^")
                                               << QStringLiteral("SET TERM ;^");
    QTest::newRow("mixed case") << QStringLiteral("set Term ^ ;") << QStringLiteral("^") << QStringLiteral("sEt tErM ; ^");
    QTest::newRow("two characters") << QStringLiteral("SET TERM !! ;") << QStringLiteral("!!")
                                    << QStringLiteral("SET TERM ; !!");
    // One entry of the list holds the line breaks here. Any white space may separate the words of
    // the command.
    QTest::newRow("on its own lines") << QStringLiteral("SET\nTERM\n^\n;") << QStringLiteral("^")
                                      << QStringLiteral("SET TERM\n; ^");
}

void TestIbxScript::setTermForms()
{
    QFETCH(QString, switchTo);
    QFETCH(QString, terminator);
    QFETCH(QString, switchBack);
    Fixture f;
    // The procedure body and the literal both contain semicolons, so these lines run as intended
    // only if the switch has taken effect.
    const QStringList lines = {
        switchTo,
        QStringLiteral("CREATE PROCEDURE P RETURNS (R INTEGER) AS BEGIN R = 1; SUSPEND; END ") + terminator,
        QStringLiteral("INSERT INTO T VALUES ('x;y') ") + terminator,
    };
    QCOMPARE(f.run(lines), QString());
    QCOMPARE(f.script.terminator(), terminator);
    // A second run starts under the terminator the first one left, so the line that switches back
    // is recognised. The transaction still open was started by the insert after the procedure was
    // committed, which is why its snapshot knows P.
    QCOMPARE(f.run({switchBack, QStringLiteral("INSERT INTO T SELECT R FROM P;")}), QString());
    QCOMPARE(f.script.terminator(), QStringLiteral(";"));
    f.c.transaction.commit();
    QCOMPARE(f.committedValues(), (QStringList{QStringLiteral("1"), QStringLiteral("x;y")}));
}

void TestIbxScript::setTermKeptForNextExecution()
{
    Fixture f;
    QCOMPARE(f.run({QStringLiteral("SET TERM ^ ;")}), QString());
    QCOMPARE(f.script.terminator(), QStringLiteral("^"));
    // A body with semicolons runs as one statement only under the caret.
    QCOMPARE(f.run({QStringLiteral("EXECUTE BLOCK AS BEGIN"),
                    QStringLiteral("  INSERT INTO T VALUES ('a');"),
                    QStringLiteral("  INSERT INTO T VALUES ('b');"),
                    QStringLiteral("END ^")}),
             QString());
    QCOMPARE(f.script.terminator(), QStringLiteral("^"));
    QCOMPARE(f.run({QStringLiteral("SET TERM ; ^"), QStringLiteral("INSERT INTO T VALUES ('c');")}), QString());
    f.c.transaction.commit();
    QCOMPARE(f.committedValues(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // A component whose terminator was set in code starts with it, too.
    Script other;
    other.setDatabase(&f.c.database);
    other.setTerminator(QStringLiteral("^"));
    other.setScript({QStringLiteral("INSERT INTO T VALUES ('d;e') ^")});
    other.executeScript();
    f.c.transaction.commit();
    QVERIFY(f.committedValues().contains(QStringLiteral("d;e")));
    // A terminator made of blanks is refused, since it would match between any two words of a
    // statement.
    QVERIFY_THROWS_EXCEPTION(IbError, other.setTerminator(QStringLiteral(" ")));
}

void TestIbxScript::dmlInvisibleUntilCallerCommits()
{
    Fixture f;
    QCOMPARE(f.run({QStringLiteral("INSERT INTO T VALUES ('a');"), QStringLiteral("UPDATE T SET A = 'b';")}),
             QString());
    QVERIFY(f.c.transaction.active());
    // The insert and the update have both run, yet nothing is visible from outside until the
    // caller commits.
    QCOMPARE(f.committedValues(), QStringList());

    // Another transaction on the same attachment does not see it either.
    Transaction other;
    other.setDefaultDatabase(&f.c.database);
    Script reader;
    reader.setDatabase(&f.c.database);
    reader.setTransaction(&other);
    // Stores what the second transaction counts as a row of its own, so the result can be read
    // later. It counts 0 because the first script's row is still uncommitted.
    reader.setScript({QStringLiteral("INSERT INTO T SELECT 'seen ' || COUNT(*) FROM T;")});
    reader.executeScript();
    other.commit();
    QCOMPARE(f.committedValues(), QStringList{QStringLiteral("seen 0")});

    f.c.transaction.commit();
    // The update ran in the same transaction as the insert and changed its row, so b is there and
    // a is not.
    QCOMPARE(f.committedValues(), (QStringList{QStringLiteral("b"), QStringLiteral("seen 0")}));
}

void TestIbxScript::ddlCommittedAtOnce()
{
    Fixture f;
    QCOMPARE(f.run({QStringLiteral("INSERT INTO T VALUES ('before');"),
                    QStringLiteral("CREATE TABLE U (B INTEGER);"),
                    QStringLiteral("INSERT INTO T VALUES ('after');")}),
             QString());
    // Another attachment sees the table while the inserts are still open.
    QVERIFY(f.tableExists(QStringLiteral("U")));
    // Takes back both inserts, the one before the DDL as well. Had the CREATE been committed
    // through this transaction, the first insert would have been saved along with it.
    f.c.transaction.rollback();
    QVERIFY(f.tableExists(QStringLiteral("U")));
    QCOMPARE(f.committedValues(), QStringList());
}

void TestIbxScript::dmlAfterDdl_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    // No transaction is open when the CREATE runs. The first insert starts one after the DDL was
    // committed, so its snapshot includes the new table. The value 1 ends up as text in T.
    QTest::newRow("new table") << QStringList{QStringLiteral("CREATE TABLE U (B INTEGER);"),
                                              QStringLiteral("INSERT INTO U VALUES (1);"),
                                              QStringLiteral("INSERT INTO T SELECT B FROM U;")}
                               << QString();
    QTest::newRow("new column") << QStringList{QStringLiteral("ALTER TABLE T ADD C INTEGER;"),
                                               QStringLiteral("INSERT INTO T (A, C) VALUES ('1', 2);")}
                                << QString();
    // The component's transaction is a snapshot: started before the DDL, it
    // does not see what the DDL made until a COMMIT ends it.
    QTest::newRow("snapshot older than the column") << QStringList{QStringLiteral("INSERT INTO T VALUES ('0');"),
                                                                   QStringLiteral("ALTER TABLE T ADD C INTEGER;"),
                                                                   QStringLiteral("UPDATE T SET C = 5;")}
                                                    << QStringLiteral("Column unknown\nC");
    // The COMMIT ends the snapshot taken before the ALTER, and the UPDATE then starts a new one
    // that knows the column. It changes C only, so A still reads 1.
    QTest::newRow("commit between") << QStringList{QStringLiteral("INSERT INTO T VALUES ('1');"),
                                                   QStringLiteral("ALTER TABLE T ADD C INTEGER;"),
                                                   QStringLiteral("COMMIT;"),
                                                   QStringLiteral("UPDATE T SET C = 5;")}
                                    << QString();
}

void TestIbxScript::dmlAfterDdl()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    Fixture f;
    const QString message = f.run(lines);
    // With no error expected the message must be empty; otherwise it must contain the expected
    // part.
    QVERIFY2(error.isEmpty() ? message.isEmpty() : message.contains(error), qPrintable(message));
    if (f.c.transaction.active())
        f.c.transaction.commit();
    // The row that fails has inserted 0 before its error, and the commit still saves that, while
    // the others leave 1.
    QCOMPARE(f.committedValues(), error.isEmpty() ? QStringList{QStringLiteral("1")} : QStringList{QStringLiteral("0")});
}

void TestIbxScript::ddlOnlyScriptLeavesTransactionInactive()
{
    Fixture f;
    QCOMPARE(f.run({QStringLiteral("CREATE TABLE U (B INTEGER);"), QStringLiteral("ALTER TABLE U ADD C INTEGER;"),
                    QStringLiteral("CREATE INDEX IX_U ON U (C);")}),
             QString());
    QVERIFY(!f.c.transaction.active());
    // DDL has run in transactions of its own and left the component's one inactive. A caller who
    // commits after a script without checking active() gets an error here.
    QVERIFY_THROWS_EXCEPTION(IbError, f.c.transaction.commit());
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'U'")),
             QStringLiteral("2"));
}

void TestIbxScript::commitAndRollbackStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("values");
    const QStringList kept = {QStringLiteral("a")};
    QTest::newRow("COMMIT") << QStringLiteral("COMMIT;") << kept;
    QTest::newRow("COMMIT WORK") << QStringLiteral("COMMIT WORK;") << kept;
    // Two blanks between the words and one before the semicolon must not keep the command from
    // being recognised.
    QTest::newRow("commit work, lower case") << QStringLiteral("commit  work ;") << kept;
    QTest::newRow("ROLLBACK") << QStringLiteral("ROLLBACK;") << QStringList();
    QTest::newRow("ROLLBACK WORK") << QStringLiteral("Rollback Work;") << QStringList();
}

void TestIbxScript::commitAndRollbackStatements()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, values);
    Fixture f;
    // The statement stands between an insert and a CREATE TABLE. The DDL at the end does not start
    // the component's transaction again, so it must be inactive after the run.
    QCOMPARE(f.run({QStringLiteral("INSERT INTO T VALUES ('a');"), statement, QStringLiteral("CREATE TABLE U (B INTEGER);")}),
             QString());
    QVERIFY(!f.c.transaction.active());
    QCOMPARE(f.committedValues(), values);
    QVERIFY(f.tableExists(QStringLiteral("U")));
    // Work after the statement goes into a new run of the transaction.
    QCOMPARE(f.run({QStringLiteral("INSERT INTO T VALUES ('z');")}), QString());
    QVERIFY(f.c.transaction.active());
}

void TestIbxScript::failingStatementStopsScript()
{
    Fixture f;
    const QString message = f.run({
        QStringLiteral("INSERT INTO T VALUES ('a');"),
        QStringLiteral("CREATE TABLE U (B INTEGER);"),
        QString(),
        QStringLiteral("INSERT INTO NOPE"),
        QStringLiteral("  VALUES (1);"),
        QStringLiteral("INSERT INTO T VALUES ('b');"),
        QStringLiteral("CREATE TABLE V (B INTEGER);"),
    });
    // Every line of the client's status, then where it happened.
    const QStringList expected = {
        QStringLiteral("Dynamic SQL Error"),
        QStringLiteral("SQL error code = -204"),
        QStringLiteral("Table unknown"),
        QStringLiteral("NOPE"),
        QStringLiteral("At line 1, column 13"),
        QStringLiteral("Statement at line 4:"),
        QStringLiteral("INSERT INTO NOPE\n  VALUES (1)"),
    };
    QCOMPARE(message, expected.join(QLatin1Char('\n')));
    QVERIFY(f.tableExists(QStringLiteral("U")));
    // Nothing after the failing statement runs, neither the insert nor the DDL.
    QVERIFY(!f.tableExists(QStringLiteral("V")));
    // The error does not end the component's transaction. The earlier insert is still open, and
    // the caller chooses between commit and rollback.
    QVERIFY(f.c.transaction.active());
    f.c.transaction.commit();
    QCOMPARE(f.committedValues(), QStringList{QStringLiteral("a")});
}

void TestIbxScript::failingDdlRolledBack_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("context");
    QTest::newRow("fails when run") << QStringList{QStringLiteral("CREATE TABLE W (A INTEGER, A INTEGER);")}
                                    << QStringLiteral("unsuccessful metadata update")
                                    << QStringLiteral("Statement at line 1:\nCREATE TABLE W (A INTEGER, A INTEGER)");
    QTest::newRow("exists already") << QStringList{QStringLiteral("CREATE TABLE T (B INTEGER);")}
                                    << QStringLiteral("Table T already exists")
                                    << QStringLiteral("Statement at line 1:\nCREATE TABLE T (B INTEGER)");
    // These fail only when committed.
    QTest::newRow("table in use") << QStringList{QStringLiteral("INSERT INTO T VALUES ('a');"), QStringLiteral("DROP TABLE T;")}
                                  << QStringLiteral("object TABLE \"T\" is in use")
                                  << QStringLiteral("Statement at line 2:\nDROP TABLE T");
    QTest::newRow("duplicates for unique index") << QStringList{QStringLiteral("CREATE UNIQUE INDEX UX ON D (B);")}
                                                 << QStringLiteral("attempt to store duplicate value")
                                                 << QStringLiteral("Statement at line 1:\nCREATE UNIQUE INDEX UX ON D (B)");
}

void TestIbxScript::failingDdlRolledBack()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    QFETCH(QString, context);
    // D gets the value 1 twice, so a unique index on it cannot be built.
    Fixture f({kTable, QStringLiteral("CREATE TABLE D (B INTEGER)"), QStringLiteral("INSERT INTO D VALUES (1)"),
               QStringLiteral("INSERT INTO D VALUES (1)")});
    const QString message = f.run(lines);
    QVERIFY2(message.contains(error), qPrintable(message));
    // The server's text comes first and the place in the script last, for errors at commit as well
    // as for errors at execution.
    QVERIFY2(message.endsWith(context), qPrintable(message));
    QVERIFY(!f.tableExists(QStringLiteral("W")));
    QVERIFY(f.tableExists(QStringLiteral("T")));
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UX'")),
             QStringLiteral("0"));
    // The component's own transaction was not left open by the failure.
    if (f.c.transaction.active())
        f.c.transaction.rollback();
    // The same script component runs on after the failure, so a failed DDL must not leave its own
    // transaction open. W can be created now because the failed attempt left nothing behind.
    QCOMPARE(f.run({QStringLiteral("CREATE TABLE W (A INTEGER);"), QStringLiteral("DROP TABLE T;")}), QString());
    QVERIFY(f.tableExists(QStringLiteral("W")));
    QVERIFY(!f.tableExists(QStringLiteral("T")));
}

// Two kinds of refusal are told apart: words the script does not recognise, and known statements
// that it does not carry out.
void TestIbxScript::refusedStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("reason");
    const QString unknown = QStringLiteral("Unknown statement");
    const QString unsupported = QStringLiteral("Statement not supported in a script");
    QTest::newRow("isql command") << QStringLiteral("SHOW TABLES") << unknown;
    QTest::newRow("misspelt") << QStringLiteral("INSRET INTO T VALUES ('b')") << unknown;
    // A terminator is a single word. With one more word the line is refused, and the terminator
    // does not become "^ now".
    QTest::newRow("SET TERM with extra word") << QStringLiteral("SET TERM ^ now") << unknown;
    QTest::newRow("SET NAMES") << QStringLiteral("SET NAMES WIN1252") << unsupported;
    QTest::newRow("CONNECT") << QStringLiteral("CONNECT 'other.fdb'") << unsupported;
    QTest::newRow("CREATE DATABASE") << QStringLiteral("CREATE DATABASE 'other.fdb'") << unsupported;
    // Begins like a plain COMMIT but must not be carried out as one.
    QTest::newRow("COMMIT RETAIN") << QStringLiteral("COMMIT RETAIN") << unsupported;
    QTest::newRow("dialect 3") << QStringLiteral("SET SQL DIALECT 3") << QStringLiteral("Only SQL dialect 1 is supported");
}

void TestIbxScript::refusedStatements()
{
    QFETCH(QString, statement);
    QFETCH(QString, reason);
    Fixture f;
    const QString message = f.run({QStringLiteral("SET SQL DIALECT 1;"), QStringLiteral("INSERT INTO T VALUES ('a');"),
                                   statement + QLatin1Char(';'), QStringLiteral("INSERT INTO T VALUES ('c');")});
    QCOMPARE(message, reason + QStringLiteral("\nStatement at line 3:\n") + statement);
    // Needs no test of active(), because the first insert has started the transaction in each row.
    f.c.transaction.commit();
    QCOMPARE(f.committedValues(), QStringList{QStringLiteral("a")});
}

void TestIbxScript::dmlBetweenTriggerSwitches()
{
    // Both rows start with B as NULL, and the trigger would write its word there on an update. B
    // therefore tells whether the trigger acted.
    Fixture f({QStringLiteral("CREATE TABLE T (A VARCHAR(40), B VARCHAR(10))"),
               QStringLiteral("INSERT INTO T VALUES ('old', NULL)"),
               QStringLiteral("CREATE TRIGGER BU_T FOR T ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN NEW.B = 'trigger'; END")});
    // The transaction starts before the switch, as a batch's earlier inserts start it.
    QCOMPARE(f.run({QStringLiteral("INSERT INTO T VALUES ('new', NULL);"),
                    QStringLiteral("ALTER TRIGGER BU_T INACTIVE;"),
                    QStringLiteral("UPDATE T SET A = 'fixed';"),
                    QStringLiteral("ALTER TRIGGER BU_T ACTIVE;")}),
             QString());
    // In this system table 0 means that the trigger is active. It is read before the commit, so
    // the switching was already committed separately.
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'BU_T'")),
             QStringLiteral("0"));
    f.c.transaction.commit();
    // B is still NULL in both rows: the switch took effect for the UPDATE, although its
    // transaction had started earlier.
    QCOMPARE(f.c.file.rows(QStringLiteral("SELECT A, B FROM T")),
             (QList<QStringList>{{QStringLiteral("fixed"), QString()}, {QStringLiteral("fixed"), QString()}}));
    // Switched on again, the trigger acts.
    f.c.file.execute({QStringLiteral("UPDATE T SET A = 'later'")});
    QCOMPARE(f.c.file.value(QStringLiteral("SELECT MIN(B) FROM T")), QStringLiteral("trigger"));
}

void TestIbxScript::otherDmlStatements_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("values");
    // The rows of a select are of no use to a script, but running one that finds several must not
    // count as an error.
    QTest::newRow("select of several rows") << QStringList{QStringLiteral("INSERT INTO T VALUES ('a');"),
                                                           QStringLiteral("INSERT INTO T VALUES ('b');"),
                                                           QStringLiteral("SELECT * FROM T;")}
                                            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // The :V in the procedure body belongs to the procedure's own language and must reach the
    // server unchanged, not be treated as a parameter to fill.
    QTest::newRow("execute procedure") << QStringList{QStringLiteral("SET TERM ^ ;"),
                                                      QStringLiteral("CREATE PROCEDURE ADD_ROW (V VARCHAR(10)) AS BEGIN INSERT INTO T VALUES (:V); END ^"),
                                                      QStringLiteral("SET TERM ; ^"),
                                                      QStringLiteral("EXECUTE PROCEDURE ADD_ROW ('p');")}
                                       << QStringList{QStringLiteral("p")};
    QTest::newRow("update or insert") << QStringList{QStringLiteral("UPDATE OR INSERT INTO T (A) VALUES ('u') MATCHING (A);")}
                                      << QStringList{QStringLiteral("u")};
    // ROLLBACK TO SAVEPOINT goes to the server as an ordinary statement. If it were taken for a
    // plain ROLLBACK, the first row would be lost and the transaction would be over.
    QTest::newRow("savepoint") << QStringList{QStringLiteral("INSERT INTO T VALUES ('kept');"), QStringLiteral("SAVEPOINT S1;"),
                                              QStringLiteral("INSERT INTO T VALUES ('undone');"),
                                              QStringLiteral("ROLLBACK TO SAVEPOINT S1;")}
                               << QStringList{QStringLiteral("kept")};
}

void TestIbxScript::otherDmlStatements()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, values);
    Fixture f;
    QCOMPARE(f.run(lines), QString());
    QVERIFY(f.c.transaction.active());
    f.c.transaction.commit();
    QCOMPARE(f.committedValues(), values);
}

void TestIbxScript::autoDdlOff()
{
    Fixture f;
    // With AUTODDL off the CREATE runs in the component's transaction like a data statement, so it
    // stays open and the caller's rollback undoes it.
    QCOMPARE(f.run({QStringLiteral("SET AUTODDL OFF;"), QStringLiteral("CREATE TABLE U (B INTEGER);")}), QString());
    QVERIFY(f.c.transaction.active());
    f.c.transaction.rollback();
    QVERIFY(!f.tableExists(QStringLiteral("U")));
    // The same name U is free again after the rollback. Now the CREATE is committed by itself and
    // the component's transaction is not started.
    QCOMPARE(f.run({QStringLiteral("SET AUTODDL ON;"), QStringLiteral("CREATE TABLE U (B INTEGER);")}), QString());
    QVERIFY(!f.c.transaction.active());
    QVERIFY(f.tableExists(QStringLiteral("U")));
}

void TestIbxScript::needsOpenDatabase()
{
    Fixture f;
    // The closed database is reported by executeScript itself, before any statement is run, so the
    // message has no statement or line number added to it.
    f.c.database.close();
    QCOMPARE(f.run({QStringLiteral("INSERT INTO T VALUES ('a');")}),
             QStringLiteral("Database not open: cannot execute a script"));
    // Without a database there is nothing to run on, and even a script with no lines is refused.
    Script orphan;
    QVERIFY_THROWS_EXCEPTION(IbError, orphan.executeScript());
}

QTEST_GUILESS_MAIN(TestIbxScript)
#include "tst_ibx_script.moc"
