#pragma once

#include "platform/core/Error.h"

#include <cstdint>

namespace platform::ibx {

// An error of the local database layer. For errors of the client library the
// message holds every line of its status vector, in order, joined by "\n";
// errorCode() is the status vector's first error code (0 for our own errors).
class IbError : public Error
{
public:
    explicit IbError(const QString &message, long errorCode = 0)
        : Error(message), m_errorCode(errorCode) {}

    // The error described by a failed call's status vector. A non-empty
    // context (the statement, for instance) is added after the status lines.
    static IbError fromStatus(const std::intptr_t *status, const QString &context = {});

    long errorCode() const noexcept { return m_errorCode; }

private:
    long m_errorCode;
};

} // namespace platform::ibx
