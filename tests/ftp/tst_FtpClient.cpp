/*
 * Runs FtpClient against a real FTP server process and checks results, errors and the order of its
 * signals. Nearly every test starts its own server, puts files below the server's root, configures
 * and connects a client, and then makes the calls under test. An EventLog attached to the client
 * records what was raised; it is cleared after the login where only the following call matters.
 * Failures are expected as FtpError, and several tests go on using the same client afterwards to
 * show that the session survived.
 */
#include "ClientSetup.h"
#include "TestFiles.h"
#include "ErrorOf.h"
#include "EventLog.h"
#include "FtpClient.h"
#include "FtpError.h"
#include "FtpServerProcess.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using fixtures::FtpServerProcess;
using platform::ftp::FtpClient;
using platform::ftp::FtpError;
using platform::ftp::FtpListItem;

namespace {

// The size is also the seed, so each run gets the same bytes for the same size. Mixed content
// makes lost, repeated or swapped blocks visible, which a constant filling would hide.
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(size);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(gen.generate() & 0xff);
    return data;
}

// Equal neighbours count as a failure, so 10, 20, 20 is refused. An empty list is refused as well,
// since a transfer without any progress event must not pass.
bool strictlyRising(const QList<qint64> &counts)
{
    for (qsizetype i = 1; i < counts.size(); ++i) {
        if (counts.at(i) <= counts.at(i - 1))
            return false;
    }
    return !counts.isEmpty();
}

// The log entries of one complete transfer, whether a fetch or a listing. However many work events
// arrive in a row, EventLog keeps them as the single "work" here.
const QStringList OneTransfer = {"Transfer", "begin", "work", "end", "Ready"};

} // namespace

// This has to be a macro: QVERIFY2 returns from the function it stands in, so inside a helper
// function a failed start would not end the test itself.
#define START_SERVER(server)                                                 \
    QVERIFY2((server).start(), qPrintable((server).errorText()))

class tst_FtpClient : public QObject
{
    Q_OBJECT

private slots:
    void login_data();
    void login();
    void refusedConnection();
    void hostNameIsResolved();
    void changesDirectories();
    void listsEntries();
    void sizes();
    void fetches_data();
    void fetches();
    void statusOrderOfOneRun();
    void refusedFetchKeepsSession();
    void unwritableLocalPathRaisesFirst();
    void lineBreakInNameIsRefused();
    void disconnectDuringTransfer_data();
    void disconnectDuringTransfer();
    void deleteDuringTransfer();
};

void tst_FtpClient::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");
    // An empty error text marks the row in which the login has to succeed.
    QTest::newRow("good") << FtpServerProcess::user() << FtpServerProcess::password() << QString();
    QTest::newRow("bad password") << FtpServerProcess::user() << "wrong" << "Authentication failed.";
    QTest::newRow("unknown user") << "nobody" << FtpServerProcess::password() << "Authentication failed.";
}

void tst_FtpClient::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, error);
    FtpServerProcess server;
    START_SERVER(server);
    FtpClient client;
    EventLog log(client);
    configure(client, server);
    // configure has set the valid account, so the row's own user and password must come after it.
    client.setUsername(user);
    client.setPassword(password);

    if (error.isEmpty()) {
        client.connectToServer();
        QVERIFY(client.connected());
        QCOMPARE(log.sequence(), QStringList({"Connecting", "Connected", "Ready"}));
    } else {
        QCOMPARE(errorOf<FtpError>([&] { client.connectToServer(); }), error);
        QVERIFY(!client.connected());
        // "Connected" stands for the network connection, which is up before the login is refused.
        // The client then closes it by itself, without a call to disconnect.
        QCOMPARE(log.sequence(), QStringList({"Connecting", "Connected", "Disconnecting", "Disconnected"}));
    }
}

void tst_FtpClient::refusedConnection()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Once the probe is closed nobody listens on that
    // number, so connecting to it is refused at once.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    FtpClient client;
    EventLog log(client);
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    QCOMPARE(errorOf<FtpError>([&] { client.connectToServer(); }), QStringLiteral("Connection refused"));
    QVERIFY(!client.connected());
    // No "Connected" here, unlike after a refused login, because the network connection never came
    // up; the two closing entries are still raised.
    QCOMPARE(log.sequence(), QStringList({"Connecting", "Disconnecting", "Disconnected"}));
}

