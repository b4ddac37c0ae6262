#pragma once

#include <QStringList>

namespace platform::ftp {

// One reply on the control connection. The lines are kept without their
// "nnn-"/"nnn " prefix, so text() is what a user is shown.
struct FtpReply
{
    int code = 0;
    QStringList lines;

    QString text() const { return lines.join(QLatin1Char('\n')); }
    bool isPreliminary() const { return code / 100 == 1; }
    bool isCompletion() const { return code / 100 == 2; }
};

} // namespace platform::ftp
