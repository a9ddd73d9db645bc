// SPDX-License-Identifier: MIT
// Byteloom: a hex editor for one file at a time.
#include "command_line.h"
#include "frm_byteloom.h"
#include "qt_dialogs.h"
#include "qt_files.h"
#include "qt_form_host.h"
#include "qt_idle_trim.h"
#include "qt_paths.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Prints the usage or the version when the command line asks for one; false when it names
// a file to open.
bool answeredOption(const QString& commandLine) {
    bl::QtFiles files;
    const auto reply = bl::commandLineReply(
        commandLine, [&files](const QString& path) { return files.exists(path); });
    if (!reply) {
        return false;
    }
    std::fputs(reply->toLocal8Bit().constData(), stdout);
    return true;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Says so, instead of the toolkit's abort, when there is no display to show the window on.
bool noDisplay() {
    const auto reply =
        bl::noDisplayReply(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                           qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (reply) {
        std::fputs(reply->toLocal8Bit().constData(), stderr);
    }
    return reply.has_value();
}
#endif

} // namespace

int main(int argc, char* argv[]) {
    // The whole command line after the program's name names one file: the
    // arguments are joined again with single blanks. On Unix they are the system's
    // bytes, taken as they are so that a name that is not UTF-8 still opens. --help
    // and --version are answered before the application is made, so they need no display.
#ifdef Q_OS_UNIX
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(bl::decodePath(QByteArray(argv[i])));
    }
    const QString commandLine = args.join(QLatin1Char(' '));
    if (answeredOption(commandLine)) {
        return 0;
    }
#ifndef Q_OS_MACOS
    if (noDisplay()) {
        return 1;
    }
#endif
    QApplication app(argc, argv);
#else
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    const QString commandLine = args.join(QLatin1Char(' '));
    if (answeredOption(commandLine)) {
        return 0;
    }
#endif
    QApplication::setApplicationName(QStringLiteral("Byteloom"));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(BYTELOOM_APP_ID));

    bl::returnFreedMemoryWhenIdle();

    bl::QtFormHost host;
    bl::QtDialogs dialogs;
    bl::QtFiles files;
    bl::FrmByteloom form(
        {host,
         {host.picDisp(), host.txtEdit(), host.txtChr(), host.scroll(), host.mnuPopup(), dialogs},
         files});
    form.Form_Load(commandLine);
    host.show();
    const int status = QApplication::exec();
    // Qt 6.4's Wayland client can hang in its teardown at exit (its event thread waits
    // for a read that never comes): once the window is closed every save is done, so
    // the process ends here on Wayland, without the teardown.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
