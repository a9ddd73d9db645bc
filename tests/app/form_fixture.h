// SPDX-License-Identifier: MIT
#pragma once
// The real form on the real Qt widgets (offscreen platform), with dialogs and the
// popup menu answered by the doubles of tests/support/fakes and files in a
// temporary folder.
#include "fake_controls.h"
#include "frm_byteloom.h"
#include "qt_files.h"
#include "qt_form_host.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace bl::test {

class FormFixture {
public:
    // otherFiles: a Files to use instead of the real one.
    explicit FormFixture(Files* otherFiles = nullptr)
        : form(std::make_unique<FrmByteloom>(FormServices{
              host,
              {host.picDisp(), host.txtEdit(), host.txtChr(), host.scroll(), menu, dialogs},
              otherFiles ? *otherFiles : files})) {
        form->Form_Load(QString());
        host.show();
        // Editors take the keyboard focus only in the active window.
        host.activateWindow();
        if (!QTest::qWaitForWindowActive(&host)) {
            qFatal("the window did not become active");
        }
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            qFatal("cannot write fixture file");
        }
        return f.fileName();
    }

    static QByteArray readFile(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Bytes 0, 1, 2, ... 255, 0, 1, ...
    static QByteArray counting(int size) {
        QByteArray b(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i) {
            b[i] = static_cast<char>(i & 0xFF);
        }
        return b;
    }

    QString load(const QByteArray& bytes, const QString& name = QStringLiteral("data.bin")) {
        const QString p = writeFile(name, bytes);
        form->loadfile(p);
        return p;
    }

    const FormState& st() const { return form->state(); }
    // A page's change list ("5,17,5,"), and every page's in page order.
    QString changes(int page) const { return st().History.pageChanges(page); }
    std::vector<QString> changeLists() const {
        std::vector<QString> lists;
        for (int p = 0; p <= scrollBar()->maximum(); ++p) {
            lists.push_back(changes(p));
        }
        return lists;
    }
    QByteArray memory() const {
        return QByteArray(reinterpret_cast<const char*>(st().FileBytes.data()),
                          static_cast<qsizetype>(st().FileBytes.size()));
    }

    // Points of the drawing area to a position in the surface widget.
    QPoint surfacePoint(double x, double y) const {
        const QRect area = host.surfaceWidget()->contentsRect();
        return area.topLeft() +
               QPoint(static_cast<int>(x * 4.0 / 3.0), static_cast<int>(y * 4.0 / 3.0));
    }

    // Clicks the middle of a byte's hex or character cell on the page shown.
    void clickByte(int offsetOnPage, bool charColumn = false,
                   Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const int row = offsetOnPage / 16;
        const int col = offsetOnPage % 16;
        const double x = charColumn ? 360 + 6 * col : 54 + 18 * col;
        clickAt(x + 1, 9 * row + 3, button, mods);
    }

    void clickAt(double x, double y, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(host.surfaceWidget(), button, mods, surfacePoint(x, y));
    }

    QLineEdit* hexEditor() const { return host.hexEditorWidget(); }
    QLineEdit* charEditor() const { return host.charEditorWidget(); }
    QtScrollBar* scrollBar() const { return host.scrollBarWidget(); }

    // Types into whichever editor has the focus, one real key event per character
    // ("\b" is Backspace); characters outside ASCII go as text with no key code.
    static void type(const QString& keys) {
        for (const QChar ch : keys) {
            QWidget* target = QApplication::focusWidget();
            if (!target) {
                qFatal("no editor has the focus");
            }
            if (ch == QLatin1Char('\b')) {
                QTest::keyClick(target, Qt::Key_Backspace);
            } else if (ch.unicode() < 128) {
                QTest::keyClick(target, ch.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            }
        }
    }

    // Share of the pixels of a run of cells (6 x 9 points each, from x, y) that belong to
    // the highlighted look: yellow, black, or a blend of the two. Plain cells (blue on
    // light grey) have none; highlighted ones nothing else, whatever the glyph. img is the
    // surface's image as RGB32, at its own device pixel ratio.
    static double highlightShare(const QImage& img, int x, int y, int cells) {
        const double scale = img.devicePixelRatio();
        const int x0 = qRound(x * 4.0 / 3.0 * scale), y0 = qRound(y * 4.0 / 3.0 * scale);
        const int w = qRound(cells * 8 * scale), h = qRound(12 * scale);
        int hits = 0;
        for (int j = 0; j < h; ++j) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y0 + j));
            for (int i = 0; i < w; ++i) {
                const QRgb p = line[x0 + i];
                hits += (qBlue(p) < 40 && std::abs(qRed(p) - qGreen(p)) < 40) ? 1 : 0;
            }
        }
        return static_cast<double>(hits) / (w * h);
    }
    double highlightShare(int x, int y, int cells) const {
        return highlightShare(host.surfaceImage().convertToFormat(QImage::Format_RGB32), x, y,
                              cells);
    }

    bool hexCellHighlighted(int offsetOnPage) const {
        return highlightShare(54 + 18 * (offsetOnPage % 16), 9 * (offsetOnPage / 16), 3) > 0.9;
    }
    bool charCellHighlighted(int offsetOnPage) const {
        return highlightShare(360 + 6 * (offsetOnPage % 16), 9 * (offsetOnPage / 16), 1) > 0.9;
    }
    bool hexCellPlain(int offsetOnPage) const {
        return highlightShare(54 + 18 * (offsetOnPage % 16), 9 * (offsetOnPage / 16), 3) < 0.05;
    }
    bool charCellPlain(int offsetOnPage) const {
        return highlightShare(360 + 6 * (offsetOnPage % 16), 9 * (offsetOnPage / 16), 1) < 0.05;
    }

    // Both cells of a byte on the page shown painted black on yellow / as the dump drew them.
    bool looksHighlighted(int offsetOnPage) const {
        return hexCellHighlighted(offsetOnPage) && charCellHighlighted(offsetOnPage);
    }
    bool looksPlain(int offsetOnPage) const {
        return hexCellPlain(offsetOnPage) && charCellPlain(offsetOnPage);
    }

    // How a drop went: whether the window took the drag (so the drop was made), what
    // the source proposed and what the window answered the drop with.
    struct DropOutcome {
        bool taken = false;
        Qt::DropAction proposed = Qt::IgnoreAction;
        Qt::DropAction action = Qt::IgnoreAction;
    };

    // Drags `data` onto a point of the window (its pixels) and drops it there as the
    // windowing system does: the window routes enter and move to the widget under the
    // point, and the drop follows only when the move was accepted. The source proposes
    // Move with Shift held, Copy with Ctrl, Link with both or with Alt.
    DropOutcome dropAt(QPoint at, const QMimeData& data, Qt::DropActions offered,
                       Qt::KeyboardModifiers mods) {
        QWindow* window = host.windowHandle();
        DropOutcome outcome;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(window, &enter);
        const Qt::DropAction entered = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, mods);
        if (entered != Qt::IgnoreAction && (offered & entered)) {
            move.setDropAction(entered);
            move.accept();
        }
        QCoreApplication::sendEvent(window, &move);
        if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
            return outcome;
        }
        QDropEvent drop(at, offered, &data, Qt::LeftButton, mods);
        outcome.taken = true;
        outcome.proposed = drop.proposedAction();
        QCoreApplication::sendEvent(window, &drop);
        outcome.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        return outcome;
    }

    // A key pressed on the keyboard, sent where the window sends it: to the widget with
    // the focus, or to the window itself when none has it (shortcuts are tried first).
    // Characters outside ASCII go as text.
    QWidget* keyTarget() {
        return QApplication::focusWidget() ? QApplication::focusWidget() : &host;
    }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(keyTarget(), key, mods);
    }
    void pressChar(QChar ch, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (ch.unicode() < 128) {
            QTest::keyClick(keyTarget(), ch.toLatin1(), mods);
        } else {
            QTest::sendKeyEvent(QTest::Click, keyTarget(), Qt::Key_unknown, QString(ch), mods);
        }
    }

    QTemporaryDir dir;
    QtFormHost host;
    ScriptedDialogs dialogs;
    QtFiles files;
    fakes::FakePopupMenu menu;
    std::unique_ptr<FrmByteloom> form;
};

} // namespace bl::test
