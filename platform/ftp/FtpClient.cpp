/*
 * Runs an FTP session: connectToServer() resolves, connects and logs in over m_control, and each
 * listing or download then opens a DataChannel of its own. transfer() is their common path: it
 * opens the channel, sends the command, passes chunks to a sink and reads the closing reply, so
 * that the next command does not meet a leftover one. Slots run inside the emitted signals and may
 * end the session, so the transfer steps check a Watch, which pairs the client with its m_session
 * number, before they go on.
 */
#include "FtpClient.h"

#include "ControlConnection.h"
#include "DataChannel.h"
#include "FtpError.h"

#include "AnsiText.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostInfo>

namespace platform::ftp {

namespace {

QString statusText(Status status, const QString &argument)
{
    switch (status) {
    case Status::Resolving: return QStringLiteral("Resolving hostname %1.").arg(argument);
    case Status::Connecting: return QStringLiteral("Connecting to %1.").arg(argument);
    case Status::Connected: return QStringLiteral("Connected.");
    case Status::Disconnecting: return QStringLiteral("Disconnecting.");
    case Status::Disconnected: return QStringLiteral("Disconnected.");
    case Status::Transfer: return QStringLiteral("Transferring.");
    case Status::Ready: return QStringLiteral("Ready.");
    case Status::Aborted: return QStringLiteral("Transfer aborted.");
    // StatusText has no wording of its own: the argument is the message.
    case Status::StatusText: break;
    }
    return argument;
}

// Accepts LF and CR LF line ends. Data that ends with a line end gives an empty last string.
QStringList splitLines(const QByteArray &data)
{
    QStringList lines = fromAnsi(data).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

} // namespace

FtpClient::FtpClient(QObject *parent)
    : QObject(parent)
    , m_control(std::make_unique<ControlConnection>())
{
    // ControlConnection starts with a time-out of 0, so it needs the client's value before its
    // first wait.
    m_control->setIdleTimeoutMs(m_idleTimeoutMs);
}

FtpClient::~FtpClient() = default;

void FtpClient::setIdleTimeoutMs(int ms)
{
    m_idleTimeoutMs = ms;
    // A DataChannel takes its time-out when it is created, so a change made during a transfer
    // reaches the data side only with the next one.
    m_control->setIdleTimeoutMs(ms);
}

void FtpClient::report(Status status, const QString &argument)
{
    emit this->status(status, statusText(status, argument));
}

// ---- connecting -------------------------------------------------------------

void FtpClient::connectToServer()
{
    if (m_connected)
        throw FtpError(QStringLiteral("Already connected."));
    // m_connected is set only after the login, so a failure before that has to close the control
    // connection here. The caller gets the original error after both reports.
    try {
        openSession();
    } catch (const FtpError &) {
        report(Status::Disconnecting);
        m_control->abort();
        report(Status::Disconnected);
        throw;
    }
    m_connected = true;
    report(Status::Ready);
}

void FtpClient::openSession()
{
    // Checked before connectControl() narrows the port to 16 bits, where 65537 would turn into 1.
    if (m_port < 1 || m_port > 65535)
        throw FtpError(QStringLiteral("Invalid port %1.").arg(m_port));
    connectControl(resolve());
    report(Status::Connected);
    login();
}

QList<QHostAddress> FtpClient::resolve()
{
    QString host = m_host;
    // An IPv6 address may come in brackets: "[::1]" becomes "::1".
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty())
        throw FtpError(QStringLiteral("No host name given."));
    // A numeric address needs no lookup and reports no Resolving status.
    QHostAddress numeric;
    if (numeric.setAddress(host))
        return {numeric};

