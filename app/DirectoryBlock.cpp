/*
 * Brings one program up to date from its FTP directory: the listing is read and shown, the entries
 * whose dates differ are downloaded, and the program file is then set aside so that the archiver
 * can unpack its successor. The listing stage must come first, because it fills the raw lines,
 * tree nodes and first-entry position that the fetch stage looks up by listing position. A failed
 * file is reported and noted in the shared Run, and a noted failure keeps the archiver from
 * starting. A closed window travels as UpdateRunAbandoned through all of this and is never
 * reported as a failure.
 */
#include "app/DirectoryBlock.h"

#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/core/Files.h"
#include "platform/vcl/ControlLook.h"
#include "platform/ftp/FtpClient.h"
#include "platform/ftp/FtpError.h"
#include "app/ServerEntries.h"
#include "platform/core/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <filesystem>

namespace {

const QString Dots = QStringLiteral(".");
const QString DotDot = QStringLiteral("..");
// executablePath takes the label's caption up to this text as the program's path, so the wording
// here must match the caption; without a match the path is empty.
const QString MarkedSuffix = QStringLiteral(" - Será");
constexpr platform::vcl::TColor MarkedColor{0x008000};
// Together with DeleteWaitMs this bounds the wait for a deleted executable to disappear: five
// polls a second apart, about five seconds.
constexpr int DeleteWaits = 5;
constexpr int DeleteWaitMs = 1000;
// A fetch in progress: QTemporaryFile puts six characters for the X's.
const QString PartTemplate = QStringLiteral(".vanduupdate-XXXXXX.part");
// Must match what PartTemplate produces, one "?" for each X, or removeLeftoverFetches would no
// longer find the files.
const QString PartMask = QStringLiteral(".vanduupdate-??????.part");

// The directory part of a path with its closing separator; empty when the
// path has none.
QString directoryPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    // An absent separator gives -1, so the maximum is the last separator of either kind:
    // "C:\a/b.exe" gives "C:\a/".
    if (cut >= 0)
        return path.left(cut + 1);
    // A drive without a separator still counts as a directory: "D:b.exe" gives "D:".
    return path.size() >= 2 && path.at(1) == u':' ? path.left(2) : QString();
}

// A fetched file goes to a temporary name first and replaces the old copy
// only once the whole transfer has arrived: as many bytes as SIZE gave, when
// it gave a size.
void fetchInPlace(platform::ftp::FtpClient &ftp, const QString &name, qint64 size)
{
    if (!isPlainFileName(name))
        throw platform::Error(QStringLiteral("Nome de arquivo recusado: \"%1\" não é um nome de arquivo simples.").arg(name));
    const QString target = platform::files::resolve(QStringLiteral(".\\") + name);
    // The temporary file lies in the working directory so that the rename below need not cross
    // file systems, which std::filesystem::rename cannot do.
    QTemporaryFile part(QDir::current().filePath(PartTemplate));
    if (!part.open())
        throw platform::Error(QStringLiteral("Não foi possível criar arquivo temporário: %1").arg(part.errorString()));
    // Closing leaves the file and its unique name in place for the client to write to. Until
    // auto-removal is switched off, an exception from any later step still deletes it.
    part.close();
    ftp.get(name, part.fileName());
    const qint64 received = QFileInfo(part.fileName()).size();
    // A negative size means unknown and skips the check; zero is a real size, so an empty file
    // must arrive empty.
    if (size >= 0 && received != size)
        throw platform::Error(QStringLiteral("Transferência incompleta de %1: %2 de %3 bytes recebidos.")
                                  .arg(name).arg(received).arg(size));

    const QFileInfo old(target);
    // QTemporaryFile creates files for the owner alone, so the permissions are set before the
    // rename: those of the copy being replaced, or readable by everyone for a new file.
    part.setPermissions(old.isFile() ? old.permissions()
                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther);
    std::error_code error;
    // The rename replaces an existing target itself, so the old copy stays until this step. The
    // error_code overload lets the failure be raised with the file's name.
    std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error)
        throw platform::Error(QStringLiteral("Não foi possível gravar arquivo %1: %2")
                                  .arg(name, QString::fromLocal8Bit(error.message().c_str())));
    part.setAutoRemove(false);
}

} // namespace

DirectoryBlock::DirectoryBlock(Program program, const Controls &controls)
    : m_program(program)
    , m_controls(controls)
{
}

// The mask also matches the part file of a fetch in progress, so this belongs before the fetching
// starts.
void DirectoryBlock::removeLeftoverFetches()
{
    for (const QString &name : platform::files::find(PartMask))
        platform::files::deleteFile(name);
}

