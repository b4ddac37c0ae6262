#pragma once

#include "Database.h"
#include "TempFirebirdDatabase.h"
#include "Transaction.h"

// A fresh database file, with a Database component logged in to it and
// connected, and its default transaction (not started).
class Connection
{
public:
    explicit Connection(const QStringList &statements = {});

    fixtures::TempFirebirdDatabase file;
    platform::ibx::Database database;
    platform::ibx::Transaction transaction;
};