    report(Status::Resolving, host);
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw FtpError(info.errorString());
    return info.addresses();
}

void FtpClient::connectControl(const QList<QHostAddress> &addresses)
{
    // The addresses share one deadline, so a host with several dead ones does not multiply the
    // wait. If none answers, the error of the last one tried is thrown.
    const QDeadlineTimer deadline(ConnectTimeoutMs);
    QString lastError;
    for (const QHostAddress &address : addresses) {
        report(Status::Connecting, address.toString());
        try {
            m_control->open(address, quint16(m_port), deadline);
            return;
        } catch (const FtpError &e) {
            lastError = e.message();
        }
        if (deadline.hasExpired())
            break;
    }
    throw FtpError(lastError);
}

void FtpClient::login()
{
    FtpReply greeting = m_control->readReply();
    // Code 120 announces a delay; the actual greeting follows as a separate reply.
    while (greeting.code == 120)
        greeting = m_control->readReply();
    if (greeting.code != 220)
        throw FtpError(greeting.text());

    // A 230 straight after USER means that no password is wanted, so PASS is skipped; 202 after
    // PASS says that it was not needed.
    FtpReply user = m_control->command(QStringLiteral("USER ") + m_username);
    if (user.code == 331 || user.code == 332) {
        user = m_control->command(QStringLiteral("PASS ") + m_password);
        if (user.code != 230 && user.code != 202)
            throw FtpError(user.text());
    } else if (user.code != 230) {
        throw FtpError(user.text());
    }

    // Binary mode is set once for the whole session, so files arrive byte for byte.
    const FtpReply type = m_control->command(QStringLiteral("TYPE I"));
    if (type.code != 200)
        throw FtpError(type.text());
}

void FtpClient::disconnect()
{
    // Without a completed login there is no session to report as ended, so the socket is dropped
    // without QUIT or status.
    if (!m_connected) {
        m_control->abort();
        return;
    }
    // Both fields change before the first report: a slot that calls disconnect() again finds
    // m_connected false, and the raised m_session makes the Watch of a running transfer stale.
    m_connected = false;
    ++m_session;
    report(Status::Disconnecting);
    m_control->quit();
    report(Status::Disconnected);
}

// ---- commands ---------------------------------------------------------------

void FtpClient::requireConnected() const
{
    if (!m_connected)
        throw FtpError(QStringLiteral("Not connected."));
}

FtpReply FtpClient::command(const QString &text)
{
    try {
        m_control->send(text);
    } catch (const FtpError &) {
        // A failed write has closed the connection, which is reported before the error goes on. A
        // command refused for its characters leaves it open, and the session continues.
        if (!m_control->isOpen())
            connectionLost();
        throw;
    }
    return reply();
}

FtpReply FtpClient::reply()
{
    try {
        return m_control->readReply();
    } catch (const FtpError &) {
        if (!m_control->isOpen())
            connectionLost();
        throw;
    }
}

void FtpClient::connectionLost()
{
    // Keeps the loss from being reported twice. m_session is left alone, so a running transfer
    // still counts as alive and can emit its workEnd.
    if (!m_connected)
        return;
    m_connected = false;
    report(Status::Disconnected);
}

void FtpClient::changeDir(const QString &name)
{
    changeDirectory(QStringLiteral("CWD ") + name);
}

void FtpClient::changeDirUp()
{
    changeDirectory(QStringLiteral("CDUP"));
}

void FtpClient::changeDirectory(const QString &text)
{
    requireConnected();
    const FtpReply r = command(text);
    if (r.code != 200 && r.code != 250)
        throw FtpError(r.text());
}

qint64 FtpClient::size(const QString &name)
{
    requireConnected();
    const FtpReply r = command(QStringLiteral("SIZE ") + name);
    // A server that refuses SIZE is no error here; -1 tells the caller that the size is unknown.
    if (r.code != 213)
        return -1;
    bool ok = false;
    const qint64 value = r.text().trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

void FtpClient::list(QStringList &rawLines)
{
    requireConnected();
    // Cleared first, so that a failed LIST does not leave the entries of an earlier one; rawLines
    // is replaced only on success.
    m_listing = {};
    QByteArray data;
    // The data is collected whole before it is split, since a chunk may end in the middle of a
    // line.
    transfer(QStringLiteral("LIST"), [&data](const char *chunk, qint64 n) { data.append(chunk, n); });
    m_listing = DirectoryListing::fromLines(splitLines(data), QDateTime::currentDateTime());
    rawLines = m_listing.rawLines();
}

void FtpClient::get(const QString &remoteName, const QString &localPath)
{
    requireConnected();
    QFile file(localPath);
    // Opened before RETR is sent, so an unwritable path costs no transfer, but an existing file is
    // already emptied if the server then refuses. Being unbuffered, a full disk shows up in the
    // write below.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw FtpError(QStringLiteral("Cannot create file \"%1\": %2").arg(localPath, file.errorString()));
    transfer(QStringLiteral("RETR ") + remoteName, [&file](const char *chunk, qint64 n) {
        if (file.write(chunk, n) != n)
            throw FtpError(QStringLiteral("Cannot write file \"%1\": %2")
                               .arg(file.fileName(), file.errorString()));
    });
}

// ---- data transfers ---------------------------------------------------------

void FtpClient::transfer(const QString &text, const Sink &sink)
{
    DataChannel data(m_idleTimeoutMs);
    // Throws before workBegin is emitted, so a refused command produces neither workBegin nor
    // workEnd.
    openDataChannel(data, text);

    const Watch w = watch();
    report(Status::Transfer);
    ensureAlive(w);
    emit workBegin(WorkMode::Read, 0);
    ensureAlive(w);
    try {
        receive(data, sink, w);
    } catch (const FtpError &) {
        // With the session ended by a slot, the client is not touched again, not even to emit
        // workEnd.
        if (!alive(w))
            throw;
        // Closed before the closing reply is awaited: after a local write error the server may
        // still be sending, and would hold that reply back.
        data.abort();
        emit workEnd(WorkMode::Read);
        // Asked again because a workEnd slot can end the session too.
        if (alive(w))
            drainClosingReply();
        throw;
    }
    data.abort();
    finish(w);
}

void FtpClient::openDataChannel(DataChannel &data, const QString &text)
{
    const QDeadlineTimer deadline(ConnectTimeoutMs);
    // In passive mode the connection is made before the command is sent. In active mode only the
    // port is announced now, and accept() follows the preliminary reply; the deadline keeps
    // running while that reply is awaited.
    if (m_passive)
        data.connectTo(m_control->peerAddress(), passivePort(), deadline);
    else
        announceActivePort(data);

    const FtpReply start = command(text);
    if (!start.isPreliminary())
        throw FtpError(start.text());
    if (m_passive)
        return;
    try {
        data.accept(m_control->peerAddress(), deadline);
    } catch (const FtpError &) {
        // After a preliminary reply the server still owes a closing one; left unread, it would be
        // taken for the answer to the next command.
        drainClosingReply();
        throw;
    }
}

quint16 FtpClient::passivePort()
{
    // Only the port of the reply is used: the data connection always goes
    // to the server we are talking to, whatever address a PASV reply names.
    FtpReply r = command(QStringLiteral("EPSV"));
    // Both a refused EPSV and a 229 without a usable port fall through to PASV, whose reply then
    // supplies the error text.
    if (r.code == 229) {
        if (const auto port = DataChannel::epsvPort(r))
            return *port;
    }
    r = command(QStringLiteral("PASV"));
    if (r.code == 227) {
        if (const auto port = DataChannel::pasvPort(r))
            return *port;
    }
    throw FtpError(r.text());
}

void FtpClient::announceActivePort(DataChannel &data)
{
    // Listens on the address the control connection already uses towards this server.
    const QHostAddress local = m_control->localAddress();
    const quint16 port = data.listen(local);
    FtpReply r = command(QStringLiteral("EPRT ") + DataChannel::eprtArgument(local, port));
    if (r.isCompletion())
        return;
    // For an IPv6 address there is no PORT form, so the refusal of EPRT is what gets thrown.
    if (const auto argument = DataChannel::portArgument(local, port)) {
        r = command(QStringLiteral("PORT ") + *argument);
        if (r.isCompletion())
            return;
    }
    throw FtpError(r.text());
}

void FtpClient::receive(DataChannel &data, const Sink &sink, const Watch &w)
{
    QByteArray buffer(DataChannel::ReadBufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = data.read(buffer.data(), buffer.size());
        if (n == 0)
            return;
        // The sink comes before the count, so the reported total covers only bytes it has
        // accepted.
        sink(buffer.constData(), n);
        total += n;
        emit work(WorkMode::Read, total);
        ensureAlive(w);
    }
}

void FtpClient::finish(const Watch &w)
{
    emit workEnd(WorkMode::Read);
    // A slot may have disconnected during workEnd; reading a reply would then work on a closed
    // connection.
    ensureAlive(w);
    // The end of the data does not yet prove success: this reply says whether the transfer was
    // complete.
    const FtpReply done = reply();
    report(Status::Ready);
    ensureAlive(w);
    // These two codes also report Aborted before throwing; other failures throw without it.
    if (done.code == 426 || done.code == 450) {
        report(Status::Aborted);
        ensureAlive(w);
        throw FtpError(done.text());
    }
    if (!done.isCompletion())
        throw FtpError(done.text());
}

void FtpClient::drainClosingReply()
{
    // Keeps the session in step after a failed transfer; the first failure
    // is the one reported.
    try {
        // After a lost connection there is no reply left to wait for.
        if (m_connected)
            reply();
    } catch (const FtpError &) {
    }
}

bool FtpClient::alive(const Watch &w)
{
    // disconnect() raises m_session, so a Watch taken before a reconnect does not pass for the new
    // session.
    return w.client && w.client->m_session == w.session;
}

// Turns a session ended by a slot into an ordinary FtpError, which unwinds the running transfer to
// its caller.
void FtpClient::ensureAlive(const Watch &w)
{
    if (!alive(w))
        throw FtpError(QStringLiteral("Disconnected."));
}

} // namespace platform::ftp
