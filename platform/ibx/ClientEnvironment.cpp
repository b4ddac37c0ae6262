/*
 * Settles the engine's lock directory once per process and hands the choice over through the
 * FIREBIRD_LOCK environment variable. On other than Unix systems it does nothing.
 */
#include "platform/ibx/ClientEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::ibx {

#ifdef Q_OS_UNIX
static bool usableLockDirectory(const QByteArray &path)
{
    // An existing directory needs read, write and search rights; for a missing one, write and
    // search rights on the parent are enough.
    if (::access(path.constData(), R_OK | W_OK | X_OK) == 0)
        return true;
    // The engine creates a missing one itself when it may.
    const QByteArray parent = QFile::encodeName(QFileInfo(QFile::decodeName(path)).path());
    return !QFileInfo::exists(QFile::decodeName(path))
        && ::access(parent.constData(), W_OK | X_OK) == 0;
}

static void choosePrivateLockDirectory()
{
    // The user id keeps users apart: id 1000 gets "firebird-1000".
    const QByteArray own = QFile::encodeName(
        QDir::tempPath() + QStringLiteral("/firebird-%1").arg(::getuid()));
    ::mkdir(own.constData(), 0700);
    qputenv("FIREBIRD_LOCK", own);
}
#endif

void ClientEnvironment::prepare()
{
#ifdef Q_OS_UNIX
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
            return;
        if (!usableLockDirectory(QByteArrayLiteral("/tmp/firebird")))
            choosePrivateLockDirectory();
    });
#endif
}

} // namespace platform::ibx
