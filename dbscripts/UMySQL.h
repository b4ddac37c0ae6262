#pragma once

#include <QString>

// The remote-database credential pair, as the installation keeps it:
// scrambled. Both the company-group and the remote script database log in
// with it, after Unscramble.
QString MySQLUser();
QString MySQLPassword();
