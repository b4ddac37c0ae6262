#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// Texts the platform holds as 8-bit characters (FTP names and replies, a
// store's settings file, binary registry values, REGEDIT4 files) are in the
// customers' ANSI code page, Windows-1252. Every byte has its character and
// comes back from it, so a name read from a server goes back as its bytes.
QString fromAnsi(QByteArrayView bytes);
QByteArray toAnsi(QStringView text);

} // namespace platform
