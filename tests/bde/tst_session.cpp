/*
 * Checks how a Session reads an alias file and answers aliasNames, hasAlias and aliasParams. The
 * data-driven tests write raw bytes to a temporary file, build a Session on its path and compare
 * the answers, or the exact text of the BdeError raised, so their rows together spell out the
 * accepted file format. Tests that write through the helper share one file name, so a test has to
 * write its own content before it asks. The last test uses the default session, whose alias file
 * is found through a settings file.
 */
#include "tests/fixtures/support/ErrorOf.h"
#include "tests/bde/AliasInstallation.h"
#include "platform/bde/Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::bde::BdeError;
using platform::bde::Session;

class TestSession : public QObject
{
    Q_OBJECT

private:
    // Truncating matters because rows reuse this path: a short content after a long one would
    // otherwise keep the old tail. Failure ends the program with qFatal, as QVERIFY returns no
    // value and cannot be used in a function that returns a string.
    QString writeAliasFile(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("aliases.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the alias file");
        // The QFile destructor flushes and closes on return, so the caller gets the path of a
        // complete file.
        file.write(content);
        return path;
    }

    // Lives as long as the test object and takes its files with it when destroyed.
    QTemporaryDir m_dir;

private slots:
    void parses_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QStringList>("params");

        QTest::newRow("one alias")
            << QByteArray("[KESPQUOREL]\nTYPE=MYSQL\nSERVER NAME=db.example\n")
            << QStringList{"KESPQUOREL"} << "KESPQUOREL"
            << QStringList{"TYPE=MYSQL", "SERVER NAME=db.example"};
        // The parameters form an ordered list and not a map: the repeated SERVER NAME is expected
        // twice, with DATABASE NAME still between the two.
        QTest::newRow("file order and duplicates kept")
            << QByteArray("[LOJA1]\nSERVER NAME=b.gdb\nDATABASE NAME=a.gdb\nSERVER NAME=b.gdb\nPATH=x\n")
            << QStringList{"LOJA1"} << "LOJA1"
            << QStringList{"SERVER NAME=b.gdb", "DATABASE NAME=a.gdb", "SERVER NAME=b.gdb", "PATH=x"};
        // Lookup ignores letter case, but aliasNames gives the file's own spelling: "cHECK" finds
        // the alias listed as "Check".
        QTest::newRow("alias name in any letter case")
            << QByteArray("[Check]\nTYPE=MYSQL\n[LOJA1]\nSERVER NAME=c:\\dados\\loja1.gdb\n")
            << QStringList{"Check", "LOJA1"} << "cHECK" << QStringList{"TYPE=MYSQL"};
        // An alias ends at the next bracketed line, so "b" gives X=2 and Y=3 but neither X=1 nor
        // X=4.
        QTest::newRow("second of several aliases")
            << QByteArray("[A]\nX=1\n[B]\nX=2\nY=3\n[C]\nX=4\n")
            << QStringList{"A", "B", "C"} << "b" << QStringList{"X=2", "Y=3"};
        // The byte order mark must not hide the "[" of the first line, and no CR may stay at the
        // end of a value.
        QTest::newRow("CR LF line ends and byte order mark")
            << QByteArray("\xEF\xBB\xBF[LOJA1]\r\nSERVER NAME=C:\\Quorel\\Dados.gdb\r\nUSER NAME=SYSDBA\r\n")
            << QStringList{"LOJA1"} << "LOJA1"
            << QStringList{"SERVER NAME=C:\\Quorel\\Dados.gdb", "USER NAME=SYSDBA"};
        // A line of blanks only counts as empty, and comments may stand before the first alias.
        QTest::newRow("comments and blank lines skipped")
            << QByteArray("; aliases\n\n# of the shop\n[LOJA1]\n\n; path\nSERVER NAME=x.gdb\n   \n")
            << QStringList{"LOJA1"} << "LOJA1" << QStringList{"SERVER NAME=x.gdb"};
        // Trimming also applies inside the brackets: "[ LOJA 2 ]" becomes "LOJA 2", with its inner
        // blank kept.
        QTest::newRow("blanks around a line trimmed, around = kept")
            << QByteArray("  [ LOJA 2 ]  \n\tSERVER NAME = x.gdb \nPASSWORD=a b\n")
            << QStringList{"LOJA 2"} << "loja 2" << QStringList{"SERVER NAME = x.gdb", "PASSWORD=a b"};
        // ";" and "#" open a comment only at the start of a line, and the first "=" is the one
        // that separates name and value.
        QTest::newRow("value holding = and ; kept whole")
            << QByteArray("[A]\nPASSWORD=x=y;z#\n") << QStringList{"A"} << "A" << QStringList{"PASSWORD=x=y;z#"};
        // An alias may be empty: it exists and has no parameters, whereas an unknown alias raises
        // an error.
        QTest::newRow("alias without lines")
            << QByteArray("[EMPTY]\n[B]\nX=1\n") << QStringList{"EMPTY", "B"} << "EMPTY" << QStringList{};
        // Case is ignored beyond ASCII too: "CONEXÃO" has to find "Conexão".
        QTest::newRow("UTF-8 text")
            << QByteArray("[Conex\xC3\xA3o]\nSERVER NAME=C:\\Ger\xC3\xAAncia\\a.gdb\n")
            << QStringList{QStringLiteral("Conexão")} << QStringLiteral("CONEXÃO")
            << QStringList{QStringLiteral("SERVER NAME=C:\\Gerência\\a.gdb")};
    }

    void parses()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, names);
        QFETCH(QString, alias);
        QFETCH(QStringList, params);

        const Session session(writeAliasFile(content));
        QCOMPARE(session.aliasNames(), names);
        QVERIFY(session.hasAlias(alias));
        QCOMPARE(session.aliasParams(alias), params);
    }

    void unknownAlias()
    {
        const QString path = writeAliasFile("[LOJA1]\nSERVER NAME=x.gdb\n");
        const Session session(path);
        // LOJA is only the beginning of LOJA1, so this shows that whole names are compared.
        QVERIFY(!session.hasAlias(QStringLiteral("LOJA")));
        QVERIFY(!session.hasAlias(QString()));
        // hasAlias answers false for an unknown name, while aliasParams raises and names both the
        // alias and the file.
        QCOMPARE(errorOf<BdeError>([&] { session.aliasParams(QStringLiteral("LOJA2")); }),
                 QStringLiteral("Alias LOJA2 is not defined in the alias file ") + path);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");

        QTest::newRow("line before the first alias")
            << QByteArray("; aliases\nSERVER NAME=x.gdb\n[A]\n") << "line 2: a parameter line before the first alias";
        QTest::newRow("alias name not closed")
            << QByteArray("[A]\nX=1\n[LOJA1\nY=2\n") << "line 3: an alias name must be closed by \"]\"";
        QTest::newRow("empty alias name") << QByteArray("[A]\n[ ]\n") << "line 2: empty alias name";
        QTest::newRow("line without =") << QByteArray("[A]\nX=1\r\nSERVER NAME\r\n") << "line 3: not a NAME=value line";
        QTest::newRow("line without a name") << QByteArray("[A]\n=x.gdb\n") << "line 2: not a NAME=value line";
        QTest::newRow("alias twice, other letter case")
            << QByteArray("[Loja1]\nX=1\n\n[LOJA1]\nX=2\n") << "line 4: alias LOJA1 is defined a second time";
        // In UTF-8 the byte EA must be followed by two continuation bytes, and "n" is not one.
        QTest::newRow("not UTF-8") << QByteArray("[A]\nSERVER NAME=C:\\Ger\xEAncia\\a.gdb\n")
                                   << "line 2: the text is not UTF-8";
    }

    // Every lookup raises, so no caller takes a broken file for an empty one.
    void malformed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);

        const QString path = writeAliasFile(content);
        // Built outside errorOf, so the constructor must accept a broken file; the error belongs
        // to the lookups.
        const Session session(path);
        // The two-argument arg() replaces both markers in one pass, so a "%2" inside the path
        // would stay as it is.
        const QString expected = QStringLiteral("Alias file %1, %2").arg(path, problem);
        QCOMPARE(errorOf<BdeError>([&] { session.aliasNames(); }), expected);
        // Raises even where "[A]" stands intact above the bad line, as in the row with the
        // unclosed name: one bad line spoils the whole file.
        QCOMPARE(errorOf<BdeError>([&] { session.hasAlias(QStringLiteral("A")); }), expected);
        QCOMPARE(errorOf<BdeError>([&] { session.aliasParams(QStringLiteral("A")); }), expected);
    }

    void missingFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("none.ini"));
        const Session session(path);
        // Only the beginning is compared; the text after the colon is left open.
        const QString prefix = QStringLiteral("Cannot open the alias file ") + path + QStringLiteral(": ");
        QVERIFY(errorOf<BdeError>([&] { session.aliasNames(); }).startsWith(prefix));
        QVERIFY(errorOf<BdeError>([&] { session.hasAlias(QStringLiteral("A")); }).startsWith(prefix));
        QVERIFY(errorOf<BdeError>([&] { session.aliasParams(QStringLiteral("A")); }).startsWith(prefix));
    }

    void readsTheFileAtEveryCall()
    {
        const QString path = writeAliasFile("[A]\nX=1\n");
        const Session session(path);
        QCOMPARE(session.aliasParams(QStringLiteral("A")), QStringList{"X=1"});
        // The same Session object must see the new content, so an answer kept from the first read
        // would fail here.
        writeAliasFile("[A]\nX=2\n[B]\n");
        QCOMPARE(session.aliasParams(QStringLiteral("A")), QStringList{"X=2"});
        QVERIFY(session.hasAlias(QStringLiteral("B")));
    }

    void defaultSessionFollowsTheSettings()
    {
        const AliasInstallation installation;
        installation.writeAliasFile("[FIRST]\nX=1\n");
        QCOMPARE(Session::defaultSession().aliasFile(), installation.aliasFile());
        QCOMPARE(Session::defaultSession().aliasNames(), QStringList{"FIRST"});

        // A changed settings file names another alias file at the next call.
        const QString other = m_dir.filePath(QStringLiteral("other-aliases.ini"));
        QFile aliases(other);
        QVERIFY(aliases.open(QIODevice::WriteOnly));
        aliases.write("[SECOND]\nX=2\n");
        // Closing flushes the buffered text, which has to be on disk before the session reads it.
        aliases.close();
        // The environment variable gives the path of the settings file, which is then replaced by
        // one that names only the other alias file.
        QFile ini(QString::fromLocal8Bit(qgetenv("VANDUUPDATE_INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Platform]\nAliasFile=" + other.toUtf8() + "\n");
        ini.close();
        QCOMPARE(Session::defaultSession().aliasNames(), QStringList{"SECOND"});
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
