#include "platform/core/Shell.h"

#include "platform/core/Files.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

#ifdef _WIN32
#include <QWidget>
#include <windows.h>
#endif

namespace platform::shell {

namespace {

std::function<void(const ShellCall &)> &recorderSlot()
{
    static std::function<void(const ShellCall &)> recorder;
    return recorder;
}

struct ProgramAndRest
{
    QString program; // resolved path; empty when no file was found
    QString rest;
};

bool hasExtension(const QString &path)
{
    const qsizetype lastSeparator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.indexOf(u'.', lastSeparator + 1) >= 0;
}

// The file a candidate names, ".exe" added to a name without one as the loader does.
QString programFile(const QString &candidate)
{
    if (files::fileExists(candidate))
        return files::resolve(candidate);
    if (!hasExtension(candidate) && files::fileExists(candidate + QLatin1String(".exe")))
        return files::resolve(candidate + QLatin1String(".exe"));
    return {};
}

// The loader's reading of a command line: a quoted program name, or else the
// shortest prefix ending before a blank (or the whole line) that names a file.
ProgramAndRest splitProgram(const QString &commandLine)
{
    const QString line = commandLine.trimmed();
    if (line.startsWith(u'"')) {
        qsizetype close = line.indexOf(u'"', 1);
        if (close < 0)
            close = line.size();
        return {programFile(line.mid(1, close - 1)), line.mid(close + 1)};
    }
    for (qsizetype blank = line.indexOf(u' '); blank >= 0; blank = line.indexOf(u' ', blank + 1)) {
        const QString program = programFile(line.left(blank));
        if (!program.isEmpty())
            return {program, line.mid(blank + 1)};
    }
    return {programFile(line), QString()};
}

#ifndef _WIN32
QUrl addressUrl(const QString &address)
{
    const QUrl url(address);
    // A one-letter scheme is a drive, not a scheme.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(files::resolve(address));
}
#endif

} // namespace

void setRecorder(std::function<void(const ShellCall &)> recorder)
{
    recorderSlot() = std::move(recorder);
}

bool openAddress(QWidget *parent, const QString &verb, const QString &address)
{
    if (const auto &recorder = recorderSlot()) {
        recorder(ShellCall{ShellCall::Kind::Open, verb, address, {}, {}});
        return true;
    }
#ifdef _WIN32
    const HWND window = parent ? reinterpret_cast<HWND>(parent->winId()) : nullptr;
    const auto result = ShellExecuteW(window, verb.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(verb.utf16()),
                                      reinterpret_cast<LPCWSTR>(address.utf16()), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
#else
    Q_UNUSED(parent);
    // The desktop knows one action per address: its default, which is "open".
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return false;
    return QDesktopServices::openUrl(addressUrl(address));
#endif
}

bool startCommandLine(const QString &commandLine)
{
    const ProgramAndRest parts = splitProgram(commandLine);
    const QStringList arguments = parts.program.isEmpty() ? QStringList() : splitWindowsArguments(parts.rest);
    if (const auto &recorder = recorderSlot()) {
        recorder(ShellCall{ShellCall::Kind::Start, {}, commandLine, parts.program, arguments});
        return true;
    }
    if (parts.program.isEmpty())
        return false;
#ifdef _WIN32
    // Windows hands the line itself to the program, which splits it on its own.
    std::wstring line = commandLine.toStdWString();
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
#else
    return QProcess::startDetached(parts.program, arguments, QDir::currentPath());
#endif
}

// Blanks and tabs separate; quotes group; backslashes are literal except
// before a quote, where each pair gives one backslash and an odd one escapes
// the quote; inside quotes "" gives a quote and ends the quoted part.
QStringList splitWindowsArguments(const QString &text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c == u' ' || c == u'\t') && !quoted) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == u'\\') {
            qsizetype run = 1;
            while (i + run < text.size() && text.at(i + run) == u'\\')
                ++run;
            const bool beforeQuote = i + run < text.size() && text.at(i + run) == u'"';
            current += QString(beforeQuote ? run / 2 : run, u'\\');
            i += run - 1;
            if (beforeQuote && run % 2 == 1) {
                current += u'"';
                ++i;
            }
        } else if (c == u'"') {
            if (quoted && i + 1 < text.size() && text.at(i + 1) == u'"') {
                current += u'"';
                ++i;
                quoted = false;
            } else {
                quoted = !quoted;
            }
        } else {
            current += c;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

} // namespace platform::shell
