// SPDX-License-Identifier: MIT
#include "command_line.h"

#include "byteloom_version.h"

namespace bl {

std::optional<QString> commandLineReply(const QString& commandLine,
                                        const std::function<bool(const QString&)>& fileExists) {
    QString name = commandLine;
    // Quotes go wherever they stand, not just at the ends, so a quoted "--help" still matches, and
    // fileExists below gets the same stripped name.
    name.remove(QLatin1Char('"'));
    const bool help = name == QLatin1String("--help");
    const bool version = name == QLatin1String("--version");
    // The order matters: fileExists runs only for the two option names, so any other command line,
    // an empty one included, returns here without a lookup, whether or not such a file exists.
    if ((!help && !version) || fileExists(name)) {
        return std::nullopt;
    }
    if (version) {
        // The macro has to be a string literal, since it is joined to its neighbours at compile
        // time.
        return QStringLiteral("byteloom " BYTELOOM_VERSION "\n");
    }
    return QStringLiteral(
        "Usage: byteloom [FILE]\n"
        "Edits the bytes of FILE in place, a page of 512 bytes at a time.\n"
        "\n"
        "The whole command line names one file: its words are joined with single\n"
        "blanks and double quotes are removed, so a name with blanks needs no quotes.\n"
        "\n"
        "  --help     print this help and exit\n"
        "  --version  print the version and exit\n"
        "\n"
        "A file named --help or --version in the working folder opens instead.\n");
}

std::optional<QString> noDisplayReply(const QString& display, const QString& waylandDisplay,
                                      const QString& qpaPlatform) {
    if (!display.isEmpty() || !waylandDisplay.isEmpty()) {
        return std::nullopt;
    }
    // "xcb", "wayland" and "wayland-egl" need a display; the others (offscreen, vnc, eglfs)
    // do not, and there the toolkit's own messages say what is wrong.
    const QString platform = qpaPlatform.section(QLatin1Char(':'), 0, 0).trimmed();
    // Only the part before the first colon is judged, so "offscreen:a=b" counts as "offscreen" and
    // returns nothing. An empty value goes on to the message, since it picks no platform that can
    // do without a display.
    if (!platform.isEmpty() && platform != QLatin1String("xcb") &&
        !platform.startsWith(QLatin1String("wayland"))) {
        return std::nullopt;
    }
    return QStringLiteral(
        "byteloom: a display is needed: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
}

} // namespace bl
