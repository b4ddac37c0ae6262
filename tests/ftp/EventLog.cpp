/*
 * Turns the signals of an FtpClient into a list of short names that tests can compare, with status
 * texts and byte counts kept in lists of their own.
 */
#include "tests/ftp/EventLog.h"

#include <QMetaEnum>

using platform::ftp::FtpClient;
using platform::ftp::Status;
using platform::ftp::WorkMode;

EventLog::EventLog(FtpClient &client)
{
    connect(&client, &FtpClient::status, this, [this](Status status, const QString &text) {
        add(QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(int(status))));
        m_texts.append(text);
    });
    connect(&client, &FtpClient::workBegin, this, [this](WorkMode, qint64) { add(QStringLiteral("begin")); });
    connect(&client, &FtpClient::work, this, [this](WorkMode, qint64 count) {
        // Only neighbouring work events are merged: three in a row give one "work" entry but three
        // counts, and after any other entry a new one starts.
        if (m_sequence.isEmpty() || m_sequence.last() != QLatin1String("work"))
            add(QStringLiteral("work"));
        m_counts.append(count);
        if (onWork)
            onWork(count);
    });
    connect(&client, &FtpClient::workEnd, this, [this](WorkMode) { add(QStringLiteral("end")); });
}

void EventLog::clear()
{
    m_sequence.clear();
    m_counts.clear();
    m_texts.clear();
}

void EventLog::add(const QString &entry)
{
    m_sequence.append(entry);
}
