#pragma once

#include <QStringList>

// What the edition's head-office store database holds before its upgrade, as
// far as the upgrade goes: the tables with the columns it names, the
// exceptions it raises, the procedures its bodies call (with small bodies
// whose effect a test can read), and plain versions of the triggers and the
// procedure it redefines. Payables get their ID from a generator, as the
// store program's own trigger does.
QStringList editionStoreSchema();
