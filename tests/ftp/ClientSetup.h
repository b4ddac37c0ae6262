#pragma once

#include "FtpClient.h"
#include "FtpServerProcess.h"

// Points the client at the test server with its account.
void configure(platform::ftp::FtpClient &client, const fixtures::FtpServerProcess &server, bool passive = true);
