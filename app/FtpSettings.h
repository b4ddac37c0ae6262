#pragma once

#include <QString>

// Where the update run connects: "atualiza.cfg" in the working directory
// when it is there (host, port and transfer mode on its first three lines),
// else the installation's FTP server on port 21 in passive mode.
struct FtpSettings
{
    QString host;
    int port = 21;
    bool passive = true;

    // Raises platform::Error when the file cannot be read or its port line
    // is no whole number.
    static FtpSettings read(const QString &defaultHost);
};
