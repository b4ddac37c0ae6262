#pragma once

namespace platform::ibx {
class Script;
}

// Blanks every line of the component's script that holds COMMIT WORK (ASCII
// letters in any case), whatever else the line holds, then executes the
// script. Errors of the execution reach the caller.
void RunScript(platform::ibx::Script &script);
