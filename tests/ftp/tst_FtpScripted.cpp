/*
 * Runs the FTP client against a server process whose options make it send odd listings, refuse
 * commands, drop or stall transfers, or never finish its greeting. Each test builds its own server
 * and client, starts the server, connects, and then compares results, error texts and, in some
 * tests, the logged events with what it expects. The server has to be running before the client
 * connects. Several tests also use the session after the failure, to show that it survived. The
 * scratch directory is the one thing the tests share.
 */
#include "ClientSetup.h"
#include "TestFiles.h"
#include "ErrorOf.h"
#include "EventLog.h"
#include "FtpClient.h"
#include "FtpError.h"
#include "FtpServerProcess.h"
#include "RawNameFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using fixtures::FtpServerProcess;
using platform::ftp::FtpClient;
using platform::ftp::FtpError;

// What a stock server does not do, played by the scripted variant of the
// test server.
class tst_FtpScripted : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then the slot of the same name once for each
    // row. The two names must be changed together, or QFETCH finds no data.
    void listings_data();
    void listings();
    void sizeOtherThan213_data();
    void sizeOtherThan213();
    void abortedAfterTransfer_data();
    void abortedAfterTransfer();
    void connectionDroppedDuringFetch();
    void greetingWithoutEnd_data();
    void greetingWithoutEnd();
    void eightBitNames();
    void idleTimeout_data();
    void idleTimeout();
    void dataChannel_data();
    void dataChannel();

private:
    // Lives as long as the test object, so a listing file written for a row is there for as long
    // as that row's server may read it.
    QTemporaryDir m_scratch;
};

namespace {

// Fills a block with bytes that depend on their position, so lost or shifted data shows in a
// comparison. Multiplying by 7 alone would repeat after 256 bytes; the slow i / 251 term breaks
// that: byte 0 is 0, but byte 256 is (1792 + 1) & 0xff = 1. The int arithmetic holds for sizes up
// to about 300 million.
QByteArray pattern(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

} // namespace

// A macro and not a function, because QVERIFY2 fails by returning from the function it stands in:
// here it ends the test itself, where a helper would return and let the test carry on without a
// server.
#define START_SERVER(server)                                                 \
    QVERIFY2((server).start(), qPrintable((server).errorText()))

void tst_FtpScripted::listings_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("rawLines");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("error");

    const QString dot = "drwxr-xr-x   2 ftp      ftp          4096 Jun 10  2020 .";
    const QString dotdot = "drwxr-xr-x   5 ftp      ftp          4096 Jun 10  2020 ..";
    const QString rar = "-rw-r--r--   1 ftp      ftp       1048576 Jun 10  2020 KespEmpr.rar";
    // The total line appears in neither expected list, while the two dot entries are kept in both:
    // the client does not filter them out.
    QTest::newRow("dots first, total line")
        << ("total 12\r\n" + dot + "\r\n" + dotdot + "\r\n" + rar + "\r\n").toUtf8()
        << QStringList{dot, dotdot, rar} << QStringList{".", "..", "KespEmpr.rar"} << "<no error>";

    const QString dir = "06-10-24  08:05AM       <DIR>          Arquivos_dlls";
    const QString file = "06-10-24  03:00PM              1048576 Sys_Vest.rar";
    QTest::newRow("ms-dos") << (dir + "\r\n" + file + "\r\n").toUtf8()
                            << QStringList{dir, file} << QStringList{"Arquivos_dlls", "Sys_Vest.rar"} << "<no error>";

