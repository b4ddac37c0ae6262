#pragma once

#include "FtpClient.h"
#include "EventLog.h"
#include "FtpServerProcess.h"

// Points the client at the test server with its account.
void configure(platform::ftp::FtpClient &client, const fixtures::FtpServerProcess &server, bool passive = true);

// Connects with the test account and clears the log, so that it holds only
// what the test does next.
void connectWithCleanLog(platform::ftp::FtpClient &client, EventLog &log, const fixtures::FtpServerProcess &server);
