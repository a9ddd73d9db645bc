// SPDX-License-Identifier: MIT
#include "qt_dialogs.h"

#include "qt_paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

namespace bl {

namespace {

constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0x70;
constexpr int kIconCritical = 16;
constexpr int kIconQuestion = 32;

// The foreground window. Right after another dialog closes the system may not have
// handed activation back yet; the program's visible main window stands in then.
QWidget* owner() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && w->windowType() == Qt::Window) {
            return w;
        }
    }
    return nullptr;
}

QMessageBox::Icon iconOf(int buttonsAndIcon) {
    switch (buttonsAndIcon & kIconMask) {
    case kIconCritical:
        return QMessageBox::Critical;
    case kIconQuestion:
        return QMessageBox::Question;
    case kIconExclamation:
        return QMessageBox::Warning;
    case kIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A Yes/No question is left only through its Yes or its No button, as on the
// platform whose questions these are: Escape, the window's close button (or
// Alt+F4) and any other way of rejecting the box do nothing, and the window
// system is asked for a title bar without buttons. A window manager that shows a
// minimise button all the same (openbox) hides the question, and the window behind
// it, from the user: the two come back at once.
class QuestionBox : public QMessageBox {
public:
    QuestionBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                QWidget* parent)
        : QMessageBox(icon, title, text, buttons, parent) {
        setWindowFlags((windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinMaxButtonsHint)) |
                       Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        if (parent != nullptr) {
            parent->window()->installEventFilter(this);
        }
    }

    void reject() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            restoreLater();
        }
        return QMessageBox::eventFilter(watched, event);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            restoreLater();
        }
        QMessageBox::changeEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // QMessageBox would take Escape for its No button.
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

    bool event(QEvent* event) override {
        if (event->type() == restoreType()) {
            for (QWidget* w : {parentWidget() != nullptr ? parentWidget()->window() : nullptr,
                               static_cast<QWidget*>(this)}) {
                if (w != nullptr && w->isVisible() && (w->windowState() & Qt::WindowMinimized)) {
                    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                }
            }
            return true;
        }
        return QMessageBox::event(event);
    }

private:
    static QEvent::Type restoreType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    // After the window system's own handling of the state change, which Qt is
    // still in the middle of.
    void restoreLater() { QCoreApplication::postEvent(this, new QEvent(restoreType())); }
};

} // namespace

int QtDialogs::messageBox(const QString& text, int buttonsAndIcon, const QString& title) {
    const bool yesNo = (buttonsAndIcon & kButtonsMask) == kYesNo;
    const QString shownTitle = readablePath(title);
    // A CR-LF pair is one line break, as in the boxes these texts were written for.
    const QString shownText =
        readablePath(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!yesNo) {
        QMessageBox box(iconOf(buttonsAndIcon), shownTitle, shownText, QMessageBox::Ok, owner());
        box.setTextFormat(Qt::PlainText);
        // Escape and the close button mean OK, the only answer there is.
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
        return kAnswerOk;
    }
    QuestionBox box(iconOf(buttonsAndIcon), shownTitle, shownText,
                    QMessageBox::Yes | QMessageBox::No, owner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title) {
    return askForText(prompt, title, QString()).value_or(QString());
}

std::optional<QString> QtDialogs::askForText(const QString& prompt, const QString& title,
                                             const QString& entry) {
    bool ok = false;
    // The prompt's label has the entry as its buddy, so a lone "&" would be taken
    // for a shortcut marker and vanish: double it to show the prompt as written.
    QString label = readablePath(prompt);
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // QInputDialog selects the entry's text as it shows it.
    const QString text =
        QInputDialog::getText(owner(), readablePath(title), label, QLineEdit::Normal, entry, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

FileDialogAnswer QtDialogs::openFileDialog(const FileDialogRequest& request) {
    return runFileDialog(request, false);
}

FileDialogAnswer QtDialogs::saveFileDialog(const FileDialogRequest& request) {
    return runFileDialog(request, true);
}

QString QtDialogs::qtNameFilter(const FileFilter& filter) {
    QStringList patterns = filter.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
        p = p.trimmed();
        if (p == QStringLiteral("*.*")) {
            p = QStringLiteral("*");
        }
    }
    patterns.removeAll(QString());
    if (patterns.isEmpty()) {
        patterns << QStringLiteral("*");
    }
    return filter.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

FileDialogAnswer QtDialogs::runFileDialog(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(owner(), readablePath(request.title), request.initialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The combo box shows the descriptions alone; the brackets added for Qt stay hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Asking before an existing file is replaced is the caller's business.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    QStringList filters;
    for (const FileFilter& f : request.filters) {
        filters << qtNameFilter(f);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int start = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                              ? request.filterIndex - 1
                              : 0;
        dialog.selectNameFilter(filters.at(start));
    }
    // Only a new name gets the default extension: an open dialog picks a file that
    // exists, by its own name (with it, a file such as README could not be opened).
    if (save && !request.defaultExt.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultExt);
    }
    if (!request.initialName.trimmed().isEmpty()) {
        dialog.selectFile(request.initialName);
    }

    FileDialogAnswer answer;
    answer.filterIndex = request.filterIndex;
    if (dialog.exec() != QDialog::Accepted) {
        return answer;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return answer;
    }
    answer.chosen = true;
    answer.path = chosen.front();
    if (!filters.isEmpty()) {
        // With the details hidden Qt may give back the text shown, the description.
        const QString used = dialog.selectedNameFilter();
        for (qsizetype i = 0; i < filters.size(); ++i) {
            if (used == filters.at(i) || used == request.filters.at(i).description) {
                answer.filterIndex = static_cast<int>(i) + 1;
                break;
            }
        }
    }
    return answer;
}

} // namespace bl
