#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// The application object as the program uses it: its title, processing of
// pending messages, a queued termination and the default exception handler.
class Application
{
public:
    static void setTitle(const QString &title);
    static QString title();

    // Lets Qt handle every pending event, as a long synchronous step must.
    static void processMessages();

    // Posts a quit request: the event loop still handles what is queued before.
    static void terminate();
    static bool terminateRequested();

    // The message loop, until a quit request is taken from the queue. A
    // request made before it started is kept, even when a modal box's own
    // loop took it from the queue meanwhile.
    static int run();

    // The default handler: shows the exception's message in a plain box.
    static void handleException(const std::exception &e);

    static QWidget *activeWindowOrNull();
};

// Runs one entry point that Qt calls (slot, timer tick, show, close, paint)
// so that no exception crosses Qt's event loop: whatever escapes goes to the
// default handler.
void guarded(const std::function<void()> &entryPoint);

} // namespace platform
