#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Base of every exception the platform layer raises. The message is what the
// default handler shows to the user, so it is kept as a QString and never
// re-encoded on the way.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Turns any exception into the text the default handler shows.
inline QString messageOf(const std::exception &e)
{
    if (auto *err = dynamic_cast<const Error *>(&e))
        return err->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace platform
