/*
 * Sets up and reads the data connection of one transfer, and translates ports to and from the text
 * of FTP commands and replies. A channel is opened by connectTo(), or by listen() and later
 * accept(), with the caller telling the server the port in between; both ways end in adopt(),
 * which hands the socket to m_socket for read(). The static functions touch no channel state, and
 * an empty result from them means that the reply or address does not fit that command.
 */
#include "DataChannel.h"

#include "FtpError.h"

#include <QRegularExpression>

namespace platform::ftp {

namespace {

// Never below 1, because Qt's waits take -1 as no time-out at all.
int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(deadline.remainingTime(), 1));
}

bool samePeer(const QHostAddress &a, const QHostAddress &b)
{
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

} // namespace

DataChannel::~DataChannel()
{
    abort();
}

void DataChannel::connectTo(const QHostAddress &peer, quint16 port, const QDeadlineTimer &deadline)
{
    adopt(new QTcpSocket);
    m_socket->connectToHost(peer, port);
    if (!m_socket->waitForConnected(remainingMs(deadline)))
        throw FtpError(m_socket->errorString());
}

quint16 DataChannel::listen(const QHostAddress &local)
{
    // Port 0 lets the system pick a free port, which serverPort() then reports.
    if (!m_server.listen(local, 0))
        throw FtpError(m_server.errorString());
    return m_server.serverPort();
}

void DataChannel::accept(const QHostAddress &expectedPeer, const QDeadlineTimer &deadline)
{
    // One deadline spans all rounds, so strangers connecting again and again cannot prolong the
    // wait.
    while (!deadline.hasExpired()) {
        if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(remainingMs(deadline)))
            break;
        std::unique_ptr<QTcpSocket> candidate(m_server.nextPendingConnection());
        if (candidate && samePeer(candidate->peerAddress(), expectedPeer)) {
            m_server.close();
            adopt(candidate.release());
            return;
        }
        // Anyone else connecting to the port is turned away.
        if (candidate)
            candidate->abort();
    }
    throw FtpError(QStringLiteral("The server did not open the data connection."));
}

qint64 DataChannel::read(char *data, qint64 maxSize)
{
    if (!m_socket)
        throw FtpError(QStringLiteral("No data connection."));
    // Bytes still buffered are handed out before a close counts as the end.
    if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(m_idleTimeoutMs)
        && m_socket->bytesAvailable() == 0) {
        // In stream mode the server marks the end of the data by closing; whether the transfer
        // succeeded is told only by the reply on the control connection.
        if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
            return 0;
        throw FtpError(socketFailure(*m_socket));
    }
    const qint64 n = m_socket->read(data, maxSize);
    if (n < 0)
        throw FtpError(m_socket->errorString());
    return n;
}

void DataChannel::abort()
{
    if (m_socket)
        m_socket->abort();
    m_server.close();
}

void DataChannel::adopt(QTcpSocket *socket)
{
    // A socket from nextPendingConnection() is a child of m_server; clearing the parent leaves
    // m_socket as its sole owner.
    socket->setParent(nullptr);
    m_socket.reset(socket);
    m_socket->setReadBufferSize(ReadBufferSize);
}

std::optional<quint16> DataChannel::epsvPort(const FtpReply &reply)
{
    // "(|||port|)", any printable delimiter
    static const QRegularExpression re(QStringLiteral(R"(\(([!-~])\1\1(\d{1,5})\1\))"));
    // The pattern wants the same delimiter in all four places: "(|||50000|)" gives 50000. Five
    // digits can still exceed 65535, hence the range check.
    const auto m = re.match(reply.text());
    if (!m.hasMatch())
        return std::nullopt;
    const int port = m.captured(2).toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

std::optional<quint16> DataChannel::pasvPort(const FtpReply &reply)
{
    // h1,h2,h3,h4,p1,p2 -- only the port is used
    static const QRegularExpression re(
        QStringLiteral(R"((\d{1,3}),(\d{1,3}),(\d{1,3}),(\d{1,3}),(\d{1,3}),(\d{1,3}))"));
    const auto m = re.match(reply.text());
    if (!m.hasMatch())
        return std::nullopt;
    // The port comes as high and low byte: "10,0,0,1,195,80" gives 195 * 256 + 80 = 50000.
    const int hi = m.captured(5).toInt();
    const int lo = m.captured(6).toInt();
    if (hi > 255 || lo > 255 || hi * 256 + lo == 0)
        return std::nullopt;
    return quint16(hi * 256 + lo);
}

QString DataChannel::eprtArgument(const QHostAddress &address, quint16 port)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    const QString host = isV4 ? QHostAddress(v4).toString() : address.toString();
    return QStringLiteral("|%1|%2|%3|").arg(isV4 ? 1 : 2).arg(host).arg(port);
}

std::optional<QString> DataChannel::portArgument(const QHostAddress &address, quint16 port)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    // The PORT command has room for four address bytes only, so a genuine IPv6 address has no
    // argument.
    if (!isV4)
        return std::nullopt;
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(v4 >> 24).arg((v4 >> 16) & 0xff).arg((v4 >> 8) & 0xff).arg(v4 & 0xff)
        .arg(port >> 8).arg(port & 0xff);
}

} // namespace platform::ftp
