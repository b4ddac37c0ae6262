#pragma once

#include <QObject>

namespace platform::ftp {
Q_NAMESPACE

// The ordinals are part of the contract: handlers compare them by number.
enum class Status {
    Resolving = 0,
    Connecting = 1,
    Connected = 2,
    Disconnecting = 3,
    Disconnected = 4,
    StatusText = 5,
    Transfer = 6,
    Ready = 7,
    Aborted = 8,
};
Q_ENUM_NS(Status)

enum class WorkMode {
    Read = 0,
    Write = 1,
};
Q_ENUM_NS(WorkMode)

} // namespace platform::ftp
