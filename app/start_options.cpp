/*
 * Reads what the window program is asked to do from argv before Qt starts. ReadStartOptions
 * recognises only -h/--help and -v/--version and leaves every other option for Qt. HelpText and
 * VersionText give the texts to print for those answers. MissingDisplay looks through the
 * environment and argv for a display or a chosen platform. None of these functions keeps state, so
 * they may be called in any order.
 */
#include "app/start_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdlib>
#include <string_view>

#ifndef VANTREL_VERSION
#error "VANTREL_VERSION must come from the build's project version"
#endif

namespace vantrel::app {
namespace {

// Index 0, the program name, is kept because QCommandLineParser::parse skips the first entry.
QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// A variable set to nothing counts as unset: for DISPLAY= the pointer is non-null but its first
// byte is 0, so the result is false.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

}  // namespace

StartRequest ReadStartOptions(int argc, char** argv) {
  QCommandLineParser parser;
  // "-platform xcb" is one option of Qt's, not seven of ours.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
  parser.addOption(help);
  parser.addOption(version);
  // Unknown options are Qt's; the answer is read from what was recognised all the same.
  parser.parse(Arguments(argc, argv));
  // Help is checked first, so "-v -h" shows help.
  if (parser.isSet(help)) return StartRequest::ShowHelp;
  if (parser.isSet(version)) return StartRequest::ShowVersion;
  return StartRequest::OpenWindow;
}

std::string HelpText() {
  return "Usage: vantrel [options]\n"
         "Opens the Vantrel window: type a text, make its QR code (生成二维码) and save it as\n"
         "a PNG file (保存到文件).\n"
         "\n"
         "Options:\n"
         "  -h, --help     show this help and exit\n"
         "  -v, --version  show the version and exit\n"
         "  Qt's own options, such as -platform NAME, are passed on to Qt.\n"
         "\n"
         "The window needs a display: DISPLAY (X11) or WAYLAND_DISPLAY, or a Qt platform\n"
         "chosen with QT_QPA_PLATFORM. vantrel-cli makes the same pictures without one.\n"
         "\n"
         "Exit status: 0 when the window was closed or help was shown; 1 when no window\n"
         "could be shown.\n";
}

std::string VersionText() { return "vantrel " VANTREL_VERSION "\n"; }

std::optional<std::string> MissingDisplay(int argc, char** argv) {
  if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return std::nullopt;
  // Starts at 1 to pass over the program name. Only an argument spelled exactly "-platform" or
  // "--platform" counts.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-platform" || argument == "--platform") return std::nullopt;
  }
  return "no display to show the window on: DISPLAY and WAYLAND_DISPLAY are not set (and no "
         "QT_QPA_PLATFORM is chosen). vantrel-cli makes the pictures without a window.";
}

}  // namespace vantrel::app
