#include "platform/core/Files.h"

#include "platform/core/DirectoryIndex.h"
#include "platform/core/WildcardMask.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::files {

namespace {

#ifndef _WIN32
char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Windows folds letter case for the whole of Unicode, but names here come from
// ASCII-only installations; folding only A-Z keeps "É" and "é" apart as a
// POSIX file system does.
bool equalIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a.at(i).unicode()) != asciiLower(b.at(i).unicode()))
            return false;
    }
    return true;
}

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The entry of dir whose name equals name but for ASCII letter case; of several,
// the first in code order, so the choice does not depend on the directory.
QString findIgnoringCase(const QString &dir, const QString &name)
{
    if (const std::optional<QString> indexed = DirectoryIndex::instance().findIgnoringCase(dir, name))
        return *indexed;
    QString found;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString entry = it.fileName();
        if (equalIgnoringAsciiCase(entry, name) && (found.isEmpty() || entry < found))
            found = entry;
    }
    return found;
}

QString joinPath(const QString &dir, const QString &name)
{
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

bool sameFile(const QFileInfo &a, const QFileInfo &b)
{
    return a.canonicalFilePath() == b.canonicalFilePath();
}

bool copyContents(QFile &in, QFile &out)
{
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (out.write(buffer.constData(), got) != got)
            return false;
    }
}

// An absolute clean path with each name that is missing as written taken as
// the entry that differs from it only in letter case, where there is one.
// The parent is resolved first, so a name in an existing directory costs one
// look at that directory and none at the directories above it.
QString resolveClean(const QString &path)
{
    if (path == u'/' || entryExists(path))
        return path;
    const qsizetype cut = path.lastIndexOf(u'/');
    const QString parent = resolveClean(cut == 0 ? QStringLiteral("/") : path.left(cut));
    const QString name = path.mid(cut + 1);
    const QString other = findIgnoringCase(parent, name);
    return joinPath(parent, other.isEmpty() ? name : other);
}

// Splits a mask into its directory (empty: the current one) and its last name.
std::pair<QString, QString> splitMask(const QString &mask)
{
    const qsizetype cut = std::max(mask.lastIndexOf(u'\\'), mask.lastIndexOf(u'/'));
    if (cut < 0)
        return {QString(), mask};
    return {mask.left(cut + 1), mask.mid(cut + 1)};
}
#endif

} // namespace

#ifdef _WIN32

QString resolve(const QString &windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    return QDir::cleanPath(QDir::current().absoluteFilePath(QDir::fromNativeSeparators(windowsPath)));
}

QStringList find(const QString &mask)
{
    QStringList names;
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(mask.utf16()), &data);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        names << QString::fromWCharArray(data.cFileName);
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return names;
}

bool copyFile(const QString &from, const QString &to, bool failIfExists)
{
    return CopyFileW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()), failIfExists);
}

#else

QString resolve(const QString &windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    QString path = windowsPath;
    path.replace(u'\\', u'/');
    return resolveClean(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

QStringList find(const QString &mask)
{
    const auto [dirPart, namePart] = splitMask(mask);
    if (namePart.isEmpty())
        return {};
    const QString dir = dirPart.isEmpty() ? QDir::currentPath() : resolve(dirPart);
    if (!QFileInfo(dir).isDir())
        return {};

    const WildcardMask wildcard(namePart);
    QStringList names;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (wildcard.matches(it.fileName()))
            names << it.fileName();
    }
    return names;
}

// As Windows copies: contents, attributes and modification time; a partly
// written copy is removed again.
bool copyFile(const QString &from, const QString &to, bool failIfExists)
{
    const QFileInfo source(resolve(from));
    const QFileInfo target(resolve(to));
    if (!source.isFile())
        return false;
    if (target.exists() && (failIfExists || target.isDir() || sameFile(source, target)))
        return false;

    QFile in(source.filePath());
    QFile out(target.filePath());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    if (!out.open(QIODevice::WriteOnly | (failIfExists ? QIODevice::NewOnly : QIODevice::Truncate)))
        return false;
    if (!copyContents(in, out) || !out.flush()) {
        out.remove();
        return false;
    }
    out.setPermissions(in.permissions());
    out.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

#endif

bool fileExists(const QString &path)
{
    return QFileInfo(resolve(path)).isFile();
}

bool directoryExists(const QString &path)
{
    return QFileInfo(resolve(path)).isDir();
}

bool deleteFile(const QString &path)
{
    const QFileInfo info(resolve(path));
    if (!info.isSymLink() && !info.isFile())
        return false;
    return QFile::remove(info.filePath());
}

std::optional<QDateTime> fileAge(const QString &path)
{
    const QFileInfo info(resolve(path));
    if (!info.isFile())
        return std::nullopt;
    return info.lastModified();
}

bool setFileDate(const QString &path, const QDateTime &localTime)
{
    if (!localTime.isValid())
        return false;
    QFile file(resolve(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadWrite))
        return false;
    // Round down in local time: that is the clock a FAT time stamp keeps.
    const qint64 offset = localTime.toLocalTime().offsetFromUtc();
    qint64 local = localTime.toSecsSinceEpoch() + offset;
    local -= ((local % 2) + 2) % 2;
    return file.setFileTime(QDateTime::fromSecsSinceEpoch(local - offset), QFileDevice::FileModificationTime);
}

void sleepMs(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace platform::files