QString DirectoryBlock::serverDirectory() const
{
    switch (m_program) {
    case Program::CompanyGroup: return QStringLiteral("kespempresa");
    case Program::HeadOffice: return QStringLiteral("matriz");
    case Program::Branch: break;
    }
    return QStringLiteral("filiais");
}

// The label's colour is itself the stored decision, so restyling the label changes which programs
// count as marked.
bool DirectoryBlock::marked() const
{
    return fontColor(m_controls.stateLabel) == MarkedColor;
}

void DirectoryBlock::run(Run &run)
{
    if (!listingPass(run))
        return;
    if (m_program == Program::CompanyGroup)
        run.notedDirectory = QDir::currentPath();
    fetchPass(run);
    // m_fetched is set by any file tried in this block, not just the archive, and run.failed may
    // come from an earlier block of the same run. An archive already up to date is thus not
    // unpacked again when nothing was fetched.
    if (m_fetched && !run.failed && platform::files::fileExists(archiveName()))
        replaceExecutable(run);
}

// False when the listing could not be read: the block is a failed one.
bool DirectoryBlock::listingPass(Run &run)
{
    try {
        // Only ListingFormatError turns into a failed block; other exceptions leave run() for its
        // caller.
        run.ftp.list(m_rawLines);
    } catch (const platform::ftp::ListingFormatError &e) {
        if (run.abandoned())
            throw UpdateRunAbandoned();
        m_controls.memo->clear();
        run.failed = true;
        platform::Dialogs::showNotice(e.message());
        return false;
    }
    if (run.abandoned())
        throw UpdateRunAbandoned();
    m_controls.memo->setPlainText(m_rawLines.join(u'\n'));
    m_fetched = false;
    m_firstEntry = -1;
    // This drops the pointers only; the items were created with the tree as parent and belong to
    // it.
    m_nodes.clear();

    const auto &listing = run.ftp.directoryListing();
    for (qsizetype m = 0; m < m_rawLines.size(); ++m) {
        const QString name = listing.at(m).name;
        if (name == Dots || name == DotDot) {
            // The empty slot keeps m_nodes in step with m_rawLines, so one position serves both
            // and the parsed listing.
            m_nodes.append(nullptr);
            continue;
        }
        // Must be set before entryNeedsUpdate is called, since a value other than 0 shifts the
        // server dates: ".", "..", "a.rar" gives 2.
        if (m_firstEntry < 0)
            m_firstEntry = m;
        auto *node = new QTreeWidgetItem(m_controls.tree, {m_rawLines.at(m)});
        m_nodes.append(node);
        setState(node, entryNeedsUpdate(listing, name, m, m_firstEntry) ? Differs : UpToDate);
    }
    m_controls.tree->viewport()->repaint();
    return true;
}

void DirectoryBlock::fetchPass(Run &run)
{
    if (m_firstEntry < 0)
        return;
    for (qsizetype m = m_firstEntry; m < m_rawLines.size(); ++m) {
        if (run.abandoned())
            throw UpdateRunAbandoned();
        // "." and ".." met after the first entry have no node and are no file.
        if (!m_nodes.at(m))
            continue;
        const QString name = fetchName(run, m);
        m_controls.currentName->setText(name);
        // A name that is no plain name is never fetched, nor sent to the
        // server: its fetch fails with its own message.
        const qint64 size = isPlainFileName(name) ? run.ftp.size(name) : -1;
        run.transferSize = std::uint32_t(size);
        if (neverFetched(name))
            continue;
        // The dates are compared again here under the name from fetchName, which for two of the
        // programs comes from the raw line and not from the parsed entry.
        if (entryNeedsUpdate(run.ftp.directoryListing(), name, m, m_firstEntry))
            fetchEntry(run, m, name, size);
    }
}

void DirectoryBlock::fetchEntry(Run &run, qsizetype position, const QString &name, qint64 size)
{
    m_fetched = true;
    QTreeWidgetItem *node = m_nodes.at(position);
    try {
        showState(node, Fetching);
        fetchInPlace(run.ftp, name, size);
        // Later runs compare this date with the server's; left at the download time, the file
        // would look different and be fetched again.
        platform::files::setFileDate(name, serverDate(run.ftp.directoryListing(), position, m_firstEntry));
        showState(node, UpToDate);
    } catch (const std::exception &e) {
        // Closing the window can surface as an ordinary exception from the transfer, so this is
        // asked before any notice is shown.
        if (run.abandoned())
            throw UpdateRunAbandoned();
        showState(node, Differs);
        run.failed = true;
        platform::Dialogs::showNotice(platform::messageOf(e));
    }
}

