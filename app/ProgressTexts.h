#pragma once

#include "platform/ftp/FtpEvents.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

// The number and time texts of the transfer progress display, with the
// separators of the default locale.

// "##,###,##0": whole number, thousands grouped by threes.
QString kFormat(qint64 value);

// "0.00 KB/s": two decimals.
QString rateFormat(double kbPerSecond);

// "%2d:%2d:%2d": hours, minutes and seconds padded with blanks.
QString timeFormat(int hours, int minutes, int seconds);

// The time a transfer has run, as the display counts it: the time of day of
// the elapsed span (whole days dropped), its whole seconds held in 16 bits.
struct TransferElapsed
{
    std::uint16_t seconds = 0;
    int milliseconds = 0;

    static TransferElapsed between(const QDateTime &start, const QDateTime &now);
    double total() const { return seconds + milliseconds / 1000.0; }
};

// "Taxa de Transferencia: <rate>; Tempo de download <time>", the time text
// left out when no time has passed.
QString transferStatusText(double kbPerSecond, const TransferElapsed &elapsed);

// The status bar's text for a status of the FTP client; the client's own
// text for its status texts and for any status not named here.
QString statusPanelText(platform::ftp::Status status, const QString &clientText);
