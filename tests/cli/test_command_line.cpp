// SPDX-License-Identifier: MIT
// The command line's --help and --version against file names: which command lines get a
// reply, and what it says.
#include "command_line.h"

#include <QSet>
#include <QTest>

using namespace bl;

namespace {

// Compared in full, the newline at the end included, so a change to the help text has to be made
// here as well.
const QString kUsage =
    QStringLiteral("Usage: byteloom [FILE]\n"
                   "Edits the bytes of FILE in place, a page of 512 bytes at a time.\n"
                   "\n"
                   "The whole command line names one file: its words are joined with single\n"
                   "blanks and double quotes are removed, so a name with blanks needs no quotes.\n"
                   "\n"
                   "  --help     print this help and exit\n"
                   "  --version  print the version and exit\n"
                   "\n"
                   "A file named --help or --version in the working folder opens instead.\n");

// The macro has to expand to a string literal, because it is joined with its neighbours when the
// file is compiled.
const QString kVersion = QStringLiteral("byteloom " BYTELOOM_EXPECTED_VERSION "\n");

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void reply_data();
    void reply();
    void noDisplay_data();
    void noDisplay();
};

// A reply is due only if the command line, once its double quotes are gone, is exactly --help or
// --version and no file has that name. So --ver"sion becomes --version and gets the version, while
// "--help " keeps its blank, matches nothing and is left to be opened as a file. Case counts, and
// short or partial forms are not options.
void TestCommandLine::reply_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("files"); // the names that exist as files
    QTest::addColumn<QString>("expected");  // "usage", "version" or "" (open the file)

    QTest::newRow("--help") << "--help" << QStringList{} << "usage";
    QTest::newRow("--version") << "--version" << QStringList{} << "version";
    QTest::newRow("a file named --help") << "--help" << QStringList{"--help"} << "";
    QTest::newRow("a file named --version") << "--version" << QStringList{"--version"} << "";
    QTest::newRow("another option's file") << "--help" << QStringList{"--version"} << "usage";
    QTest::newRow("quoted --help") << "\"--help\"" << QStringList{} << "usage";
    QTest::newRow("quoted, the file exists") << "\"--help\"" << QStringList{"--help"} << "";
    QTest::newRow("a quote inside") << "--ver\"sion" << QStringList{} << "version";
    QTest::newRow("--help and a word") << "--help x" << QStringList{} << "";
    QTest::newRow("--help and a file") << "--help x" << QStringList{"x"} << "";
    QTest::newRow("both options") << "--help --version" << QStringList{} << "";
    QTest::newRow("an empty word after") << "--help " << QStringList{} << "";
    QTest::newRow("an empty word before") << " --version" << QStringList{} << "";
    QTest::newRow("upper case") << "--HELP" << QStringList{} << "";
    QTest::newRow("short -h") << "-h" << QStringList{} << "";
    QTest::newRow("short -v") << "-v" << QStringList{} << "";
    QTest::newRow("one dash") << "-help" << QStringList{} << "";
    QTest::newRow("with a value") << "--version=1" << QStringList{} << "";
    QTest::newRow("cut short") << "--vers" << QStringList{} << "";
    QTest::newRow("nothing") << "" << QStringList{} << "";
    QTest::newRow("a file") << "data.bin" << QStringList{"data.bin"} << "";
}

void TestCommandLine::reply() {
    QFETCH(QString, commandLine);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    const QSet<QString> existing(files.begin(), files.end());
    QStringList asked;
    // Stands in for the disk: it answers from the row's list and notes each name asked for, so the
    // lookups themselves can be checked below.
    const auto got = commandLineReply(commandLine, [&](const QString& path) {
        asked.append(path);
        return existing.contains(path);
    });
    if (expected.isEmpty()) {
        // value_or() keeps the failure text valid when there is no reply, the case that should
        // pass.
        QVERIFY2(!got.has_value(), qPrintable(got.value_or(QString())));
    } else {
        QVERIFY(got.has_value());
        QCOMPARE(*got, expected == QLatin1String("usage") ? kUsage : kVersion);
    }
    // Only an option's name is looked up, as the file the form would open (quotes removed).
    for (const QString& path : asked) {
        // For "--help x" neither x nor the whole line may be looked up. A row where nothing was
        // asked passes, as the loop then has no turns. For the quoted rows this also proves that
        // the quotes were gone before the lookup.
        QVERIFY2(path == QLatin1String("--help") || path == QLatin1String("--version"),
                 qPrintable(path));
    }
}

// Start-up is refused when both display values are empty and the platform is unset, xcb or one of
// the wayland ones. Options after the colon do not change that: xcb:foo=1 is treated as xcb and
// refused, while vnc:size=800x600 needs no display and passes. One display value, of either kind,
// is enough when no platform is chosen.
void TestCommandLine::noDisplay_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM
    QTest::addColumn<bool>("refused");

    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("X11") << ":0"
                         << ""
                         << "" << false;
    QTest::newRow("Wayland") << ""
                             << "wayland-0"
                             << "" << false;
    QTest::newRow("both") << ":1"
                          << "wayland-1"
                          << "" << false;
    QTest::newRow("xcb chosen, no display") << ""
                                            << ""
                                            << "xcb" << true;
    QTest::newRow("wayland chosen, no display") << ""
                                                << ""
                                                << "wayland" << true;
    QTest::newRow("wayland-egl chosen, no display") << ""
                                                    << ""
                                                    << "wayland-egl" << true;
    QTest::newRow("xcb with options") << ""
                                      << ""
                                      << "xcb:foo=1" << true;
    QTest::newRow("offscreen needs none") << ""
                                          << ""
                                          << "offscreen" << false;
    QTest::newRow("vnc needs none") << ""
                                    << ""
                                    << "vnc:size=800x600" << false;
}

void TestCommandLine::noDisplay() {
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, platform);
    QFETCH(bool, refused);
    // The three values go in as arguments, so the rows need not change the environment of the test
    // process.
    const auto got = noDisplayReply(display, wayland, platform);
    QCOMPARE(got.has_value(), refused);
    // Reading *got is valid here: a failed comparison above leaves the function, so a refused row
    // that gets this far has a reply.
    if (refused) {
        QCOMPARE(
            *got,
            QStringLiteral(
                "byteloom: a display is needed: neither DISPLAY nor WAYLAND_DISPLAY is set\n"));
    }
}

// No application object is created, so these tests run on a machine without a display.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
