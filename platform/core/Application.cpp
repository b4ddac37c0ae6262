/*
 * Wraps the Qt application object and adds one flag, whether termination was requested.
 * terminate() sets the flag and queues a quit, and run() looks at the flag before it enters the
 * loop. guarded() leads exceptions to the message box through handleException().
 */
#include "platform/core/Application.h"

#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace platform {

namespace {
bool g_terminateRequested = false;
}

void Application::setTitle(const QString &title)
{
    QCoreApplication::setApplicationName(title);
}

QString Application::title()
{
    return QCoreApplication::applicationName();
}

void Application::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::terminate()
{
    // Once set, the flag stays set.
    g_terminateRequested = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool Application::terminateRequested()
{
    return g_terminateRequested;
}

int Application::run()
{
    // quit() has no effect before the loop runs, so it is queued here and taken up once exec() has
    // started.
    if (g_terminateRequested)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}

void Application::handleException(const std::exception &e)
{
    Dialogs::showMessage(messageOf(e));
}

QWidget *Application::activeWindowOrNull()
{
    return QApplication::activeWindow();
}

void guarded(const std::function<void()> &entryPoint)
{
    try {
        entryPoint();
    } catch (const std::exception &e) {
        Application::handleException(e);
    }
}

} // namespace platform
