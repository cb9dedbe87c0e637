// A desktop message box waits for the player in a loop of its own (SDL's, or the desktop's) that
// nothing else can end: a stop request (platform/window/StopSignals.h) would wait for the player
// too. So the box is shown by a process of its own, which the program waits for together with
// the stop requests, and ends at one.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class BoxEnd {
    Closed,     // the box was shown and closed by the player
    Failed,     // it could not be shown (no desktop to show it on)
    Stopped,    // a stop request came first: the box is gone, nobody answered it
    NotStarted, // no process could be started for it
};

// Runs `command` (a program's path and its arguments) in a process group of its own and waits for
// it to end. `stopped` is asked before the start (when it says true, nothing is started, with or
// without a command) and at every stop request; when it then says true, the whole group (a box
// program may show its box from a process of its own) is ended at once.
BoxEnd runBoxProcess(const std::vector<std::string>& command, const std::function<bool()>& stopped);

// The command with which this program shows one box: itself, with the box switch first; empty
// (no process started) in a program whose main() does not call showBoxIfAsked.
std::vector<std::string> boxCommand(const std::string& caption, const std::string& text,
                                    bool error);

// For main(), before anything else: when the command line is one of boxCommand's, shows the box
// and returns the process's status (0 when it was shown and closed); otherwise -1.
int showBoxIfAsked(int argc, char** argv);

} // namespace platform
