/*
 * Answers name lookups from cached directory listings that inotify keeps current. A lookup takes
 * the lock, identifies the directory, applies the waiting notices and only then consults the
 * cache, loading the directory if it is absent. Entries are keyed by watch but found by device and
 * inode, so two paths to one directory share an entry. An empty optional sends the caller to read
 * the directory itself; an empty string means no such name. Outside Linux each lookup gives the
 * empty optional.
 */
#include "platform/core/DirectoryIndex.h"

#include <QDirIterator>
#include <QFile>
#include <algorithm>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace platform::files {

#ifdef __linux__
namespace {

// Enough for the working directory and the few others a run looks into.
constexpr std::size_t MaxDirectories = 16;

// Only A-Z fold, as the lookup compares names.
QString asciiFolded(const QString &name)
{
    QString folded = name;
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    return folded;
}

// A name already present is passed over: a file created during loading can come from both the
// listing and a notice.
void addName(QHash<QString, QStringList> &names, const QString &name)
{
    QStringList &same = names[asciiFolded(name)];
    if (!same.contains(name))
        same.append(name);
}

void removeName(QHash<QString, QStringList> &names, const QString &name)
{
    const auto it = names.find(asciiFolded(name));
    if (it == names.end())
        return;
    it->removeOne(name);
    // An emptied group has to go, because findIgnoringCase() takes the least element of the group
    // it finds without asking whether there is one.
    if (it->isEmpty())
        names.erase(it);
}

// IN_ONLYDIR is no event; it makes inotify_add_watch refuse a path that is not a directory.
constexpr std::uint32_t NoticeMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The kernel sends IN_UNMOUNT and IN_IGNORED without their being asked for in the watch mask.
constexpr std::uint32_t GoneMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// Changes made on other machines or behind a FUSE server send no notice.
bool noticesEveryChange(const QByteArray &dir)
{
    struct statfs fs;
    if (statfs(dir.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
    case V9FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
        return false;
    default:
        return true;
    }
}

} // namespace
#endif

DirectoryIndex &DirectoryIndex::instance()
{
    static DirectoryIndex index;
    return index;
}

#ifdef __linux__

// IN_NONBLOCK lets applyNotices() read until nothing waits; a blocking descriptor would hang there
// with the lock held. If inotify cannot be started, the descriptor is negative and lookups give
// nothing.
DirectoryIndex::DirectoryIndex()
    : m_notices(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

DirectoryIndex::~DirectoryIndex()
{
    if (m_notices >= 0)
        close(m_notices);
}

std::optional<QString> DirectoryIndex::findIgnoringCase(const QString &dir, const QString &name)
{
    const std::lock_guard lock(m_mutex);
    if (m_notices < 0)
        return std::nullopt;
    // The path is resolved anew at each lookup, so a path that now leads to another directory does
    // not get the old one's names.
    struct stat info;
    if (stat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QString();
    // Must come before indexed(): a notice can erase an entry, and a pointer taken earlier would
    // dangle.
    applyNotices();
    Directory *directory = indexed(info.st_dev, info.st_ino);
    if (!directory)
        directory = load(dir);
    if (!directory)
        return std::nullopt;
    // A running count serves as the clock for forgetLeastUsed().
    directory->lastUse = ++m_uses;
    const auto same = directory->names.constFind(asciiFolded(name));
    if (same == directory->names.cend())
        return QString();
    // With both ReadMe and README present the answer is README, since E sorts before e.
    return *std::min_element(same->cbegin(), same->cend());
}

DirectoryIndex::Directory *DirectoryIndex::indexed(dev_t device, ino_t inode)
{
    for (auto &[watch, directory] : m_directories) {
        if (directory.device == device && directory.inode == inode)
            return &directory;
    }
    return nullptr;
}

// The watch comes first: a change made while the directory is read is then
// both seen by the reading or not, and noticed, and the notices applied in
// their order leave every name as the directory has it.
DirectoryIndex::Directory *DirectoryIndex::load(const QString &dir)
{
    const QByteArray path = QFile::encodeName(dir);
    if (!noticesEveryChange(path))
        return nullptr;
    if (m_directories.size() >= MaxDirectories)
        forgetLeastUsed();
    const int watch = inotify_add_watch(m_notices, path.constData(), NoticeMask);
    struct stat info;
    // When stat() fails after the watch was made, the watch is given back, as no entry would be
    // there to release it later.
    if (watch < 0 || stat(path.constData(), &info) != 0) {
        if (watch >= 0)
            inotify_rm_watch(m_notices, watch);
        return nullptr;
    }
    // inotify returns the same descriptor for an inode it already watches, so the entry is reset
    // before it is filled.
    Directory &directory = m_directories[watch];
    directory = Directory{info.st_dev, info.st_ino, 0, {}};
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        addName(directory.names, it.fileName());
    }
    // Catches up with changes made during the listing. This can erase the very entry just filled,
    // so it is looked up again instead of using the reference.
    applyNotices();
    const auto loaded = m_directories.find(watch);
    return loaded == m_directories.end() ? nullptr : &loaded->second;
}

void DirectoryIndex::applyNotices()
{
    // Aligned because the notices are read in place as inotify_event structures.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = read(m_notices, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto *notice = reinterpret_cast<const inotify_event *>(buffer + at);
            // Advanced before the notice is handled, so that each continue moves on to the next
            // one. len counts the padded name behind the 16-byte header: a len of 16 makes a step
            // of 32.
            at += ssize_t(sizeof(inotify_event) + notice->len);
            // The kernel has dropped notices, so no listing can be relied on; they are forgotten
            // and read again when next asked for.
            if (notice->mask & IN_Q_OVERFLOW) {
                while (!m_directories.empty())
                    forget(m_directories.begin()->first);
                continue;
            }
            // Notices still queued for a watch already removed find no entry and are passed over.
            const auto it = m_directories.find(notice->wd);
            if (it == m_directories.end())
                continue;
            if (notice->mask & GoneMask) {
                forget(notice->wd);
                continue;
            }
            const QString name = QFile::decodeName(notice->name);
            if (notice->mask & (IN_CREATE | IN_MOVED_TO))
                addName(it->second.names, name);
            else if (notice->mask & (IN_DELETE | IN_MOVED_FROM))
                removeName(it->second.names, name);
        }
    }
}

void DirectoryIndex::forget(int watch)
{
    // The result is ignored: after IN_IGNORED the kernel has already dropped the watch, and the
    // call merely fails.
    inotify_rm_watch(m_notices, watch);
    m_directories.erase(watch);
}

// Needs at least one entry; load() calls it only when the limit is reached.
void DirectoryIndex::forgetLeastUsed()
{
    const auto least = std::min_element(m_directories.begin(), m_directories.end(), [](const auto &a, const auto &b) {
        return a.second.lastUse < b.second.lastUse;
    });
    forget(least->first);
}

#else

DirectoryIndex::DirectoryIndex() = default;
DirectoryIndex::~DirectoryIndex() = default;

std::optional<QString> DirectoryIndex::findIgnoringCase(const QString &, const QString &)
{
    return std::nullopt;
}

#endif

} // namespace platform::files