    // The reply starts with a blank line and ends its lines in LF without CR. The name "b c" must
    // come through whole, not cut at its blank.
    const QString a = "-rw-r--r-- 1 ftp ftp 3 Jun 10  2020 a";
    const QString b = "-rw-r--r-- 1 ftp ftp 4 Jun 11  2020 b c";
    QTest::newRow("blank lines, bare LF") << ("\n" + a + "\n\n" + b + "\n").toUtf8()
                                          << QStringList{a, b} << QStringList{"a", "b c"} << "<no error>";
    QTest::newRow("empty") << QByteArray() << QStringList() << QStringList() << "<no error>";
    // Lines that are known not to be entries must not count as unread ones, or an empty directory
    // would raise the error of the next row.
    QTest::newRow("a total line and blank lines are no entries")
        << QByteArray("total 0\r\n\r\n  \r\n") << QStringList() << QStringList() << "<no error>";
    // Lines, but none of them an entry: a format the parser does not read is
    // a failed listing, not an empty directory. The session goes on.
    QTest::newRow("ISO dates") << QByteArray("total 8\r\n-rw-r--r-- 1 owner group 5 2024-05-10 15:00 lib.dll\r\n\r\n")
                               << QStringList() << QStringList()
                               << "Unknown listing format: -rw-r--r-- 1 owner group 5 2024-05-10 15:00 lib.dll";
}

void tst_FtpScripted::listings()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, names);
    // The row's tag becomes the file name, so tags need to be unique and free of characters a file
    // name cannot hold, such as a slash.
    const QString listingFile = m_scratch.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(testfiles::write(listingFile, reply));
    FtpServerProcess server({"--listing", listingFile});
    START_SERVER(server);
    FtpClient client;
    configure(client, server);
    client.connectToServer();

    QStringList lines;
    QTEST(errorOf<FtpError>([&] { client.list(lines); }), "error");
    QTEST(lines, "rawLines");
    // The count is checked before the loop, since a failed QCOMPARE returns: no position beyond
    // the listing is asked for.
    QCOMPARE(client.directoryListing().count(), names.size());
    for (int m = 0; m < names.size(); ++m)
        QCOMPARE(client.directoryListing().at(m).name, names.at(m));
    // Asked after the failed listing too: a -1 instead of an exception shows that the control
    // connection still takes commands.
    QCOMPARE(client.size(QStringLiteral("no such file")), qint64(-1));
}

void tst_FtpScripted::sizeOtherThan213_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("550") << "550 SIZE not allowed here.";
    QTest::newRow("502") << "502 Command not implemented.";
    // The right code with text that is not a number must give -1 as well, not 0, which would pass
    // for an empty file.
    QTest::newRow("213 without a number") << "213 unknown";
}

void tst_FtpScripted::sizeOtherThan213()
{
    QFETCH(QString, reply);
    FtpServerProcess server({"--size-reply", reply});
    START_SERVER(server);
    // The file exists with four bytes, so the -1 below comes from the scripted reply and not from
    // a missing file.
    QVERIFY(testfiles::write(server.pathOf("f.bin"), "1234"));
    FtpClient client;
    configure(client, server);
    client.connectToServer();
    QCOMPARE(client.size(QStringLiteral("f.bin")), qint64(-1));
    QVERIFY(client.connected());
}

void tst_FtpScripted::abortedAfterTransfer_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("426") << "426 Connection closed; transfer aborted.";
    QTest::newRow("450") << "450 File unavailable.";
}

void tst_FtpScripted::abortedAfterTransfer()
{
    QFETCH(QString, reply);
    FtpServerProcess server({"--retr-closing-reply", reply});
    START_SERVER(server);
    const QByteArray content = pattern(1024 * 1024);
    QVERIFY(testfiles::write(server.pathOf("f.bin"), content));
    QTemporaryDir local;
    FtpClient client;
    EventLog log(client);
    connectWithCleanLog(client, log, server);

    // The error is the server's own text without the code: mid(4) drops three digits and a blank,
    // so "450 File unavailable." leaves "File unavailable."
    QCOMPARE(errorOf<FtpError>([&] { client.get(QStringLiteral("f.bin"), local.filePath("f.bin")); }), reply.mid(4));
    QCOMPARE(log.sequence(), QStringList({"Transfer", "begin", "work", "end", "Ready", "Aborted"}));
    // All the bytes had arrived and been counted before the closing reply came, yet the fetch
    // still counts as failed.
    QCOMPARE(log.counts().last(), qint64(content.size()));
    // A closing reply left unread would be taken for the answer to SIZE, so the right size here
    // shows that commands and replies are still in step.
    QCOMPARE(client.size(QStringLiteral("f.bin")), qint64(content.size()));
}

