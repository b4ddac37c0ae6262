/*
 * Prepares an FtpClient for a test: address, account and transfer mode are set before connecting,
 * and the log is cleared last so that the login events are gone.
 */
#include "tests/ftp/ClientSetup.h"

void configure(platform::ftp::FtpClient &client, const fixtures::FtpServerProcess &server, bool passive)
{
    client.setHost(server.host());
    client.setPort(server.port());
    client.setUsername(fixtures::FtpServerProcess::user());
    client.setPassword(fixtures::FtpServerProcess::password());
    client.setPassive(passive);
}

void connectWithCleanLog(platform::ftp::FtpClient &client, EventLog &log, const fixtures::FtpServerProcess &server)
{
    configure(client, server);
    client.connectToServer();
    log.clear();
}
