/*
 * Exchanges FTP commands and replies over one blocking socket. command() pairs send() with
 * readReply(), which assembles a reply from the lines that readLine() cuts out of m_buffer; bytes
 * behind a line end stay there, so replies arriving together are still read one at a time. Errors
 * in the exchange itself go through fail(), which closes before it throws, and callers can use
 * isOpen() after an FtpError to learn whether the connection survived.
 */
#include "ControlConnection.h"

#include "FtpError.h"

#include "AnsiText.h"

namespace platform::ftp {

namespace {

// Caps how long quit() can block on a server that has stopped reading.
constexpr int QuitFlushMs = 1000;

// Takes three ASCII digits that stand alone or precede a blank or hyphen: "220 Hi" and "220-"
// pass, "2200" does not.
bool startsWithCode(const QString &line)
{
    if (line.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        const char16_t c = line.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
    }
    return line.size() == 3 || line.at(3) == QLatin1Char(' ') || line.at(3) == QLatin1Char('-');
}

} // namespace

ControlConnection::ControlConnection()
{
    // Bounds what a server can make us hold while a line is incomplete.
    m_socket.setReadBufferSize(MaxLineLength);
}

// Dropping the old connection first also empties m_buffer, so leftovers of an earlier session
// cannot be read as replies in this one.
void ControlConnection::open(const QHostAddress &address, quint16 port, const QDeadlineTimer &deadline)
{
    abort();
    m_socket.connectToHost(address, port);
    if (!m_socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 1)))) {
        const QString message = m_socket.errorString();
        m_socket.abort();
        throw FtpError(message);
    }
}

bool ControlConnection::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void ControlConnection::send(const QString &command)
{
    // These two checks throw directly instead of through fail(): nothing has been written yet, so
    // an open connection is still in step and stays open.
    if (command.contains(QLatin1Char('\r')) || command.contains(QLatin1Char('\n'))
        || command.contains(QChar(0)))
        throw FtpError(QStringLiteral("Invalid character in FTP command."));
    if (!isOpen())
        throw FtpError(QStringLiteral("Not connected."));
    m_socket.write(toAnsi(command) + "\r\n");
    // The time-out applies to each wait, not to the whole command.
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(m_idleTimeoutMs))
            fail(socketFailure(m_socket));
    }
}

FtpReply ControlConnection::command(const QString &command)
{
    send(command);
    return readReply();
}

FtpReply ControlConnection::readReply()
{
    const QString first = readLine();
    if (!startsWithCode(first))
        fail(QStringLiteral("Invalid reply from the server: %1").arg(first.left(200)));

    FtpReply reply;
    reply.code = first.left(3).toInt();
    reply.lines.append(first.mid(4));
    if (first.size() == 3 || first.at(3) != QLatin1Char('-'))
        return reply;

    // The reply runs on to a line with the same code and a blank, or the bare code.
    // "211-Features", " SIZE", "211 End" gives the lines "Features", " SIZE" and "End".
    const QString last = first.left(3) + QLatin1Char(' ');
    const QString more = first.left(3) + QLatin1Char('-');
    qsizetype total = first.size();
    for (;;) {
        const QString line = readLine();
        total += line.size();
        if (total > MaxReplyLength)
            fail(QStringLiteral("Reply from the server is too long."));
        if (line.startsWith(last) || line == first.left(3)) {
            reply.lines.append(line.mid(4));
            return reply;
        }
        reply.lines.append(line.startsWith(more) ? line.mid(4) : line);
    }
}

QString ControlConnection::readLine()
{
    for (;;) {
        const qsizetype eol = m_buffer.indexOf('\n');
        if (eol >= 0) {
            QByteArray line = m_buffer.left(eol);
            m_buffer.remove(0, eol + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.size() > MaxLineLength)
                break;
            return fromAnsi(line);
        }
        // The extra byte leaves room for the carriage return of a line of exactly the maximum
        // length.
        if (m_buffer.size() > MaxLineLength + 1)
            break;
        // The second look at bytesAvailable() lets data that arrived just before a close be read
        // before the close is reported.
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(m_idleTimeoutMs)
            && m_socket.bytesAvailable() == 0) {
            fail(m_socket.error() == QAbstractSocket::RemoteHostClosedError
                     ? QStringLiteral("Connection closed gracefully.")
                     : socketFailure(m_socket));
        }
        m_buffer.append(m_socket.read(MaxLineLength));
    }
    fail(QStringLiteral("Reply line from the server is longer than %1 bytes.").arg(MaxLineLength));
}

void ControlConnection::quit()
{
    if (isOpen()) {
        m_socket.write("QUIT\r\n");
        m_socket.waitForBytesWritten(QuitFlushMs);
    }
    abort();
}

void ControlConnection::abort()
{
    m_socket.abort();
    m_buffer.clear();
}

void ControlConnection::fail(const QString &message)
{
    abort();
    throw FtpError(message);
}

} // namespace platform::ftp
