/*
 * Sets path, login and default transaction on the database component before open() connects it.
 */
#include "Connection.h"

Connection::Connection(const QStringList &statements)
    : file(statements)
{
    database.setDatabaseName(file.path());
    database.setParams(fixtures::TempFirebirdDatabase::loginParams());
    database.setDefaultTransaction(&transaction);
    database.open();
}
