#pragma once
// The real form on the real Qt widgets (offscreen platform), with dialogs and the
// popup menu answered by scripted doubles and files in a temporary folder.
#include "frm_byteloom.h"
#include "qt_files.h"
#include "qt_form_host.h"
#include "scripted_dialogs.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <deque>
#include <memory>

namespace bl::test {

// Answers the popup menu from a queue; -1 (nothing chosen) when it runs dry.
class ScriptedPopupMenu : public PopupMenu {
public:
    void setItems(const QStringList& captions) override { items = captions; }
    int popup() override {
        ++shown;
        if (answers.empty()) {
            return -1;
        }
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList items;
    std::deque<int> answers;
    int shown = 0;
};

class FormFixture {
public:
    // otherFiles: a Files to use instead of the real one.
    explicit FormFixture(Files* otherFiles = nullptr)
        : form(std::make_unique<FrmByteloom>(
              FormServices{host, host.picDisp(), host.txtEdit(), host.txtChr(), host.scroll(), menu,
                           dialogs, otherFiles ? *otherFiles : files})) {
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
    QScrollBar* scrollBar() const { return host.scrollBarWidget(); }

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

    // Fraction of a cell's pixels in a colour (cells of 6 x 9 points from x, y).
    double cellShare(int x, int y, int cells, QColor colour) const {
        const QImage img = host.surfaceImage().convertToFormat(QImage::Format_RGB32);
        const double scale = img.width() / 629.0;
        const int x0 = qRound(x * 4.0 / 3.0 * scale), y0 = qRound(y * 4.0 / 3.0 * scale);
        const int w = qRound(cells * 8 * scale), h = qRound(12 * scale);
        int hits = 0;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                hits += QColor(img.pixel(x0 + i, y0 + j)) == colour ? 1 : 0;
            }
        }
        return static_cast<double>(hits) / (w * h);
    }

    // True when both cells of a byte on the page shown are painted black on yellow.
    bool looksHighlighted(int offsetOnPage) const {
        const int row = offsetOnPage / 16, col = offsetOnPage % 16;
        return cellShare(54 + 18 * col, 9 * row, 3, Qt::yellow) > 0.6 &&
               cellShare(360 + 6 * col, 9 * row, 1, Qt::yellow) > 0.4;
    }
    bool looksPlain(int offsetOnPage) const {
        const int row = offsetOnPage / 16, col = offsetOnPage % 16;
        return cellShare(54 + 18 * col, 9 * row, 3, Qt::yellow) == 0.0 &&
               cellShare(360 + 6 * col, 9 * row, 1, Qt::yellow) == 0.0;
    }

    QTemporaryDir dir;
    QtFormHost host;
    ScriptedDialogs dialogs;
    QtFiles files;
    ScriptedPopupMenu menu;
    std::unique_ptr<FrmByteloom> form;
};

} // namespace bl::test
