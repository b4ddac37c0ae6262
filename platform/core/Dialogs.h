#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// What a modal box showed, as the test seam reports it. The text is the one the
// caller passed, line breaks as given (CR alone).
struct ShownDialog
{
    enum class Kind { Plain, Notice };
    Kind kind;
    QString caption;
    QString text;
};

// Every modal box of the program goes through here. A plain message has the
// text, one OK button and no icon; a notice carries the information icon. Both
// are captioned with the application's title.
class Dialogs
{
public:
    using Responder = std::function<void(const ShownDialog &)>;

    static void showMessage(const QString &text);
    static void showNotice(const QString &text);

    // Test seam: while a responder is set it receives every box instead of a
    // modal wait; the box counts as answered with OK when it returns. Gives
    // back the responder set before.
    static Responder setResponder(Responder responder);
    static bool hasResponder();

    // The text as a Qt label shows it: CR alone (and CR LF) become line breaks.
    static QString displayText(const QString &text);

private:
    static void show(ShownDialog::Kind kind, const QString &text);
};

// RAII form of the seam for tests; the responder before it comes back after.
class ScopedDialogResponder
{
public:
    explicit ScopedDialogResponder(Dialogs::Responder responder)
        : m_previous(Dialogs::setResponder(std::move(responder))) {}
    ~ScopedDialogResponder() { Dialogs::setResponder(std::move(m_previous)); }
    ScopedDialogResponder(const ScopedDialogResponder &) = delete;
    ScopedDialogResponder &operator=(const ScopedDialogResponder &) = delete;

private:
    Dialogs::Responder m_previous;
};

} // namespace platform
