/*
 * Runs the startup driver as a separate process and compares its whole standard output, line by
 * line, for starts that end without confirmation. Each row picks the answer handed to the driver,
 * the files in its working directory and whether the registry names a Program Files directory.
 * Registry and files must be in place before the process starts.
 */
#include "tests/fixtures/installation/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void unconfirmedStart_data();
    void unconfirmedStart();
};

void TestStartup::unconfirmedStart_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("workingFiles");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QStringList>("output");

    // The test puts the Program Files path in place of %1, as the path differs from run to run.
    const QString end = QStringLiteral("end: Program Files=%1 Timer2=1 Form1 kept=1");
    QTest::newRow("Sair") << "sair" << QStringList{} << true
                          << QStringList{"confirmation shown", end, "exit 0"};
    QTest::newRow("close box") << "close-box" << QStringList{} << true
                               << QStringList{"confirmation shown", end, "exit 0"};
    // The notice names the file of 09-05-2024, which sorts before 10-05-2024 although it is
    // created second. The confirmation is not shown in this row.
    QTest::newRow("two script-error files")
        << "wait"
        << QStringList{"SCRIPT_ERRO_DT_10-05-2024_HR_08-00-00 M-KESP.TXT",
                       "SCRIPT_ERRO_DT_09-05-2024_HR_18-30-00 F-LOJA2.TXT"}
        << true
        << QStringList{"notice: SCRIPT EM EXECUÇÃO SALVO: SCRIPT_ERRO_DT_09-05-2024_HR_18-30-00 F-LOJA2.TXT", end,
                       "exit 0"};
    QTest::newRow("Program Files unreadable")
        << "sair" << QStringList{} << false
        << QStringList{"confirmation shown", "box: " + QStringLiteral("The configuration registry key could not be read."),
                       "end: Program Files= Timer2=0 Form1 kept=1", "exit 0"};
}

void TestStartup::unconfirmedStart()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, workingFiles);
    QFETCH(bool, registered);
    QFETCH(QStringList, output);

    TestInstallation installation;
    const QString programFiles = installation.filePath("Programas");
    // The other branch writes the key without a value in it, so no directory can be read.
    if (registered)
        installation.writeProgramFilesDir(programFiles);
    else
        installation.writeRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\r\n");
    const QString work = installation.filePath("work");
    QVERIFY(QDir().mkpath(work));
    for (const QString &name : workingFiles)
        installation.createFile("work/" + name, "-- script\n");

    QProcess program;
    program.setWorkingDirectory(work);
    // Error output goes to the test's own, which keeps it out of the compared lines.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(STARTUP_DRIVER), {answer});
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QStringList expected;
    // arg() warns about a string without a place marker, so lines lacking %1 are taken as they
    // are.
    for (const QString &line : output)
        expected << (line.contains("%1") ? line.arg(programFiles) : line);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), expected);
    // The notice leaves the script-error files where they are.
    for (const QString &name : workingFiles)
        QVERIFY(QFile::exists(work + '/' + name));
}

QTEST_MAIN(TestStartup)
#include "tst_Startup.moc"
