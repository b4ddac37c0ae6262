/*
 * Checks what the update window shows while a transfer runs, by calling its ftpupdate handlers
 * directly, with no server involved. Each test sets the window's transfer fields and the
 * TransferRate variable, calls one handler, then reads the labels, the gauge and the progress bar
 * back by name. The _data slots hold the inputs beside the exact Portuguese texts expected, so the
 * number format depends on the default locale set by the test.
 */
#include "tests/fixtures/installation/WindowControl.h"
#include "tests/fixtures/installation/TestInstallation.h"
#include "app/untfrmvanduupdate.h"

#include "platform/vcl/Gauge.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QtTest>
#include <memory>

using platform::ftp::Status;
using platform::ftp::WorkMode;
using platform::vcl::Gauge;

// QtTest runs init() and cleanup() around each data row, so a row never sees the window or files
// of the one before. A slot ending in _data supplies the rows for the slot it is named after.
class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void work_data();
    void work();
    void workProcessesPendingMessages();
    void workBeginRestartsTheRate();
    void workEnd_data();
    void workEnd();
    void status_data();
    void status();

private:
    QLabel *label(const char *name) { return control<QLabel>(*m_window, name); }
    Gauge *gauge() { return control<Gauge>(*m_window, "Gauge1"); }

    // Declared before the window, so that even without cleanup() the window would be destroyed
    // first.
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<Tfrmvanduupdate> m_window;
};

void TestProgress::init()
{
    // The installation comes first, so VANDUUPDATE_INI already names its settings file while the
    // window is constructed.
    m_installation = std::make_unique<TestInstallation>();
    m_window = std::make_unique<Tfrmvanduupdate>();
}

void TestProgress::cleanup()
{
    m_window.reset();
    m_installation.reset();
    // The default locale belongs to the whole process; work() and workEnd() change it, and it
    // would otherwise carry over into later tests.
    QLocale::setDefault(QLocale::system());
}

