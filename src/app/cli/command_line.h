// SPDX-License-Identifier: MIT
#pragma once
// The command line's two options, --help and --version, besides the file it names.
#include <QString>

#include <functional>
#include <optional>

namespace bl {

// What to print for a command line that asks for the usage or the version, or nothing when
// it names a file to open. commandLine is the arguments after the program's name joined with
// single blanks; double quotes do not count, as when the file is opened. A file of that
// name wins (fileExists is the form's test for an existing file), so a file called --help in
// the working folder still opens; anything else, "--help" with more words included, is a
// file name.
std::optional<QString> commandLineReply(const QString& commandLine,
                                        const std::function<bool(const QString&)>& fileExists);

// The line to print (and then exit with status 1) when the window has nowhere to go: on X11
// and Wayland systems, neither DISPLAY nor WAYLAND_DISPLAY is set, and no platform that needs
// none (QT_QPA_PLATFORM=offscreen, say) is chosen. The three are those variables' values.
std::optional<QString> noDisplayReply(const QString& display, const QString& waylandDisplay,
                                      const QString& qpaPlatform);

} // namespace bl
