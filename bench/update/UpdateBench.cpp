// Runs a whole update through the real main window: the company-group
// directory holds N new files of 1 KB, each store directory one archive, the
// scripts step finds nothing to do. From the same server, in the same run,
// lftp mirrors the same three directories, once before and once after; the
// faster of the two is the measure, since a machine shared with other work
// slows one or the other. Prints the times, the time of each 1,000 files of
// the company-group block and the peak RSS.
//
//   vu_bench_update [files, default 10000]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another.

#include "tests/fixtures/installation/ConfirmedStart.h"
#include "tests/fixtures/ftp/FtpServerProcess.h"
#include "tests/fixtures/installation/SampleInstallation.h"
#include "app/untfrmvanduupdate.h"

#include "platform/core/Error.h"
#include "platform/ftp/FtpClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>

using fixtures::FtpServerProcess;

namespace {

constexpr double MaxRunRatio = 2.0;
constexpr double MaxFlatness = 1.25;
constexpr double MaxRssMiB = 80.0;
constexpr int Chunk = 1000;
const QString Success = QStringLiteral("Atualização finalizada com sucesso.");
const QString Ready = QStringLiteral("Clique em Atualizar agora ou pressione <ENTER>.");
const QStringList ServerDirectories{QStringLiteral("kespempresa"), QStringLiteral("matriz"),
                                    QStringLiteral("filiais")};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The private MariaDB server of the test fixture, started for this run.
class PrivateMariaDb
{
public:
    PrivateMariaDb()
    {
        if (!m_dir.isValid() || !fixture(QStringLiteral("start")))
            throw platform::Error(QStringLiteral("the MariaDB server did not start"));
        qputenv("VU_MARIADB_INFO", m_dir.filePath(QStringLiteral("server.ini")).toLocal8Bit());
    }
    ~PrivateMariaDb() { fixture(QStringLiteral("stop")); }
    PrivateMariaDb(const PrivateMariaDb &) = delete;
    PrivateMariaDb &operator=(const PrivateMariaDb &) = delete;

private:
    bool fixture(const QString &command) const
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start(QStringLiteral("bash"), {QStringLiteral(VU_MARIADB_SCRIPT), command, m_dir.path()});
        return script.waitForFinished(120000) && script.exitCode() == 0;
    }

    QTemporaryDir m_dir;
};

// A sample installation with every program marked, and the server's product
// directory: N new files for the company-group program, one archive per store.
class Scene
{
public:
    explicit Scene(int files)
    {
        m_sample.addScriptTables();
        m_sample.setFtpPassword(FtpServerProcess::password());
        m_sample.addLocalDatabase(QStringLiteral("BASEM"));
        m_sample.addLocalDatabase(QStringLiteral("BASEF"));
        m_sample.startFtpServer();
        m_sample.createFile(QStringLiteral("KespEmpr.exe"), "old company program");
        m_sample.addStores();
        setUpServer(files);
        if (!m_sample.failure().isEmpty())
            throw platform::Error(QStringLiteral("the installation is not complete: ") + m_sample.failure());
    }

    const FtpServerProcess &ftp() const { return m_sample.ftp(); }
    // The archivers run on their own; the installation stays until they end.
    bool waitForArchivers() const { return m_sample.archiver().waitForCalls(2); }

private:
    void setUpServer(int files)
    {
        const QDateTime date(QDate::currentDate().addDays(-3), QTime(15, 0));
        const QByteArray kilobyte(1024, 'k');
        for (int i = 0; i < files; ++i)
            m_sample.addServerFile(QStringLiteral("kespempresa"),
                                   QStringLiteral("arquivo%1.dll").arg(i, 5, 10, QLatin1Char('0')), kilobyte, date);
        m_sample.addServerArchive(QStringLiteral("matriz"), QStringLiteral("Sys_VestLoja.rar"),
                                  {{QStringLiteral("Sys_VestLoja.exe"), "new head office program"}}, date);
        m_sample.addServerArchive(QStringLiteral("filiais"), QStringLiteral("Sys_Vest.rar"),
                                  {{QStringLiteral("Sys_Vest.exe"), "new branch program"}}, date);
    }

    SampleInstallation m_sample;
};

