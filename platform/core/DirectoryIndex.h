#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <unordered_map>

namespace platform::files {

// The names of directories, for looking a name up without regard to ASCII
// letter case without reading the whole directory each time. A directory is
// read once; from then on the kernel's change notices (inotify) keep its
// names current, whoever changes it, so a lookup right after a change sees
// it. Directories whose changes are not all noticed here (network and FUSE
// file systems), and systems without the notices, are not indexed.
class DirectoryIndex
{
public:
    static DirectoryIndex &instance();

    // The entry of dir whose name equals name but for ASCII letter case; of
    // several, the first in code order; empty when there is none. Nothing
    // when dir cannot be indexed: the caller reads the directory itself.
    std::optional<QString> findIgnoringCase(const QString &dir, const QString &name);

    ~DirectoryIndex();
    DirectoryIndex(const DirectoryIndex &) = delete;
    DirectoryIndex &operator=(const DirectoryIndex &) = delete;

private:
    // One directory's names, grouped by their letter-case-folded form.
    struct Directory
    {
        dev_t device = 0;
        ino_t inode = 0;
        quint64 lastUse = 0;
        QHash<QString, QStringList> names;
    };

    DirectoryIndex();

    Directory *indexed(dev_t device, ino_t inode);
    Directory *load(const QString &dir);
    void applyNotices();
    void forget(int watch);
    void forgetLeastUsed();

    std::mutex m_mutex;
    int m_notices = -1;
    quint64 m_uses = 0;
    std::unordered_map<int, Directory> m_directories; // by watch
};

} // namespace platform::files
