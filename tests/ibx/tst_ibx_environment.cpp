#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the shell script in a mount namespace of its own, where a test folder
// stands in for /tmp, so what the engine or the script does to /tmp stays in
// the test folder. The folder's path is the script's $1.
QStringList privateTmp(const QString &folder, const QString &script)
{
    return {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
            QStringLiteral("sh"),      QStringLiteral("-c"),
            QStringLiteral("mount --bind \"$1\" /tmp && ") + script,
            QStringLiteral("sh"),      folder};
}

} // namespace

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
    for (const char *tool : {"setpriv", "unshare"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs %1 (util-linux)").arg(QLatin1String(tool))));
    }
    m_helper = QStringLiteral(HELPER_PATH);
    QVERIFY(QFileInfo::exists(m_helper));
    // The machine's own /tmp/firebird is never touched: the helper gets a
    // private /tmp. Where that is refused there is nothing to run.
    QTemporaryDir probe;
    QVERIFY(probe.isValid());
    QProcess unshare;
    unshare.start(QStringLiteral("unshare"), privateTmp(probe.path(), QStringLiteral("true")));
    QVERIFY(unshare.waitForFinished(30000));
    if (unshare.exitStatus() != QProcess::NormalExit || unshare.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("cannot give the helper a private /tmp: ")
                         + QString::fromLocal8Bit(unshare.readAllStandardError()).trimmed()));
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
    // The helper's /tmp, open to the other user as /tmp is.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    QCOMPARE(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
    QVERIFY(QFile::copy(m_helper, tmp + QStringLiteral("/helper")));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    if (presetLock)
        env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral("/tmp/lock"));
    process.setProcessEnvironment(env);
    // Root's default lock directory, as the engine makes it: closed to others.
    process.start(QStringLiteral("unshare"),
                  privateTmp(tmp, QStringLiteral("mkdir -m 0770 /tmp/firebird && exec setpriv --reuid=65534 "
                                                 "--regid=65534 --clear-groups /tmp/helper")));
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    QVERIFY2(process.exitCode() == 0, qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    QCOMPARE(out, QStringLiteral("5 ") + (presetLock ? QStringLiteral("/tmp/lock") : QStringLiteral("/tmp/firebird-65534")));
    QVERIFY(QFileInfo(tmp + (presetLock ? QStringLiteral("/lock") : QStringLiteral("/firebird-65534"))).isDir());
}

QTEST_GUILESS_MAIN(TestIbxEnvironment)
#include "tst_ibx_environment.moc"