double secondsOf(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// lftp mirrors the three server directories into a directory of its own.
double mirrorWithLftp(const Scene &scene)
{
    QTemporaryDir target;
    QString commands = QStringLiteral("set cmd:fail-exit yes; set net:max-retries 1; set ftp:passive-mode yes; "
                                      "open -u %1,%2 -p %3 127.0.0.1; ")
                           .arg(FtpServerProcess::user(), FtpServerProcess::password())
                           .arg(scene.ftp().port());
    for (const QString &dir : ServerDirectories)
        commands += QStringLiteral("mirror quorel/%1 %2/%1; ").arg(dir, target.path());
    QProcess lftp;
    lftp.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    lftp.start(QStringLiteral("lftp"), {QStringLiteral("-c"), commands + QStringLiteral("quit")});
    if (!lftp.waitForFinished(-1) || lftp.exitStatus() != QProcess::NormalExit || lftp.exitCode() != 0)
        throw platform::Error(QStringLiteral("lftp mirror failed"));
    return secondsOf(timer);
}

// Connections closed on this machine and still waiting out their last
// minute (TCP's TIME-WAIT state). Each holds a port.
int closingConnections()
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        count += fields.size() > 3 && fields.at(3) == "06";
    }
    return count;
}

// Ten thousand data connections leave as many ports waiting; while they are,
// finding a free port for each new one slows down. Each transfer run waits
// until those of the runs before it (this program's or others') have gone,
// so that all start from the same state.
double waitForClosedConnections()
{
    constexpr int QuietCount = 500;
    constexpr int MaxWaitMs = 90000;
    QElapsedTimer timer;
    timer.start();
    while (closingConnections() > QuietCount && timer.elapsed() < MaxWaitMs)
        QThread::msleep(500);
    return secondsOf(timer);
}

// The FTP client alone, as the run uses it but with no window: SIZE and RETR
// for every file of the company-group directory.
double fetchWithClientAlone(const Scene &scene)
{
    QTemporaryDir target;
    platform::ftp::FtpClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(scene.ftp().port());
    client.setUsername(FtpServerProcess::user());
    client.setPassword(FtpServerProcess::password());
    client.setPassive(true);
    QElapsedTimer timer;
    timer.start();
    client.connectToServer();
    client.changeDir(QStringLiteral("quorel"));
    client.changeDir(ServerDirectories.first());
    QStringList lines;
    client.list(lines);
    const platform::ftp::DirectoryListing &listing = client.directoryListing();
    for (qsizetype m = 0; m < listing.count(); ++m) {
        client.size(listing.at(m).name);
        client.get(listing.at(m).name, target.filePath(listing.at(m).name));
    }
    client.disconnect();
    return secondsOf(timer);
}

template <typename T>
T *control(const char *name)
{
    T *found = frmvanduupdate->findChild<T *>(QLatin1String(name));
    if (!found)
        throw platform::Error(QStringLiteral("no control ") + QLatin1String(name));
    return found;
}

struct RunTimes
{
    double total = 0;
    QList<double> transferStarts; // seconds from the press, one per listing or file
    double windowRepaint = 0;     // ms, after the run
    double treeRepaint = 0;       // ms, the company-group tree view with all its nodes
};

double millisecondsPerRepaint(QWidget *widget)
{
    constexpr int Rounds = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Rounds; ++i)
        widget->repaint();
    return double(timer.nsecsElapsed()) / 1e6 / Rounds;
}

// The user confirms, the set-up checks pass, "&Atualizar agora" is pressed.
RunTimes runThroughTheWindow()
{
    ConfirmedStart start;
    QCoreApplication::processEvents();
    if (control<QLabel>("StatusPanel1")->text() != Ready || !start.shown.isEmpty())
        throw platform::Error(QStringLiteral("the set-up checks did not pass: ") + start.boxes().join(QLatin1String("; ")));

    RunTimes times;
    QElapsedTimer timer;
    QObject::connect(control<platform::ftp::FtpClient>("ftpupdate"), &platform::ftp::FtpClient::workBegin,
                     [&] { times.transferStarts << secondsOf(timer); });
    timer.start();
    control<QPushButton>("Button1")->click();
    times.total = secondsOf(timer);
    if (control<QLabel>("lblstatus")->text() != Success || !start.shown.isEmpty())
        throw platform::Error(QStringLiteral("the run failed: ") + control<QLabel>("lblstatus")->text() + u' '
                              + start.boxes().join(QLatin1String("; ")));
    times.windowRepaint = millisecondsPerRepaint(frmvanduupdate);
    times.treeRepaint = millisecondsPerRepaint(control<QTreeWidget>("TreeView1")->viewport());
    return times;
}

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // KiB on Linux
}