void tst_FtpClient::hostNameIsResolved()
{
    FtpServerProcess server;
    START_SERVER(server);
    FtpClient client;
    EventLog log(client);
    configure(client, server);
    client.setHost(QStringLiteral("localhost"));
    client.connectToServer();
    QVERIFY(client.connected());
    // localhost may name ::1 first, where nothing listens; the next address is tried
    QCOMPARE(log.sequence().first(), QStringLiteral("Resolving"));
    // Only the last three entries are fixed, since an address that fails before the good one may
    // add entries in between.
    QCOMPARE(log.sequence().mid(log.sequence().size() - 3), QStringList({"Connecting", "Connected", "Ready"}));
}

void tst_FtpClient::changesDirectories()
{
    FtpServerProcess server;
    START_SERVER(server);
    QVERIFY(QDir(server.root()).mkpath(QStringLiteral("quorel/kespempresa")));
    // Each level holds a single entry, so the name at index 0 tells which directory the client is
    // in: "inside.txt" at the bottom, "kespempresa" one level up.
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("quorel/kespempresa/inside.txt")), "x"));
    FtpClient client;
    configure(client, server);
    client.connectToServer();

    QStringList lines;
    client.changeDir(QStringLiteral("quorel"));
    client.changeDir(QStringLiteral("kespempresa"));
    client.list(lines);
    QCOMPARE(client.directoryListing().at(0).name, QStringLiteral("inside.txt"));
    client.changeDirUp();
    client.list(lines);
    QCOMPARE(client.directoryListing().at(0).name, QStringLiteral("kespempresa"));
    QCOMPARE(errorOf<FtpError>([&] { client.changeDir(QStringLiteral("matriz")); }),
             QStringLiteral("No such file or directory."));
    // A refused change of directory is an error for the caller but does not end the session.
    QVERIFY(client.connected());
}

void tst_FtpClient::listsEntries()
{
    FtpServerProcess server;
    START_SERVER(server);
    // Ten days back is recent enough for the server to list a time of day; for the file from 2019
    // it lists only the date.
    const QDateTime recent = QDateTime::currentDateTime().addDays(-10);
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("a.txt")), "abc", recent));
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("name with blanks.txt")), "12345", recent));
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("old.bin")), "1",
                      QDateTime(QDate(2019, 3, 4), QTime(15, 30), Qt::LocalTime)));
    QVERIFY(QDir(server.root()).mkdir(QStringLiteral("sub")));

    FtpClient client;
    EventLog log(client);
    connectWithCleanLog(client, log, server);
    QStringList lines;
    client.list(lines);

    QCOMPARE(log.sequence(), OneTransfer);
    const auto &listing = client.directoryListing();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(listing.count(), 4);
    // The listing has no seconds, so a file written at 14:05:37 is expected as 14:05:00.
    const QDateTime recentMinute(recent.date(), QTime(recent.time().hour(), recent.time().minute()),
                                 Qt::LocalTime);
    struct Expected { QString name; FtpListItem::Kind kind; QDateTime modified; };
    // The old file is expected at midnight although it was written at 15:30, as its time is not in
    // the listing. The directory has no expected time, because the test did not set one.
    const QList<Expected> expected = {
        {"a.txt", FtpListItem::Kind::File, recentMinute},
        {"name with blanks.txt", FtpListItem::Kind::File, recentMinute},
        {"old.bin", FtpListItem::Kind::File, QDateTime(QDate(2019, 3, 4), QTime(0, 0), Qt::LocalTime)},
        {"sub", FtpListItem::Kind::Directory, {}},
    };
    for (int m = 0; m < 4; ++m) {
        QCOMPARE(listing.at(m).name, expected.at(m).name);
        QCOMPARE(listing.at(m).kind, expected.at(m).kind);
        QVERIFY(lines.at(m).endsWith(expected.at(m).name));
        if (expected.at(m).modified.isValid())
            QCOMPARE(listing.at(m).modified, expected.at(m).modified);
    }
    // The last count is the number of bytes received, with a line end after every line, the last
    // one included. Two lines of 60 characters give 60 + 2 + 60 for the joined text, plus 2, so
    // 124.
    QCOMPARE(log.counts().last(), qint64(lines.join("\r\n").size() + 2));
}

void tst_FtpClient::sizes()
{
    FtpServerProcess server;
    START_SERVER(server);
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("f.bin")), QByteArray(12345, 'x')));
    QVERIFY(QDir(server.root()).mkdir(QStringLiteral("d")));
    FtpClient client;
    configure(client, server);
    client.connectToServer();
    QCOMPARE(client.size(QStringLiteral("f.bin")), qint64(12345));
    // A missing file and a directory both give -1 instead of an error, and the session stays open.
    QCOMPARE(client.size(QStringLiteral("missing.bin")), qint64(-1));
    QCOMPARE(client.size(QStringLiteral("d")), qint64(-1));
    QVERIFY(client.connected());
}

