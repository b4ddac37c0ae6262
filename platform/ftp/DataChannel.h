#pragma once

#include "FtpReply.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <optional>

namespace platform::ftp {

// One data connection, passive (we connect) or active (the server connects
// to our listening socket). Either way its far end must be the control
// connection's peer: addresses named in replies are not trusted.
class DataChannel
{
public:
    static constexpr qint64 ReadBufferSize = 512 * 1024;

    // Every wait for data ends after idleTimeoutMs without a byte.
    explicit DataChannel(int idleTimeoutMs) : m_idleTimeoutMs(idleTimeoutMs) {}
    ~DataChannel();
    DataChannel(const DataChannel &) = delete;
    DataChannel &operator=(const DataChannel &) = delete;

    void connectTo(const QHostAddress &peer, quint16 port, const QDeadlineTimer &deadline);
    quint16 listen(const QHostAddress &local);
    void accept(const QHostAddress &expectedPeer, const QDeadlineTimer &deadline);

    // Waits for data up to the idle time-out; 0 once the server has closed
    // the connection.
    qint64 read(char *data, qint64 maxSize);
    void abort();

    static std::optional<quint16> epsvPort(const FtpReply &reply);
    static std::optional<quint16> pasvPort(const FtpReply &reply);
    static QString eprtArgument(const QHostAddress &address, quint16 port);
    static std::optional<QString> portArgument(const QHostAddress &address, quint16 port);

private:
    void adopt(QTcpSocket *socket);

    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_socket;
    int m_idleTimeoutMs;
};

} // namespace platform::ftp
