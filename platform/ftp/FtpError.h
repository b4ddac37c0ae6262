#pragma once

#include "Error.h"

#include <QAbstractSocket>

namespace platform::ftp {

// Raised by the FTP client for every failure: a refused command carries the
// server's reply text, a network failure the socket's error text.
class FtpError : public platform::Error
{
public:
    using platform::Error::Error;
};

// The text for a failed wait on a socket; a wait that ran out of time says so.
inline QString socketFailure(const QAbstractSocket &socket)
{
    return socket.error() == QAbstractSocket::SocketTimeoutError ? QStringLiteral("Read timed out.")
                                                                  : socket.errorString();
}

// A listing that holds lines, but none the parser reads as an entry.
class ListingFormatError : public FtpError
{
public:
    using FtpError::FtpError;
};

} // namespace platform::ftp
