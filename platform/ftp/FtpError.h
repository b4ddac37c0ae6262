#pragma once

#include "Error.h"

namespace platform::ftp {

// Raised by the FTP client for every failure: a refused command carries the
// server's reply text, a network failure the socket's error text.
class FtpError : public platform::Error
{
public:
    using platform::Error::Error;
};

} // namespace platform::ftp
