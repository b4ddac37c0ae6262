// Creates, opens and writes an embedded database in a process of its own, so
// a test can run it as another user. Prints the lock directory it ended with.

#include "Database.h"
#include "Error.h"
#include "Script.h"
#include "TempFirebirdDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        fixtures::TempFirebirdDatabase file({QStringLiteral("CREATE TABLE T (A INTEGER)")});
        platform::ibx::Database database;
        platform::ibx::Transaction transaction;
        database.setDatabaseName(file.path());
        database.setParams(fixtures::TempFirebirdDatabase::loginParams());
        database.setDefaultTransaction(&transaction);
        database.open();
        platform::ibx::Script script;
        script.setDatabase(&database);
        script.setScript({QStringLiteral("INSERT INTO T VALUES (5);"), QStringLiteral("COMMIT;")});
        script.executeScript();
        database.close();
        std::printf("%s %s\n", qPrintable(file.value(QStringLiteral("SELECT A FROM T"))),
                    qgetenv("FIREBIRD_LOCK").constData());
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
