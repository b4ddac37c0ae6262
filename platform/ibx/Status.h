#pragma once

#include "platform/ibx/IbError.h"

#include <ibase.h>

namespace platform::ibx {

// A status vector for one client library call: check() raises the call's
// error when it failed. Internal to this library.
class Status
{
public:
    ISC_STATUS *get() { return m_vector; }
    operator ISC_STATUS *() { return m_vector; }

    bool failed() const { return m_vector[0] == 1 && m_vector[1] != 0; }
    void check(const QString &context = {}) const
    {
        if (failed())
            throw IbError::fromStatus(m_vector, context);
    }

private:
    ISC_STATUS_ARRAY m_vector = {};
};

} // namespace platform::ibx
