#pragma once

#include "platform/ftp/FtpClient.h"
#include "tests/ftp/EventLog.h"
#include "tests/fixtures/ftp/FtpServerProcess.h"

// Points the client at the test server with its account.
void configure(platform::ftp::FtpClient &client, const fixtures::FtpServerProcess &server, bool passive = true);

// Connects with the test account and clears the log, so that it holds only
// what the test does next.
void connectWithCleanLog(platform::ftp::FtpClient &client, EventLog &log, const fixtures::FtpServerProcess &server);
