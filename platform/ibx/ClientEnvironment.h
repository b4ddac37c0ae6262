#pragma once

namespace platform::ibx {

// Readies the process for the embedded engine before the client library is
// first used. The engine keeps its lock files in one directory (FIREBIRD_LOCK,
// by default /tmp/firebird); when that is set by the caller it is left alone,
// and when the default one cannot be used by this user (another user made it)
// a private one under the temporary directory is named instead. Embedded
// databases stay safe across processes either way: the engine locks the
// database file itself.
class ClientEnvironment
{
public:
    static void prepare();
};

} // namespace platform::ibx
