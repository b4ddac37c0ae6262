#pragma once

#include <QStringList>

// The two batches of the edition's schema upgrade, as lines of script text.
// The first redefines the triggers and procedures, fixes the seller codes and
// adds the marker column; the second fills the new table and finishes the
// definitions. Both leave the terminator at ";".
class EditionBatches
{
public:
    static QStringList first();
    static QStringList second();
};
