/*
 * Asks the current settings at each call and keeps no copy.
 */
#include "dbscripts/UMySQL.h"

#include "platform/core/Settings.h"

QString MySQLUser()
{
    return platform::Settings::current().mySqlUser();
}

QString MySQLPassword()
{
    return platform::Settings::current().mySqlPassword();
}