void tst_FtpClient::fetches_data()
{
    QTest::addColumn<bool>("passive");
    QTest::addColumn<QString>("host");
    QTest::newRow("passive IPv4") << true << "127.0.0.1";
    QTest::newRow("active IPv4") << false << "127.0.0.1";
    QTest::newRow("passive IPv6") << true << "::1";
    QTest::newRow("active IPv6") << false << "::1";
}

void tst_FtpClient::fetches()
{
    QFETCH(bool, passive);
    QFETCH(QString, host);
    // Only an IPv6 address contains a colon. Machines without an IPv6 loopback skip these rows
    // rather than fail them.
    if (host.contains(QLatin1Char(':')) && !FtpServerProcess::hasIpv6Loopback())
        QSKIP("no IPv6 loopback on this machine");
    FtpServerProcess server({}, host);
    START_SERVER(server);
    // The extra 123 bytes keep the size off any round block size, so the transfer has to end with
    // a partly filled block.
    const QByteArray content = randomBytes(5 * 1024 * 1024 + 123);
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("KespEmpr.rar")), content));

    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("KespEmpr.rar"));
    QVERIFY(testfiles::write(target, QByteArray(8 * 1024 * 1024, 'j'))); // longer: must be truncated

    FtpClient client;
    EventLog log(client);
    configure(client, server, passive);
    client.connectToServer();
    // Drops the login entries, so that the sequence below holds the fetch alone.
    log.clear();
    client.get(QStringLiteral("KespEmpr.rar"), target);

    QCOMPARE(log.sequence(), OneTransfer);
    QVERIFY(strictlyRising(log.counts()));
    QCOMPARE(log.counts().last(), qint64(content.size()));
    QVERIFY(testfiles::read(target) == content);
}

void tst_FtpClient::statusOrderOfOneRun()
{
    FtpServerProcess server;
    START_SERVER(server);
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("a.exe")), randomBytes(300000)));
    QTemporaryDir local;
    FtpClient client;
    EventLog log(client);
    configure(client, server);

    client.connectToServer();
    QStringList lines;
    client.list(lines);
    client.get(QStringLiteral("a.exe"), local.filePath(QStringLiteral("a.exe")));
    client.disconnect();

    QStringList expected = {"Connecting", "Connected", "Ready"};
    expected << OneTransfer << OneTransfer << "Disconnecting" << "Disconnected";
    QCOMPARE(log.sequence(), expected);
    QVERIFY(!client.connected());
    // With the connection already closed, the call must neither raise an error nor add log
    // entries.
    client.disconnect(); // a second time does nothing
    QCOMPARE(log.sequence(), expected);
}

void tst_FtpClient::refusedFetchKeepsSession()
{
    FtpServerProcess server;
    START_SERVER(server);
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("there.txt")), "here"));
    QTemporaryDir local;
    FtpClient client;
    EventLog log(client);
    connectWithCleanLog(client, log, server);

    QCOMPARE(errorOf<FtpError>([&] { client.get(QStringLiteral("missing.txt"), local.filePath("m")); }),
             QStringLiteral("No such file or directory."));
    // A fetch the server refuses raises no status at all: "Transfer" must not appear before the
    // server has accepted the file.
    QVERIFY(log.sequence().isEmpty());
    client.get(QStringLiteral("there.txt"), local.filePath("t"));
    QCOMPARE(testfiles::read(local.filePath("t")), QByteArray("here"));
}

void tst_FtpClient::unwritableLocalPathRaisesFirst()
{
    FtpServerProcess server;
    START_SERVER(server);
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("there.txt")), "here"));
    QTemporaryDir local;
    FtpClient client;
    EventLog log(client);
    connectWithCleanLog(client, log, server);

    // The parent directories do not exist, so the local file can't be created.
    const QString error = errorOf<FtpError>([&] {
        client.get(QStringLiteral("there.txt"), local.filePath(QStringLiteral("no/such/dir/t")));
    });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot create file")), qPrintable(error));
    QVERIFY(log.sequence().isEmpty());
    // A right answer to a new command shows that the failed fetch left no unread reply behind on
    // the control connection. The content "here" is 4 bytes long.
    QCOMPARE(client.size(QStringLiteral("there.txt")), qint64(4));
}