void tst_FtpScripted::connectionDroppedDuringFetch()
{
    // The limit is 1 MiB and the file below 4 MiB, so the connection is lost well before the end
    // of the data.
    FtpServerProcess server({"--drop-retr-after", "1048576"});
    START_SERVER(server);
    QVERIFY(testfiles::write(server.pathOf("f.bin"), pattern(4 * 1024 * 1024)));
    QTemporaryDir local;
    FtpClient client;
    EventLog log(client);
    connectWithCleanLog(client, log, server);

    const QString error = errorOf<FtpError>([&] { client.get(QStringLiteral("f.bin"), local.filePath("f.bin")); });
    // Only the presence of an error is checked, not its wording; "<no error>" is what errorOf
    // gives when nothing was raised.
    QVERIFY2(error != QLatin1String("<no error>"), qPrintable(error));
    QVERIFY(!client.connected());
    QCOMPARE(log.sequence(), QStringList({"Transfer", "begin", "work", "end", "Disconnected"}));
    // An upper bound and not an exact count: data still under way when a connection breaks may
    // never reach the client.
    QVERIFY(log.counts().last() <= 1024 * 1024);
}

void tst_FtpScripted::greetingWithoutEnd_data()
{
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<QString>("error");
    // One limit is on the length of a single line, the other on the reply as a whole. A server
    // sending short lines for ever would pass the first, so both are needed.
    QTest::newRow("endless line") << "endless-line"
                                  << "Reply line from the server is longer than 65536 bytes.";
    QTest::newRow("endless lines") << "endless-lines" << "Reply from the server is too long.";
    QTest::newRow("closed before the last line") << "unfinished" << "Connection closed gracefully.";
}

void tst_FtpScripted::greetingWithoutEnd()
{
    QFETCH(QString, greeting);
    FtpServerProcess server({"--greeting", greeting});
    START_SERVER(server);
    FtpClient client;
    EventLog log(client);
    configure(client, server);

    QTEST(errorOf<FtpError>([&] { client.connectToServer(); }), "error");
    QVERIFY(!client.connected());
    // "Connected" is logged although the greeting fails, so it stands for the network connection
    // and not for a finished login. The client then closes by itself.
    QCOMPARE(log.sequence(), QStringList({"Connecting", "Connected", "Disconnecting", "Disconnected"}));
}

// A server whose names are Windows-1252 bytes: a listed name reads as its
// text, and SIZE and RETR send it back as the very bytes listed.
void tst_FtpScripted::eightBitNames()
{
    FtpServerProcess server({"--raw-names"});
    START_SERVER(server);
    const QByteArray content = pattern(3000);
    // The literal is split after \x93 because a hex escape takes every hex digit that follows, and
    // the "f" of "final" is one. Bytes 0x93 and 0x94 are curly quotes in Windows-1252 but control
    // characters in Latin-1, so decoding as Latin-1 would fail the name check.
    QVERIFY(writeRawNamedFile(server.root(), "Relat\xF3rio \x93" "final\x94.rpt", content,
                              QDateTime(QDate(2020, 5, 4), QTime(10, 0))));
    QTemporaryDir local;
    FtpClient client;
    configure(client, server);
    client.connectToServer();

    QStringList lines;
    client.list(lines);
    const QString name = QStringLiteral("Relatório “final”.rpt");
    QCOMPARE(client.directoryListing().count(), 1);
    QCOMPARE(client.directoryListing().at(0).name, name);
    QVERIFY2(lines.at(0).endsWith(u' ' + name), qPrintable(lines.at(0)));
    // The name goes back as a QString, so finding the file requires encoding it to the same single
    // bytes; as UTF-8 it would name another file.
    QCOMPARE(client.size(name), qint64(content.size()));
    client.get(name, local.filePath("r"));
    QCOMPARE(testfiles::read(local.filePath("r")), content);
}

