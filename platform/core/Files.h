#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::files {

// Paths are written the Windows way: "\" and "/" both separate, a relative
// path resolves against the current directory, and a name that does not exist
// exactly is looked up without regard to ASCII letter case, as on Windows.
QString resolve(const QString &windowsPath);

// The names of the directory entries (files and directories, hidden ones
// included) that match the mask's last component, with Windows wildcards
// ("*", "?", "*.*" matches every name, letter case ignored), in the order the
// directory gives them. "." and ".." are included where the mask matches them,
// as the Windows search reports them.
QStringList find(const QString &mask);

bool fileExists(const QString &path);      // a directory is no file
bool directoryExists(const QString &path);
bool copyFile(const QString &from, const QString &to, bool failIfExists);
bool deleteFile(const QString &path);

// Modification time in local time; empty when there is no such file.
std::optional<QDateTime> fileAge(const QString &path);
// Sets the modification time (local time), rounded down to two seconds as a
// FAT time stamp holds it.
bool setFileDate(const QString &path, const QDateTime &localTime);

void sleepMs(int milliseconds);

} // namespace platform::files
