#pragma once

#include "DirectoryListing.h"

#include <QDateTime>
#include <QString>

// How the update run reads the entries of a server directory's listing.

// The last blank-separated word of a listing line, blanks and control
// characters trimmed; a tab is no separator.
QString LastWord(const QString &text);

// A name that stays inside the working directory and fits in a command: no
// "/", "\", drive, ".", "..", line break or NUL. A server is not trusted to
// send only such names.
bool isPlainFileName(const QString &name);

// The date of the entry at the position, 3 hours earlier on the clock when
// the listing begins with "." or ".." (the first entry is not at position 0).
QDateTime serverDate(const platform::ftp::DirectoryListing &listing, qsizetype position, qsizetype firstEntry);

// Whether the local copy of the entry at the position differs from the
// server's to the minute. A missing local file counts as dated today at
// 00:00; "Arquivos_dlls" never needs an update.
bool entryNeedsUpdate(const platform::ftp::DirectoryListing &listing, const QString &name, qsizetype position,
                      qsizetype firstEntry);
