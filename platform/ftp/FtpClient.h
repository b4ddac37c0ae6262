#pragma once

#include "DirectoryListing.h"
#include "FtpEvents.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::ftp {

class ControlConnection;
class DataChannel;
struct FtpReply;

// A blocking FTP session on the calling thread. Every operation raises
// FtpError on failure and raises the status and work signals from inside.
//
// The work signals may be used to process pending events, so disconnect()
// (or deleting the client) may happen while a listing or fetch is running;
// that operation then stops reading and raises once control comes back to
// it, without raising any further signal.
class FtpClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int ConnectTimeoutMs = 30000;
    static constexpr int DefaultIdleTimeoutMs = 60000;

    explicit FtpClient(QObject *parent = nullptr);
    ~FtpClient() override;

    // Taken by the next connectToServer().
    void setHost(const QString &host) { m_host = host; }
    QString host() const { return m_host; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setPassive(bool passive) { m_passive = passive; }
    bool passive() const { return m_passive; }
    void setUsername(const QString &username) { m_username = username; }
    QString username() const { return m_username; }
    void setPassword(const QString &password) { m_password = password; }
    // How long any wait for a reply or for data may pass without a byte
    // before the operation fails as a network failure ("Read timed out.").
    void setIdleTimeoutMs(int ms);

    // Connects, logs in and selects binary transfers. A failure closes the
    // connection again (disconnecting, disconnected) before raising.
    void connectToServer();
    bool connected() const { return m_connected; }

    void changeDir(const QString &name);
    void changeDirUp();

    // LIST: rawLines gets the lines that are entries, directoryListing()
    // the parsed entries at the same positions. A reply with lines but no
    // entry raises ListingFormatError, the session still in step.
    void list(QStringList &rawLines);
    const DirectoryListing &directoryListing() const { return m_listing; }

    // The size the server gives, or -1 for any reply but 213.
    qint64 size(const QString &name);

    // RETR into localPath, created or truncated first, written as received.
    void get(const QString &remoteName, const QString &localPath);

    // QUIT and close; never raises. Nothing happens when not connected.
    void disconnect();

signals:
    void status(platform::ftp::Status status, const QString &text);
    void workBegin(platform::ftp::WorkMode mode, qint64 max);
    void work(platform::ftp::WorkMode mode, qint64 count);
    void workEnd(platform::ftp::WorkMode mode);

private:
    using Sink = std::function<void(const char *data, qint64 size)>;

    // Identifies the session an operation started in.
    struct Watch
    {
        QPointer<FtpClient> client;
        quint64 session;
    };

    void report(Status status, const QString &argument = {});
    void openSession();
    QList<QHostAddress> resolve();
    void connectControl(const QList<QHostAddress> &addresses);
    void login();

    void requireConnected() const;
    FtpReply command(const QString &text);
    FtpReply reply();
    void connectionLost();
    void changeDirectory(const QString &text);

    void transfer(const QString &text, const Sink &sink);
    void openDataChannel(DataChannel &data, const QString &text);
    quint16 passivePort();
    void announceActivePort(DataChannel &data);
    void receive(DataChannel &data, const Sink &sink, const Watch &watch);
    void finish(const Watch &watch);
    void drainClosingReply();

    Watch watch() { return {this, m_session}; }
    static bool alive(const Watch &watch);
    static void ensureAlive(const Watch &watch);

    std::unique_ptr<ControlConnection> m_control;
    DirectoryListing m_listing;
    QString m_host;
    QString m_username;
    QString m_password;
    int m_port = 21;
    int m_idleTimeoutMs = DefaultIdleTimeoutMs;
    bool m_passive = true;
    bool m_connected = false;
    quint64 m_session = 0; // bumped by disconnect(); a running transfer notices
};

} // namespace platform::ftp
