#pragma once

#include <QDateTime>
#include <QString>

namespace platform::ftp {

// One entry of a directory listing as the server described it.
struct FtpListItem
{
    enum class Kind { File, Directory, Link, Other };

    QString name;
    QDateTime modified; // local time
    Kind kind = Kind::File;
    qint64 size = -1;   // -1 when the line gives none (directories)
};

} // namespace platform::ftp