void TestProgress::work_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<quint32>("size");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("elapsedMs"); // negative: the transfer began in the future
    // The value of TransferRate before the call, which the status must still show when no time has
    // passed.
    QTest::addColumn<double>("previousRate");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("progress");

    const QString rate = QStringLiteral("Taxa de Transferencia: ");
    QTest::newRow("no time passed: rate 0, no time text")
        << "pt_BR" << 10240u << qint64(0) << qint64(-10000) << 0.0 << "Transferidos: 0 Kb de 10 Kb"
        << rate + "0,00 KB/s; " << 0;
    QTest::newRow("no time passed: the last rate stays")
        << "pt_BR" << 10240u << qint64(5120) << qint64(-10000) << 3.5 << "Transferidos: 5 Kb de 10 Kb"
        << rate + "3,50 KB/s; " << 50;
    // Both figures round down: 1023 / 1024 is 0 Kb, and 1023 * 100 / 4096 = 24.98 shows as 24
    // percent.
    QTest::newRow("1023 bytes are 0 Kb")
        << "pt_BR" << 4096u << qint64(1023) << qint64(1000) << 0.0 << "Transferidos: 0 Kb de 4 Kb"
        << rate + "1,00 KB/s; Tempo de download  0: 0: 1" << 24;
    QTest::newRow("2048 bytes are 2 Kb")
        << "pt_BR" << 8192u << qint64(2048) << qint64(2000) << 0.0 << "Transferidos: 2 Kb de 8 Kb"
        << rate + "1,00 KB/s; Tempo de download  0: 0: 2" << 25;
    // The counter drops the half kilobyte of 1536 bytes, while the rate keeps it as 1,50.
    QTest::newRow("thousands, Brazilian separators")
        << "pt_BR" << quint32(1234567u * 1024u) << qint64(1536) << qint64(1000) << 0.0
        << "Transferidos: 1 Kb de 1.234.567 Kb" << rate + "1,50 KB/s; Tempo de download  0: 0: 1" << 0;
    QTest::newRow("thousands, American separators")
        << "en_US" << quint32(1234567u * 1024u) << qint64(1536) << qint64(1000) << 0.0
        << "Transferidos: 1 Kb de 1,234,567 Kb" << rate + "1.50 KB/s; Tempo de download  0: 0: 1" << 0;
    // 665600 bytes are 650 Kb, and over 65 seconds that makes 10 KB/s. The gauge gets 63 from
    // 63.47 percent.
    QTest::newRow("65 seconds")
        << "pt_BR" << 1048576u << qint64(665600) << qint64(65000) << 0.0 << "Transferidos: 650 Kb de 1.024 Kb"
        << rate + "10,00 KB/s; Tempo de download  0: 1: 5" << 63;
    // 1 Kb over 12347 seconds is far below a hundredth, so the rate reads 0,00 although time has
    // passed.
    QTest::newRow("hours, minutes and seconds")
        << "pt_BR" << 1048576u << qint64(1024) << qint64((3 * 3600 + 25 * 60 + 47) * 1000LL) << 0.0
        << "Transferidos: 1 Kb de 1.024 Kb" << rate + "0,00 KB/s; Tempo de download  3:25:47" << 0;
    // 65541 - 65536 leaves 5 seconds. The rate is expected to use the same wrapped figure: 10 Kb /
    // 5 = 2,00.
    QTest::newRow("65536 seconds start again from 0")
        << "pt_BR" << 1048576u << qint64(10240) << qint64(65541000) << 0.0 << "Transferidos: 10 Kb de 1.024 Kb"
        << rate + "2,00 KB/s; Tempo de download  0: 0: 5" << 0;
    // 86402 seconds are one day and 2 seconds. The day has to go before the wrap at 65536, which
    // would otherwise leave 20866 seconds.
    QTest::newRow("whole days dropped")
        << "pt_BR" << 1048576u << qint64(4096) << qint64(86402000) << 0.0 << "Transferidos: 4 Kb de 1.024 Kb"
        << rate + "2,00 KB/s; Tempo de download  0: 0: 2" << 0;
    // 0xFFFFFFFF is -1 read as unsigned; divided by 1024 it gives 4194303 Kb, and 2048 bytes of
    // that are 0 percent.
    QTest::newRow("failed size query reads unsigned")
        << "pt_BR" << 0xFFFFFFFFu << qint64(2048) << qint64(1000) << 0.0 << "Transferidos: 2 Kb de 4.194.303 Kb"
        << rate + "2,00 KB/s; Tempo de download  0: 0: 1" << 0;
    // 4096 of 1024 bytes would be 400 percent; the gauge has to stop at its maximum.
    QTest::newRow("count beyond the size shows 100")
        << "pt_BR" << 1024u << qint64(4096) << qint64(1000) << 0.0 << "Transferidos: 4 Kb de 1 Kb"
        << rate + "4,00 KB/s; Tempo de download  0: 0: 1" << 100;
    QTest::newRow("no size: no percentage")
        << "pt_BR" << 0u << qint64(4096) << qint64(1000) << 0.0 << "Transferidos: 4 Kb de 0 Kb"
        << rate + "4,00 KB/s; Tempo de download  0: 0: 1" << 0;
}

void TestProgress::work()
{
    QFETCH(QString, locale);
    QFETCH(quint32, size);
    QFETCH(qint64, count);
    QFETCH(qint64, elapsedMs);
    QFETCH(double, previousRate);
    QFETCH(QString, counter);
    QFETCH(QString, status);
    QFETCH(int, progress);

    QLocale::setDefault(QLocale(locale));
    // No row expects 37, so a handler that leaves the gauge alone fails every row, including those
    // that expect 0.
    gauge()->setProgress(37);
    m_window->TransferSize = size;
    // Not a member of the window, so a fresh window does not reset it and each row has to set it.
    TransferRate = previousRate;
    // An elapsed time of -10000 puts the start ten seconds ahead, so the moments spent running the
    // test cannot turn it into time passed.
    m_window->TransferStart = QDateTime::currentDateTime().addMSecs(-elapsedMs);
    m_window->ftpupdateWork(WorkMode::Read, count);

    QCOMPARE(label("lblcontador")->text(), counter);
    QCOMPARE(label("lblstatus")->text(), status);
    QCOMPARE(gauge()->progress(), progress);
}

void TestProgress::workProcessesPendingMessages()
{
    bool handled = false;
    // A zero timer fires only when events are processed. Nothing in this test does that itself, so
    // handled turns true only if the handler lets pending events through while it works.
    QTimer::singleShot(0, m_window.get(), [&handled] { handled = true; });
    m_window->TransferStart = QDateTime::currentDateTime();
    m_window->ftpupdateWork(WorkMode::Read, 1);
    QVERIFY(handled);
}

