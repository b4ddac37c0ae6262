#pragma once

#include <QString>

namespace platform {

// Trims as the platform's Trim does: every character up to the blank (control
// characters included) goes from both ends.
QString trimControls(const QString &text);

} // namespace platform
