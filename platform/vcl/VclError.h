#pragma once

#include "platform/core/Error.h"

namespace platform::vcl {

// A text that does not convert to the value asked for (a number, a colour).
class ConvertError : public platform::Error
{
public:
    using platform::Error::Error;
};

// An operation that the control's state does not allow, such as drawing on a
// control that has no parent window.
class InvalidOperation : public platform::Error
{
public:
    using platform::Error::Error;
};

} // namespace platform::vcl
