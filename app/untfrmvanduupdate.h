#pragma once

#include "ui_frmvanduupdate.h"

#include "bde/Database.h"
#include "bde/Query.h"
#include "DirectoryBlock.h"
#include "FtpClient.h"
#include "Lookups.h"
#include "ServerEntries.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>

// The main window, in which the set-up checks and the whole update run take
// place.
class Tfrmvanduupdate : public QWidget, private Ui::frmvanduupdate
{
    Q_OBJECT

public:
    Tfrmvanduupdate();

    // One parameter of a session alias; empty for an empty argument, an
    // unknown alias or parameter, or any failure. Never raises.
    static QString GetAliasParam(const QString &aliasName, const QString &paramName);
    // Where the archiver is expected as "\winrar\winrar.exe".
    static QString GetProgramFilesDir();

    // The database selection lists, which the script run reads.
    using Ui::frmvanduupdate::CheckListBox1;
    using Ui::frmvanduupdate::CheckListBox2;

    int Tag = 0;
    QDateTime TransferStart;
    std::uint32_t TransferSize = 0;
    QString ProgramFilesFolder;

    // The company-group database and the set-up checks' query on it.
    platform::bde::Database Database1;
    platform::bde::Query Query1;

    // Whether the local copy of the entry at the position of the last
    // listing differs from the server's (see entryNeedsUpdate).
    bool NeedsUpdate(const QString &fileName, int position, int firstEntry) const;

public slots:
    void batualizarClick();
    void bfecharClick();

    // The transfer progress display, bound to ftpupdate's signals.
    void ftpupdateStatus(platform::ftp::Status AStatus, const QString &AStatusText);
    void ftpupdateWork(platform::ftp::WorkMode AWorkMode, qint64 AWorkCount);
    void ftpupdateWorkBegin(platform::ftp::WorkMode AWorkMode, qint64 AWorkCountMax);
    void ftpupdateWorkEnd(platform::ftp::WorkMode AWorkMode);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void Timer2Timer();

private:
    void setUpLook();
    void setUpComponents();

    void FormCreate();
    void FormShow();
    void FormClose();

    // The set-up checks. Each step returns false after a fatal finding, whose
    // message has been shown and whose close timer runs.
    void RunSetupChecks();
    bool CheckArchiver();
    QString OpenCompanyGroupDatabase();
    bool CheckCompanyGroup();
    bool CheckSingleStore(const QString &errorText);
    bool TestAliases(QListWidget *list, bool branchList);
    bool OpenRemoteScriptDatabase();
    void CloseTestConnections();
    void FatalFinding(const QString &message);

    // The update run.
    void setUpUpdateRun();
    void RunUpdate();
    bool connectFtp();
    DirectoryBlock directoryBlock(DirectoryBlock::Program program) const;
    QString ftpPassword() const;
    void runScripts(DirectoryBlock::Run &run);
    void showResult(bool failed);
    bool runAbandoned() const;

    platform::ftp::FtpClient *ftpupdate = nullptr;
    bool m_updateRunning = false;

    QTimer *Timer2;
    // State images of the tree views: 0 and 1 green, 2 blue, 3 orange, 4 red.
    QList<QIcon> ImageList1;
};

extern Tfrmvanduupdate *frmvanduupdate;

// The rate of the current transfer in KB per second, 0 when it begins.
extern double TransferRate;
