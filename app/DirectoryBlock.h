#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ftp {
class FtpClient;
}

// Thrown when the main window was closed during an update run: the run
// stops where it is, quietly.
struct UpdateRunAbandoned : std::exception
{
    const char *what() const noexcept override { return "update run abandoned"; }
};

// One program's server directory in the update run: its listing shown in a
// tree view, the files whose dates differ fetched into the working
// directory, and the program's executable replaced through the archiver.
class DirectoryBlock
{
public:
    enum class Program { CompanyGroup, HeadOffice, Branch };

    // Tree view nodes keep their state image's index under this role.
    static constexpr int StateImageRole = Qt::UserRole + 1;
    enum StateImage { UpToDate = 1, Fetching = 3, Differs = 4 };

    struct Controls
    {
        QLabel *stateLabel = nullptr;  // green when the program is to be updated
        QPlainTextEdit *memo = nullptr; // the raw listing
        QTreeWidget *tree = nullptr;
        QLabel *currentName = nullptr; // the name the fetch pass looks at
        const QList<QIcon> *stateImages = nullptr;
    };

    // What the blocks of one run share.
    struct Run
    {
        platform::ftp::FtpClient &ftp;
        std::uint32_t &transferSize;
        QString programFilesFolder;
        std::function<bool()> abandoned;
        bool failed = false;
        QString notedDirectory; // the working directory, noted by the company-group block
    };

    DirectoryBlock(Program program, const Controls &controls);

    // Removes the temporary files of fetches that a killed run left in the
    // working directory.
    static void removeLeftoverFetches();

    QString serverDirectory() const;
    // The set-up checks gave the program's label exactly $008000.
    bool marked() const;
    void run(Run &run);

    // The archiver's command line for this block.
    QString archiverCommandLine(const QString &programFilesFolder) const;

private:
    bool listingPass(Run &run);
    void fetchPass(Run &run);
    void fetchEntry(Run &run, qsizetype position, const QString &name, qint64 size);
    void replaceExecutable(Run &run);

    QString fetchName(const Run &run, qsizetype position) const;
    bool neverFetched(const QString &name) const;
    QString executablePath() const;
    QString archiveName() const;
    QString oldCopyPath() const;
    void setState(QTreeWidgetItem *node, StateImage image) const;
    void showState(QTreeWidgetItem *node, StateImage image) const;

    Program m_program;
    Controls m_controls;
    QStringList m_rawLines;
    QList<QTreeWidgetItem *> m_nodes; // by listing position; none for "." and ".."
    qsizetype m_firstEntry = -1;
    bool m_fetched = false;
};
