#include "UMySQL.h"

#include "Settings.h"

QString MySQLUser()
{
    return platform::Settings::current().mySqlUser();
}

QString MySQLPassword()
{
    return platform::Settings::current().mySqlPassword();
}
