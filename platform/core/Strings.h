#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// Trims as the platform's Trim does: every character up to the blank (control
// characters included) goes from both ends.
QString trimControls(const QString &text);

// A text read as a 32-bit whole number the way the platform's StrToInt reads
// it: blanks before it, an optional sign, then decimal digits, or hexadecimal
// ones after "$", "x" or "0x"; nothing may follow. Hexadecimal takes all 32 bits
// ("$FFFFFFFF" is -1), decimal must fit. Nothing when the text is no number.
std::optional<std::int32_t> toWholeNumber(const QString &text);

} // namespace platform
