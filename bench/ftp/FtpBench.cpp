// Fetches one large file over loopback with FtpClient, the work events wired
// to a handler that processes pending events at every event as the program's
// progress display does, and the same file with curl from the same server.
//
//   vu_bench_ftp [size in MiB, default 1024] [runs, default 2]

#include "platform/ftp/FtpClient.h"
#include "platform/ftp/FtpError.h"
#include "tests/fixtures/ftp/FtpServerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

using fixtures::FtpServerProcess;
using platform::ftp::FtpClient;

namespace {

// Compared with curl's time divided by the client's. Against a curl time of 1.00 s, a client time
// of 1.10 s gives 0.909 and passes, while 1.12 s gives 0.893 and misses.
constexpr double MinRatio = 0.9;
// Far below the default file size of 1024 MiB, so a client that held the whole file in memory
// would miss this target.
constexpr double MaxRssMiB = 64.0;
const QString FileName = QStringLiteral("big.bin");

// Fills one 4 MiB block and writes it again and again until the size is reached. A size of 0
// leaves an empty file and still returns true.
bool makeFile(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(4 * 1024 * 1024, Qt::Uninitialized);
    // The block starts uninitialised, so every byte is set here. The product alone would repeat
    // every 256 bytes; the quotient shifts the values by one after each 4093 bytes.
    for (qsizetype i = 0; i < chunk.size(); ++i)
        chunk[i] = char((i * 131 + i / 4093) & 0xff);
    // The count drops by a whole block even for a shorter last write, so it may end below zero.
    // For 10 MiB the writes are 4, 4 and 2 MiB, and left ends at -2 MiB.
    for (qint64 left = size; left > 0; left -= chunk.size()) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (f.write(chunk.constData(), n) != n)
            return false;
    }
    return true;
}

// The timed span takes in connecting and disconnecting as well as the transfer, because curl's
// time covers the same steps.
double fetchWithClient(const FtpServerProcess &server, const QString &target)
{
    FtpClient client;
    client.setHost(server.host());
    client.setPort(server.port());
    client.setUsername(FtpServerProcess::user());
    client.setPassword(FtpServerProcess::password());
    client.setPassive(true);
    QObject::connect(&client, &FtpClient::work, [](platform::ftp::WorkMode, qint64) {
        QCoreApplication::processEvents();
    });
    QElapsedTimer timer;
    timer.start();
    client.connectToServer();
    client.get(FileName, target);
    client.disconnect();
    return timer.nsecsElapsed() / 1e9;
}

double fetchWithCurl(const FtpServerProcess &server, const QString &target)
{
    const QString url = QStringLiteral("ftp://%1:%2/%3").arg(server.host()).arg(server.port()).arg(FileName);
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    // -s turns off the progress meter and -S keeps error messages, which the exception below takes
    // from standard error.
    curl.start(QStringLiteral("curl"), {"-s", "-S", "--user",
                                        FtpServerProcess::user() + ':' + FtpServerProcess::password(),
                                        "-o", target, url});
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
        throw platform::Error(QStringLiteral("curl failed: %1").arg(QString::fromLocal8Bit(curl.readAllStandardError())));
    return timer.nsecsElapsed() / 1e9;
}

// A high-water mark for the life of this process, which never falls again. RUSAGE_SELF leaves out
// the curl child processes.
double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // KiB on Linux
}

} // namespace

// Returns 0 when both targets are met, 1 when one is missed and 2 when the measurement could not
// be made.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const qint64 sizeMiB = args.size() > 1 ? args.at(1).toLongLong() : 1024;
    const int runs = args.size() > 2 ? args.at(2).toInt() : 2;
    const qint64 size = sizeMiB * 1024 * 1024;

    FtpServerProcess server;
    QTemporaryDir local;
    if (!server.start() || !local.isValid()) {
        out << "cannot start: " << server.errorText() << Qt::endl;
        return 2;
    }
    if (!makeFile(server.pathOf(FileName), size)) {
        out << "cannot write the test file" << Qt::endl;
        return 2;
    }
    const QString clientTarget = local.filePath(QStringLiteral("client.bin"));
    const QString curlTarget = local.filePath(QStringLiteral("curl.bin"));

    // Larger than any real time, so the first run replaces it. The fastest run counts, since other
    // load on the machine can only add time.
    double clientBest = 1e100;
    double curlBest = 1e100;
    try {
        for (int i = 0; i < runs; ++i) {
            clientBest = std::min(clientBest, fetchWithClient(server, clientTarget));
            curlBest = std::min(curlBest, fetchWithCurl(server, curlTarget));
            // A copy cut short would pass for a fast run. The check compares lengths and stays
            // outside both timed spans.
            if (QFileInfo(clientTarget).size() != size || QFileInfo(curlTarget).size() != size)
                throw platform::Error(QStringLiteral("a fetched copy has the wrong size"));
            QFile::remove(clientTarget);
            QFile::remove(curlTarget);
        }
    } catch (const platform::Error &e) {
        out << "failed: " << e.message() << Qt::endl;
        return 2;
    }
    QFile::remove(server.pathOf(FileName));

    // Both fetch the same size, so it cancels out and the times appear inverted: curl at 0.8 s and
    // the client at 1.0 s give 0.8.
    const double ratio = curlBest / clientBest; // throughput of the client over curl's
    const double rss = peakRssMiB();
    out << QStringLiteral("file %1 MiB, best of %2 runs\n").arg(sizeMiB).arg(runs)
        << QStringLiteral("FtpClient: %1 s (%2 MiB/s)\n").arg(clientBest, 0, 'f', 3).arg(sizeMiB / clientBest, 0, 'f', 0)
        << QStringLiteral("curl:      %1 s (%2 MiB/s)\n").arg(curlBest, 0, 'f', 3).arg(sizeMiB / curlBest, 0, 'f', 0)
        << QStringLiteral("ratio:     %1 of curl's throughput (target >= %2)\n").arg(ratio, 0, 'f', 3).arg(MinRatio)
        << QStringLiteral("peak RSS:  %1 MiB (target < %2)\n").arg(rss, 0, 'f', 1).arg(MaxRssMiB);
    const bool met = ratio >= MinRatio && rss < MaxRssMiB;
    out << (met ? "targets met" : "TARGETS MISSED") << Qt::endl;
    return met ? 0 : 1;
}
