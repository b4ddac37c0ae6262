/*
 * Shows modal messages, or hands them to a responder when one is set. Both public calls meet in
 * show(), which either calls the responder and returns or runs a message box. The responder lives
 * in a single slot that setResponder() swaps.
 */
#include "platform/core/Dialogs.h"

#include "platform/core/Application.h"

#include <QMessageBox>
#include <utility>

namespace platform {

namespace {
Dialogs::Responder &responderSlot()
{
    // Constructed at first use, so it is ready even for a caller running during static
    // initialisation.
    static Dialogs::Responder responder;
    return responder;
}
} // namespace

Dialogs::Responder Dialogs::setResponder(Responder responder)
{
    return std::exchange(responderSlot(), std::move(responder));
}

bool Dialogs::hasResponder()
{
    return static_cast<bool>(responderSlot());
}

QString Dialogs::displayText(const QString &text)
{
    QString shown = text;
    // CR LF goes first; replacing the lone CR before it would turn one break into two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void Dialogs::showMessage(const QString &text)
{
    show(ShownDialog::Kind::Plain, text);
}

void Dialogs::showNotice(const QString &text)
{
    show(ShownDialog::Kind::Notice, text);
}

void Dialogs::show(ShownDialog::Kind kind, const QString &text)
{
    const QString caption = Application::title();
    if (auto &responder = responderSlot()) {
        responder(ShownDialog{kind, caption, text});
        return;
    }
    QMessageBox box(kind == ShownDialog::Kind::Notice ? QMessageBox::Information : QMessageBox::NoIcon,
                    caption, displayText(text), QMessageBox::Ok, Application::activeWindowOrNull());
    // Left to itself, Qt guesses the format and could render a message containing tags as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace platform
