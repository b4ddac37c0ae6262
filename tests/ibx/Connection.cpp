#include "Connection.h"

Connection::Connection(const QStringList &statements)
    : file(statements)
{
    database.setDatabaseName(file.path());
    database.setParams(vutest::TempFirebirdDatabase::loginParams());
    database.setDefaultTransaction(&transaction);
    database.open();
}
