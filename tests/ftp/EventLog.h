#pragma once

#include "platform/ftp/FtpClient.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

// Records what an FtpClient raised, in order. Runs of work events are kept
// as one "work" entry in the sequence; their counts are kept apart.
class EventLog : public QObject
{
    Q_OBJECT

public:
    explicit EventLog(platform::ftp::FtpClient &client);

    QStringList sequence() const { return m_sequence; }
    QList<qint64> counts() const { return m_counts; }
    QStringList statusTexts() const { return m_texts; }
    void clear();

    // Called at every work event, after it is recorded.
    std::function<void(qint64 count)> onWork;

private:
    void add(const QString &entry);

    QStringList m_sequence;
    QList<qint64> m_counts;
    QStringList m_texts;
};