void TestProgress::workBeginRestartsTheRate()
{
    TransferRate = 12.5;
    // The start time cannot be known exactly, so it is bracketed between a clock reading before
    // the call and one after it.
    const QDateTime before = QDateTime::currentDateTime();
    m_window->ftpupdateWorkBegin(WorkMode::Read, 0);
    QCOMPARE(TransferRate, 0.0);
    QVERIFY(m_window->TransferStart >= before);
    QVERIFY(m_window->TransferStart <= QDateTime::currentDateTime());
}

void TestProgress::workEnd_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("status");

    QTest::newRow("download") << int(WorkMode::Read) << "Download!!";
    QTest::newRow("upload") << int(WorkMode::Write) << "Upload!!";
    // 7 stands for a mode that is neither Read nor Write; the expected text is the one workEnd()
    // puts in the label beforehand.
    QTest::newRow("other mode leaves the text") << 7 << "Taxa de Transferencia: 1,00 KB/s; ";
}

void TestProgress::workEnd()
{
    QFETCH(int, mode);
    QFETCH(QString, status);

    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    label("lblstatus")->setText(QStringLiteral("Taxa de Transferencia: 1,00 KB/s; "));
    // 5 * 1024 Kb plus 1023 bytes: the odd bytes are one short of another Kb, so the counter must
    // still read 5.120.
    m_window->TransferSize = 5 * 1024 * 1024 + 1023;
    m_window->ftpupdateWorkEnd(WorkMode(mode));

    QCOMPARE(label("lblstatus")->text(), status);
    // The announced size, not the bytes received.
    QCOMPARE(label("lblcontador")->text(), QStringLiteral("Transferidos: 5.120 Kb"));
}

void TestProgress::status_data()
{
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("gaugeReset");

    QTest::newRow("resolving") << 0 << "Resolvendo.." << false;
    QTest::newRow("connecting") << 1 << "Conectando.." << false;
    QTest::newRow("connected") << 2 << "Conectado ao Servidor FTP! Aguarde.." << false;
    QTest::newRow("disconnecting") << 3 << "Desconectando.." << false;
    // The one status that resets the gauge: progress 0, maximum 100, yellow, and shown in place of
    // the progress bar.
    QTest::newRow("disconnected") << 4 << "Desconectado!" << true;
    // The client's own text is shown for this status and for the unknown 9; the other rows replace
    // it with a fixed text.
    QTest::newRow("status text") << 5 << "texto do cliente" << false;
    QTest::newRow("transfer") << 6 << "Transferindo.." << false;
    QTest::newRow("ready") << 7 << "Lendo..." << false;
    QTest::newRow("aborted") << 8 << "Abortado!" << false;
    QTest::newRow("unknown status") << 9 << "texto do cliente" << false;
}

void TestProgress::status()
{
    QFETCH(int, ordinal);
    QFETCH(QString, panel);
    QFETCH(bool, gaugeReset);

    auto *bar = control<QProgressBar>(*m_window, "ProgressBar1");
    // Every setting here differs from its value after a reset, so the checks below can tell a
    // reset gauge from an untouched one.
    gauge()->setMaxValue(200);
    gauge()->setProgress(70);
    gauge()->setForeColor(platform::vcl::clRed);
    gauge()->hide();
    bar->show();

    m_window->ftpupdateStatus(Status(ordinal), QStringLiteral("texto do cliente"));

    QCOMPARE(label("StatusPanel1")->text(), panel);
    QCOMPARE(gauge()->progress(), gaugeReset ? 0 : 70);
    QCOMPARE(gauge()->maxValue(), gaugeReset ? 100 : 200);
    QCOMPARE(gauge()->foreColor(), gaugeReset ? platform::vcl::clYellow : platform::vcl::clRed);
    // isHidden() reports the widget's own hide and show calls. isVisible() would be false for both
    // controls as long as their window is not on the screen.
    QCOMPARE(gauge()->isHidden(), !gaugeReset);
    QCOMPARE(bar->isHidden(), gaugeReset);
}

QTEST_MAIN(TestProgress)
#include "tst_Progress.moc"