// Transfers: the company-group listing, its files, then the stores' listings
// and archives. File i (from 1) takes from its transfer's start to the next one's.
QList<double> chunkTimes(const RunTimes &times, int files)
{
    QList<double> chunks;
    for (int first = 1; first <= files; first += Chunk) {
        const int next = std::min(first + Chunk, files + 1);
        chunks << times.transferStarts.at(next) - times.transferStarts.at(first);
    }
    return chunks;
}

bool report(const RunTimes &times, const QList<double> &mirrors, const QList<double> &chunks, int files)
{
    const double run = times.total;
    const double mirror = *std::min_element(mirrors.cbegin(), mirrors.cend());
    const double ratio = run / mirror;
    out() << QStringLiteral("files: %1 of 1 KB in kespempresa, one archive in matriz and filiais\n").arg(files)
          << QStringLiteral("update run:  %1 s\n").arg(run, 0, 'f', 2)
          << QStringLiteral("lftp mirror: %1 s (before the run %2 s, after it %3 s)\n")
                 .arg(mirror, 0, 'f', 2)
                 .arg(mirrors.first(), 0, 'f', 2)
                 .arg(mirrors.last(), 0, 'f', 2)
          << QStringLiteral("ratio:       %1 (target <= %2)\n").arg(ratio, 0, 'f', 2).arg(MaxRunRatio, 0, 'f', 1);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const int first = int(i) * Chunk + 1;
        out() << QStringLiteral("files %1-%2: %3 s\n")
                     .arg(first, 5)
                     .arg(std::min(first + Chunk - 1, files), 5)
                     .arg(chunks.at(i), 0, 'f', 2);
    }
    const double flatness = chunks.size() > 1 ? chunks.last() / chunks.first() : 1.0;
    const double rss = peakRssMiB();
    out() << QStringLiteral("last/first:  %1 (target <= %2)\n").arg(flatness, 0, 'f', 2).arg(MaxFlatness, 0, 'f', 2)
          << QStringLiteral("peak RSS:    %1 MiB (target < %2)\n").arg(rss, 0, 'f', 1).arg(MaxRssMiB, 0, 'f', 0)
          << QStringLiteral("repaint:     window %1 ms, company-group tree view %2 ms\n")
                 .arg(times.windowRepaint, 0, 'f', 3)
                 .arg(times.treeRepaint, 0, 'f', 3);
    const bool met = ratio <= MaxRunRatio && flatness <= MaxFlatness && rss < MaxRssMiB;
    out() << (met ? "targets met" : "TARGETS MISSED") << Qt::endl;
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    try {
        PrivateMariaDb mariaDb;
        Scene scene(files);
        double waited = waitForClosedConnections();
        QList<double> mirrors{mirrorWithLftp(scene)};
        waited += waitForClosedConnections();
        const RunTimes times = runThroughTheWindow();
        if (!scene.waitForArchivers())
            throw platform::Error(QStringLiteral("the archiver was not started for both stores"));
        if (times.transferStarts.size() != files + 5)
            throw platform::Error(QStringLiteral("%1 transfers instead of %2").arg(times.transferStarts.size()).arg(files + 5));
        waited += waitForClosedConnections();
        mirrors << mirrorWithLftp(scene);
        waited += waitForClosedConnections();
        const double clientAlone = fetchWithClientAlone(scene);
        out() << QStringLiteral("waited %1 s in all for closed connections to go\n").arg(waited, 0, 'f', 1)
              << QStringLiteral("FtpClient alone, SIZE and RETR of the company-group files, no window: %1 s\n")
                     .arg(clientAlone, 0, 'f', 2);
        return report(times, mirrors, chunkTimes(times, files), files) ? 0 : 1;
    } catch (const std::exception &e) {
        out() << "failed: " << platform::messageOf(e) << Qt::endl;
        return 2;
    }
}
