#pragma once

namespace platform::vcl {

// Where the machine lacks the Windows faces that windows ask for, free faces
// of the same widths stand in (Liberation, Debian's fonts-liberation), so
// that text takes the room it was laid out in. No free face has Verdana's
// widths: DejaVu Sans, the nearest, keeps the line breaks of the large
// captions. Call once at start-up, before any window is made.
void SubstituteWindowsFonts();

} // namespace platform::vcl
