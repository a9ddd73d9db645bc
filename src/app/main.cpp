// Byteloom: a hex editor for one file at a time.
#include "frm_byteloom.h"
#include "qt_dialogs.h"
#include "qt_files.h"
#include "qt_form_host.h"
#include "qt_paths.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Byteloom"));

    // The whole command line after the program's name names one file: the
    // arguments are joined again with single blanks. On Unix they are the system's
    // bytes, taken as they are so that a name that is not UTF-8 still opens.
#ifdef Q_OS_UNIX
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(bl::decodePath(QByteArray(argv[i])));
    }
#else
    QStringList args = QApplication::arguments();
    args.removeFirst();
#endif
    const QString commandLine = args.join(QLatin1Char(' '));

    bl::QtFormHost host;
    bl::QtDialogs dialogs;
    bl::QtFiles files;
    bl::FrmByteloom form(
        {host,
         {host.picDisp(), host.txtEdit(), host.txtChr(), host.scroll(), host.mnuPopup(), dialogs},
         files});
    form.Form_Load(commandLine);
    host.show();
    return QApplication::exec();
}
