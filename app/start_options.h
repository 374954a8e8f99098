#pragma once
// What the window program is asked to do before any window system is touched: --help and
// --version work without a display, and a missing display is said plainly.
#include <optional>
#include <string>

namespace vantrel::app {

enum class StartRequest { OpenWindow, ShowHelp, ShowVersion };

// Options Qt reads itself (-platform, -display, -style ...) are left to it.
StartRequest ReadStartOptions(int argc, char** argv);

std::string HelpText();
std::string VersionText();

// Why no window can be shown, when that is plain before Qt starts: no display is named and no
// platform chosen. Nothing when Qt should try.
std::optional<std::string> MissingDisplay(int argc, char** argv);

}  // namespace vantrel::app