void tst_FtpScripted::idleTimeout_data()
{
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<bool>("fetch");
    QTest::addColumn<QStringList>("events");
    // The row without a fetch fails while connecting, so its events include the connection's. The
    // other row's log begins after the login.
    QTest::newRow("no greeting") << QStringList{"--greeting", "silent"} << false
                                 << QStringList{"Connecting", "Connected", "Disconnecting", "Disconnected"};
    QTest::newRow("fetch stalls halfway") << QStringList{"--stall-retr-after", "65536"} << true
                                          << QStringList{"Transfer", "begin", "work", "end"};
}

// A server that stops answering: the wait ends after the idle time-out and
// the operation raises like a network failure.
void tst_FtpScripted::idleTimeout()
{
    QFETCH(QStringList, serverOptions);
    QFETCH(bool, fetch);
    FtpServerProcess server(serverOptions);
    START_SERVER(server);
    // At 1 MiB the file is larger than the 65536 bytes after which the server stalls, so the fetch
    // cannot finish first.
    QVERIFY(testfiles::write(server.pathOf("f.bin"), pattern(1024 * 1024)));
    QTemporaryDir local;
    FtpClient client;
    EventLog log(client);
    configure(client, server);
    // Set before connecting, because in the silent greeting row the wait to be cut short is part
    // of connectToServer itself.
    client.setIdleTimeoutMs(1000);

    const QString readTimedOut = QStringLiteral("Read timed out.");
    if (!fetch) {
        QCOMPARE(errorOf<FtpError>([&] { client.connectToServer(); }), readTimedOut);
        QVERIFY(!client.connected());
    } else {
        connectWithCleanLog(client, log, server);
        QCOMPARE(errorOf<FtpError>([&] { client.get(QStringLiteral("f.bin"), local.filePath("f.bin")); }),
                 readTimedOut);
        // The server still answers on the control connection: the session goes on.
        QVERIFY(client.connected());
        QCOMPARE(client.size(QStringLiteral("f.bin")), qint64(1024 * 1024));
    }
    QTEST(log.sequence(), "events");
}

void tst_FtpScripted::dataChannel_data()
{
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<bool>("passive");
    // No EPSV, and a PASV reply naming an address that is not the server's:
    // the data goes to the control connection's peer all the same.
    QTest::newRow("passive, PASV names another address")
        << QStringList{"--no-extended", "--masquerade", "10.255.255.1"} << true;
    // Without the extended commands EPRT is refused as well, and the client has to announce its
    // port with the older PORT.
    QTest::newRow("active falls back to PORT") << QStringList{"--no-extended"} << false;
    // 127.0.0.2 connects to our data port first and sends its own bytes.
    QTest::newRow("active turns away other peers") << QStringList{"--intrude-active"} << false;
}

void tst_FtpScripted::dataChannel()
{
    QFETCH(QStringList, serverOptions);
    QFETCH(bool, passive);
    FtpServerProcess server(serverOptions);
    START_SERVER(server);
    QVERIFY(testfiles::write(server.pathOf("f.bin"), pattern(100000)));
    QTemporaryDir local;
    FtpClient client;
    configure(client, server, passive);
    client.connectToServer();
    client.get(QStringLiteral("f.bin"), local.filePath("f.bin"));
    // Comparing the whole content, not just the size, also shows that no byte from another peer
    // got into the file.
    QCOMPARE(testfiles::read(local.filePath("f.bin")), pattern(100000));
}

// Gives the tests a QCoreApplication and needs no display. The class has Q_OBJECT inside a .cpp,
// so moc's output is included below it.
QTEST_GUILESS_MAIN(tst_FtpScripted)
#include "tst_FtpScripted.moc"