void tst_FtpClient::lineBreakInNameIsRefused()
{
    FtpServerProcess server;
    START_SERVER(server);
    QVERIFY(QDir(server.root()).mkdir(QStringLiteral("sub")));
    QTemporaryDir local;
    FtpClient client;
    configure(client, server);
    client.connectToServer();

    const QString refused = QStringLiteral("Invalid character in FTP command.");
    // FTP commands end at a line break, so a name holding one could carry a second command. The
    // three calls cover CR LF, a lone LF and a lone CR.
    QCOMPARE(errorOf<FtpError>([&] { client.get(QStringLiteral("x\r\nCWD sub"), local.filePath("x")); }), refused);
    QCOMPARE(errorOf<FtpError>([&] { client.size(QStringLiteral("x\nCWD sub")); }), refused);
    QCOMPARE(errorOf<FtpError>([&] { client.changeDir(QStringLiteral("sub\rCDUP")); }), refused);
    QVERIFY(client.connected());
    // nothing reached the server: we are still at the top
    QStringList lines;
    client.list(lines);
    // Had "CWD sub" been carried out, the client would now be in the empty directory and the
    // listing would not show "sub".
    QCOMPARE(client.directoryListing().at(0).name, QStringLiteral("sub"));
}

void tst_FtpClient::disconnectDuringTransfer_data()
{
    QTest::addColumn<bool>("fetch");
    QTest::newRow("fetch") << true;
    QTest::newRow("listing") << false;
}

void tst_FtpClient::disconnectDuringTransfer()
{
    QFETCH(bool, fetch);
    FtpServerProcess server;
    START_SERVER(server);
    // The file is large so that much of it is still to come when the first work event arrives.
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("big.bin")), randomBytes(16 * 1024 * 1024)));
    QTemporaryDir local;
    FtpClient client;
    EventLog log(client);
    connectWithCleanLog(client, log, server);

    // What "Sair" does: a click, handled while the work handler processes events.
    log.onWork = [&](qint64) {
        // The timer fires inside processEvents, so disconnect runs while get or list is still on
        // the call stack. The transfer has to notice this when the handler returns and raise its
        // error.
        QTimer::singleShot(0, &client, [&client] { client.disconnect(); });
        QCoreApplication::processEvents();
    };
    QStringList lines;
    const QString error = errorOf<FtpError>([&] {
        if (fetch)
            client.get(QStringLiteral("big.bin"), local.filePath(QStringLiteral("big.bin")));
        else
            client.list(lines);
    });
    QCOMPARE(error, QStringLiteral("Disconnected."));
    QVERIFY(!client.connected());
    // The sequence has no "end" and no "Ready": once disconnected, the broken transfer reports
    // nothing more, and only one count was recorded.
    QCOMPARE(log.sequence(), QStringList({"Transfer", "begin", "work", "Disconnecting", "Disconnected"}));
    QCOMPARE(log.counts().size(), 1);

    // The client is usable again afterwards.
    log.onWork = nullptr;
    // The handler has to be removed before this, or the new fetch would disconnect itself in the
    // same way.
    client.connectToServer();
    client.get(QStringLiteral("big.bin"), local.filePath(QStringLiteral("again.bin")));
    QCOMPARE(QFileInfo(local.filePath(QStringLiteral("again.bin"))).size(), 16 * 1024 * 1024);
}

// Here the handler destroys the client in the middle of its own get. The call must still end with
// the usual error, so after raising a work event get has to find out whether the object still
// exists before it uses any member.
void tst_FtpClient::deleteDuringTransfer()
{
    FtpServerProcess server;
    START_SERVER(server);
    QVERIFY(testfiles::write(server.pathOf(QStringLiteral("big.bin")), randomBytes(4 * 1024 * 1024)));
    QTemporaryDir local;
    auto *client = new FtpClient;
    EventLog log(*client);
    configure(*client, server);
    client->connectToServer();

    log.onWork = [&](qint64) {
        delete client;
        log.onWork = nullptr;
    };
    FtpClient *running = client;
    QCOMPARE(errorOf<FtpError>([&] { running->get(QStringLiteral("big.bin"), local.filePath("big.bin")); }),
             QStringLiteral("Disconnected."));
    // A single count shows that no further work event was raised after the deletion.
    QCOMPARE(log.counts().size(), 1);
}

// The tests need an event loop for sockets and timers but no windows, so the variant without a GUI
// application is enough.
QTEST_GUILESS_MAIN(tst_FtpClient)
#include "tst_FtpClient.moc"
