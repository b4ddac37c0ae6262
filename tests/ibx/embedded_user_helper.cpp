// Creates, opens and writes an embedded database in a process of its own, so
// a test can run it as another user. Prints the lock directory it ended with.

#include "tests/fixtures/firebird/Connection.h"
#include "platform/core/Error.h"
#include "platform/ibx/Script.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        fixtures::Connection local({QStringLiteral("CREATE TABLE T (A INTEGER)")});
        platform::ibx::Script script;
        script.setDatabase(&local.database);
        script.setScript({QStringLiteral("INSERT INTO T VALUES (5);"), QStringLiteral("COMMIT;")});
        script.executeScript();
        local.database.close();
        std::printf("%s %s\n", qPrintable(local.file.value(QStringLiteral("SELECT A FROM T"))),
                    qgetenv("FIREBIRD_LOCK").constData());
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
