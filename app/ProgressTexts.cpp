/*
 * Builds the texts of the progress display from plain numbers, times and client statuses.
 * transferStatusText joins the rate with the time that TransferElapsed::between measured; the
 * other texts stand alone.
 */
#include "app/ProgressTexts.h"

#include <QLocale>

namespace {
constexpr qint64 MsPerDay = 24LL * 3600 * 1000;
}

QString kFormat(qint64 value)
{
    // The sign is set aside so that it does not count as a digit in the grouping.
    const QString digits = QString::number(value < 0 ? -value : value);
    const QString separator = QLocale().groupSeparator();
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes wherever a multiple of three digits remains: 1234567 is split before
        // positions 1 and 4, giving 1, 234 and 567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += separator;
        text += digits.at(i);
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString rateFormat(double kbPerSecond)
{
    QLocale locale;
    // Without this option the locale would group the thousands of a fast rate.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(kbPerSecond, 'f', 2) + QLatin1String(" KB/s");
}

QString timeFormat(int hours, int minutes, int seconds)
{
    return QString::asprintf("%2d:%2d:%2d", hours, minutes, seconds);
}

TransferElapsed TransferElapsed::between(const QDateTime &start, const QDateTime &now)
{
    // A clock set back during the transfer counts as no time passed.
    const qint64 ms = std::max<qint64>(0, start.msecsTo(now)) % MsPerDay;
    TransferElapsed elapsed;
    elapsed.seconds = std::uint16_t(ms / 1000);
    elapsed.milliseconds = int(ms % 1000);
    return elapsed;
}

QString transferStatusText(double kbPerSecond, const TransferElapsed &elapsed)
{
    QString time;
    // Any time above zero counts, so half a second shows as " 0: 0: 0"; 3725 seconds show as " 1:
    // 2: 5".
    if (elapsed.total() > 0) {
        const int s = elapsed.seconds;
        time = QStringLiteral("Tempo de download ") + timeFormat(s / 3600, (s / 60) % 60, s % 60);
    }
    return QStringLiteral("Taxa de Transferencia: ") + rateFormat(kbPerSecond) + QStringLiteral("; ") + time;
}

QString statusPanelText(platform::ftp::Status status, const QString &clientText)
{
    using platform::ftp::Status;
    switch (status) {
    case Status::Resolving: return QStringLiteral("Resolvendo..");
    case Status::Connecting: return QStringLiteral("Conectando..");
    case Status::Connected: return QStringLiteral("Conectado ao Servidor FTP! Aguarde..");
    case Status::Disconnecting: return QStringLiteral("Desconectando..");
    case Status::Disconnected: return QStringLiteral("Desconectado!");
    case Status::Transfer: return QStringLiteral("Transferindo..");
    case Status::Ready: return QStringLiteral("Lendo...");
    case Status::Aborted: return QStringLiteral("Abortado!");
    // There is no default case, so a compiler can warn when a new status is not handled.
    case Status::StatusText: break;
    }
    return clientText;
}
