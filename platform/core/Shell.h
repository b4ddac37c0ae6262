#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform::shell {

// A recorded call, for the test seam.
struct ShellCall
{
    enum class Kind { Open, Start };
    Kind kind;
    QString verb;         // Open: the verb ("open", or empty for the default action)
    QString target;       // Open: the address; Start: the whole command line
    QString program;      // Start: the program found from the command line
    QStringList arguments; // Start: the arguments as split by the Windows rules
};

// Opens an address the way the shell does; returns whether it was handed on.
bool openAddress(QWidget *parent, const QString &verb, const QString &address);

// Starts a Windows-style command line without waiting. The program is, as the
// Windows loader finds it, a quoted name or else the shortest blank-separated
// prefix that names an existing file (".exe" added to a name without an
// extension), relative names taken from the current directory; the rest is
// split by the Windows quoting rules and passed directly, never through a
// shell. Returns whether the process started.
bool startCommandLine(const QString &commandLine);

// Splits a Windows command line's arguments (CommandLineToArgvW rules).
QStringList splitWindowsArguments(const QString &text);

// Test seam: while set, calls are recorded here and nothing is opened or
// started; the call reports success.
void setRecorder(std::function<void(const ShellCall &)> recorder);

} // namespace platform::shell
