#pragma once

#include "FtpReply.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace platform::ftp {

// The control connection: commands out, replies in, blocking on the calling
// thread. A wait for the server fails once it has been idle for the idle
// time-out. Any failure while reading leaves the connection closed, since the
// reply stream can no longer be trusted.
class ControlConnection
{
public:
    static constexpr qsizetype MaxLineLength = 64 * 1024;
    static constexpr qsizetype MaxReplyLength = 1024 * 1024;

    ControlConnection();

    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }

    void open(const QHostAddress &address, quint16 port, const QDeadlineTimer &deadline);
    bool isOpen() const;
    QHostAddress peerAddress() const { return m_socket.peerAddress(); }
    QHostAddress localAddress() const { return m_socket.localAddress(); }

    // Raises without sending when the command holds a line break or NUL, so
    // a name from outside can never add a command of its own.
    void send(const QString &command);
    FtpReply readReply();
    FtpReply command(const QString &command);

    // Sends QUIT without waiting for the answer, then closes.
    void quit();
    void abort();

private:
    QString readLine();
    [[noreturn]] void fail(const QString &message);

    QTcpSocket m_socket;
    QByteArray m_buffer;
    int m_idleTimeoutMs = 0;
};

} // namespace platform::ftp