void DirectoryBlock::replaceExecutable(Run &run)
{
    const QString executable = executablePath();
    if (platform::files::fileExists(executable)) {
        // The previous backup makes way first, then the copy is made before the executable is
        // deleted, so that the program being replaced remains as the ".old" file.
        platform::files::deleteFile(oldCopyPath());
        platform::files::copyFile(executable, oldCopyPath(), true);
        platform::files::deleteFile(executable);
    }
    for (int wait = 0; wait < DeleteWaits && platform::files::fileExists(executable); ++wait)
        platform::files::sleepMs(DeleteWaitMs);
    if (platform::files::fileExists(executable)) {
        platform::Dialogs::showMessage(QStringLiteral("Não foi possível apagar arquivo ") + executable
                                       + QStringLiteral("."));
        // Without the archive, the next run takes its local date as today at 00:00, normally sees
        // a difference, and so fetches it and tries the replacement again. Left in place with the
        // server's date, it would count as up to date.
        platform::files::deleteFile(archiveName());
        run.failed = true;
        return;
    }
    platform::shell::startCommandLine(archiverCommandLine(run.programFilesFolder));
}

QString DirectoryBlock::archiverCommandLine(const QString &programFilesFolder) const
{
    const QString archiver = programFilesFolder + QStringLiteral("\\winrar\\WinRAR.exe ");
    // The "e" command unpacks without the archive's folders, while "x" below keeps them; "-o+"
    // overwrites without asking. A branch label starting "C:\Loja\S.exe - Será" gives the
    // destination "C:\Loja\".
    if (m_program == Program::CompanyGroup)
        return archiver + QStringLiteral("e -o+ KespEmpr.rar .\\");
    const QString executable = executablePath();
    QString destination = directoryPart(executable);
    if (m_program == Program::HeadOffice ? executable.isEmpty() : destination.isEmpty())
        destination = QStringLiteral(".\\");
    return archiver + QStringLiteral("x -o+ ") + archiveName() + QStringLiteral(" *.exe \"") + destination
           + QLatin1Char('"');
}

QString DirectoryBlock::fetchName(const Run &run, qsizetype position) const
{
    if (m_program == Program::CompanyGroup)
        return run.ftp.directoryListing().at(position).name;
    return LastWord(m_rawLines.at(position));
}

// The comparison is case-sensitive. entryNeedsUpdate rules out "Arquivos_dlls" too, but "NFe" is
// held back only here and can still be shown as differing in the tree.
bool DirectoryBlock::neverFetched(const QString &name) const
{
    return m_program == Program::CompanyGroup
           && (name == QLatin1String("Arquivos_dlls") || name == QLatin1String("NFe"));
}

QString DirectoryBlock::executablePath() const
{
    if (m_program == Program::CompanyGroup)
        return QStringLiteral("KespEmpr.exe");
    const QString caption = m_controls.stateLabel->text();
    const qsizetype end = caption.indexOf(MarkedSuffix);
    return end < 0 ? QString() : caption.left(end);
}

QString DirectoryBlock::archiveName() const
{
    switch (m_program) {
    case Program::CompanyGroup: return QStringLiteral("KespEmpr.rar");
    case Program::HeadOffice: return QStringLiteral("Sys_VestLoja.rar");
    case Program::Branch: break;
    }
    return QStringLiteral("Sys_Vest.rar");
}

QString DirectoryBlock::oldCopyPath() const
{
    switch (m_program) {
    case Program::CompanyGroup: return QStringLiteral("KespEmpr.old");
    case Program::HeadOffice: return directoryPart(executablePath()) + QStringLiteral("Sys_VestLoja.old");
    case Program::Branch: break;
    }
    return directoryPart(executablePath()) + QStringLiteral("Sys_Vest.old");
}

void DirectoryBlock::setState(QTreeWidgetItem *node, StateImage image) const
{
    node->setData(0, StateImageRole, int(image));
    // QList::value gives an empty icon for an index beyond the list, so a short image list leaves
    // the node without a picture.
    node->setIcon(0, m_controls.stateImages->value(image));
}

// The tree view is repainted at once. Only the node's row can look any
// different, so that row is what is painted: nothing while it is out of view.
void DirectoryBlock::showState(QTreeWidgetItem *node, StateImage image) const
{
    setState(node, image);
    QTreeWidget *tree = m_controls.tree;
    tree->viewport()->repaint(tree->visualItemRect(node));
}
