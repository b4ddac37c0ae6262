#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The embedded engine as a user other than the one who made its default lock
// directory: a second user on a machine where root ran Firebird first.
class TestIbxEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherUserOpensEmbedded_data();
    void otherUserOpensEmbedded();

private:
    QString m_helper;
};

void TestIbxEnvironment::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run the helper as another user");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("needs setpriv (util-linux)");
    m_helper = QStringLiteral(HELPER_PATH);
    QVERIFY(QFileInfo::exists(m_helper));
    // Root's default lock directory, as the engine makes it: closed to others.
    QDir().mkpath(QStringLiteral("/tmp/firebird"));
    QFile::setPermissions(QStringLiteral("/tmp/firebird"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::WriteGroup | QFile::ExeGroup);
}

void TestIbxEnvironment::otherUserOpensEmbedded_data()
{
    QTest::addColumn<bool>("presetLock");
    QTest::newRow("default lock directory") << false;
    QTest::newRow("lock directory given") << true;
}

void TestIbxEnvironment::otherUserOpensEmbedded()
{
    QFETCH(bool, presetLock);
    // The helper must be reachable for the other user.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther);
    const QString helper = dir.filePath(QStringLiteral("helper"));
    QVERIFY(QFile::copy(m_helper, helper));
    const QString lock = dir.filePath(QStringLiteral("lock"));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    if (presetLock)
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                               QStringLiteral("--clear-groups"), helper});
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    QVERIFY2(process.exitCode() == 0, qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    const QString expectedLock = presetLock ? lock : dir.filePath(QStringLiteral("firebird-65534"));
    QCOMPARE(out, QStringLiteral("5 ") + expectedLock);
}

QTEST_GUILESS_MAIN(TestIbxEnvironment)
#include "tst_ibx_environment.moc"
