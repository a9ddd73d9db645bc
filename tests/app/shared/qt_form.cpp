// SPDX-License-Identifier: MIT
#include "qt_form.h"

#include "keys.h"
#include "qt_surface.h"
#include "text_box.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QInputMethodEvent>
#include <cmath>

namespace bl::test {

namespace {

// The keys the tables press, as Qt names them; written out here rather than taken
// from the program's own key table, which is what they test.
Qt::Key qtKey(int keyCode) {
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')) {
        return static_cast<Qt::Key>(keyCode); // Qt's numbers for these are their codes
    }
    switch (keyCode) {
    case kKeyBackspace:
        return Qt::Key_Backspace;
    case kKeyReturn:
        return Qt::Key_Return;
    case kKeyEnter:
        return Qt::Key_Enter;
    case kKeyPageUp:
        return Qt::Key_PageUp;
    case kKeyPageDown:
        return Qt::Key_PageDown;
    case kKeyEnd:
        return Qt::Key_End;
    case kKeyHome:
        return Qt::Key_Home;
    case kKeyLeft:
        return Qt::Key_Left;
    case kKeyUp:
        return Qt::Key_Up;
    case kKeyRight:
        return Qt::Key_Right;
    case kKeyDown:
        return Qt::Key_Down;
    case kKeyF1:
        return Qt::Key_F1;
    case kKeyF2:
        return Qt::Key_F2;
    case kKeyF3:
        return Qt::Key_F3;
    default:
        // qFatal ends the run, so no value has to be returned for an unknown code.
        qFatal("a key the Qt world does not know: %d", keyCode);
    }
}

// Each bit is tested on its own, so combinations such as Shift with Ctrl carry over.
Qt::KeyboardModifiers qtModifiers(int shift) {
    Qt::KeyboardModifiers mods;
    mods.setFlag(Qt::ShiftModifier, (shift & kShiftMask) != 0);
    mods.setFlag(Qt::ControlModifier, (shift & kCtrlMask) != 0);
    mods.setFlag(Qt::AltModifier, (shift & kAltMask) != 0);
    return mods;
}

Qt::MouseButton qtButton(int button) {
    // Any value other than right or middle counts as the left button.
    return button == kRightButton    ? Qt::RightButton
           : button == kMiddleButton ? Qt::MiddleButton
                                     : Qt::LeftButton;
}

// The accessibility object of a widget. A missing one ends the run here, so the callers use the
// result without a null check.
QAccessibleInterface* reader(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface) {
        qFatal("no accessible interface");
    }
    return iface;
}

// Describes an editor in one string for comparison: the text comes from the Qt widget, the place
// and size from the TextBox interface, which gives them in points.
QString editorOf(const QLineEdit* widget, const TextBox& box) {
    if (!widget->isVisible()) {
        return QStringLiteral("hidden");
    }
    return QStringLiteral("[%1] at %2,%3 %4x%5")
        .arg(widget->text())
        .arg(box.left())
        .arg(box.top())
        .arg(box.width())
        .arg(box.height());
}

} // namespace

QtForm::QtForm(const std::optional<FileBytes>& bytes) {
    if (bytes) {
        f.load(QByteArray(reinterpret_cast<const char*>(bytes->data()),
                          static_cast<qsizetype>(bytes->size())));
    }
}

QWidget* QtForm::keyTarget() {
    return f.keyTarget();
}

void QtForm::press(double x, double y, int button, int shift) {
    // A press where the points fall, not rounded to whole pixels: the surface reads
    // the event's position as it comes, as on a screen scaled by a fraction.
    QWidget* surface = f.host.surfaceWidget();
    // Points become pixels at 4/3, counted from the corner of the contents area; x = 100 gives
    // 133.33, and the fraction is kept.
    const QPointF at = QPointF(surface->contentsRect().topLeft()) + QPointF(x, y) * 4.0 / 3.0;
    const Qt::MouseButton b = qtButton(button);
    const Qt::KeyboardModifiers mods = qtModifiers(shift);
    QMouseEvent down(QEvent::MouseButtonPress, at, surface->mapToGlobal(at), b, b, mods);
    QApplication::sendEvent(surface, &down);
    // A release reports the button that went up but none still held, hence NoButton where the
    // press has b. Both events are sent, not posted, so their handlers have run when press
    // returns.
    QMouseEvent up(QEvent::MouseButtonRelease, at, surface->mapToGlobal(at), b, Qt::NoButton, mods);
    QApplication::sendEvent(surface, &up);
}

void QtForm::type(const QString& keys) {
    for (const QChar ch : keys) {
        // The target is looked up again for each character, because a key may move the focus to
        // another widget.
        QWidget* target = keyTarget();
        if (ch == QLatin1Char('\b')) {
            QTest::keyClick(target, Qt::Key_Backspace);
        } else if (ch.unicode() < 128) {
            QTest::keyClick(target, ch.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

// Sends one press and release with the key code and its text given separately; a character of 0
// sends the key with no text.
void QtForm::key(int keyCode, int shift, int character) {
    QString text;
    if (character != 0) {
        text = QString(QChar(character));
    }
    Qt::KeyboardModifiers mods = qtModifiers(shift);
    // Qt marks keys of the numeric pad with this modifier, which sets Enter apart from Return
    // beyond the key code.
    if (keyCode == kKeyEnter) {
        mods |= Qt::KeypadModifier;
    }
    QTest::sendKeyEvent(QTest::Click, keyTarget(), qtKey(keyCode), text, mods);
}

// With extend, Shift is held, so the caret key stretches the selection instead of dropping it.
void QtForm::caret(tables::Caret where, bool extend) {
    using tables::Caret;
    const Qt::Key k = where == Caret::Left    ? Qt::Key_Left
                      : where == Caret::Right ? Qt::Key_Right
                      : where == Caret::Home  ? Qt::Key_Home
                                              : Qt::Key_End;
    QTest::keyClick(keyTarget(), k, extend ? Qt::ShiftModifier : Qt::NoModifier);
}

// Goes through the real clipboard, whose former content is lost, and the Shift+Insert key, so the
// focused widget handles it as a keyboard paste.
void QtForm::paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(keyTarget(), Qt::Key_Insert, Qt::ShiftModifier);
}

// One event carries both parts: preedit is text still being composed, commit is text to be entered
// for good. Either may be empty.
void QtForm::inputMethod(const QString& preedit, const QString& commit) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QCoreApplication::sendEvent(keyTarget(), &event);
}

void QtForm::saveChanges() {
    // The answer must be in place before the press, since the right click is handled before press
    // returns.
    f.menu.answers = {0};
    press(100, 100, kRightButton);
}

QString QtForm::row(int r) const {
    for (const SurfaceText::Line& line : f.host.surface()->readerLines()) {
        // A line belongs to the row its y is nearest to, at 9 points a row: y = 27 is row 3.
        if (std::lround(line.y / 9) == r) {
            // Leading blanks make up for the line's first column, so an index into the result is a
            // column: a character at x = 54 in the 9-point font is at index 9.
            return QString(line.column, QLatin1Char(' ')) + line.text;
        }
    }
    return QString();
}

QString QtForm::highlighted() const {
    // Converted once and shared by all the measurements below, which can be two for each of 512
    // bytes.
    const QImage img = f.host.surfaceImage().convertToFormat(QImage::Format_RGB32);
    const auto share = [&](int x, int y, int cells) {
        return FormFixture::highlightShare(img, x, y, cells);
    };
    QStringList out;
    const std::int64_t top = std::int64_t{512} * page();
    const auto size = static_cast<std::int64_t>(bytes().size());
    // Stops at the end of the data, so the unused cells of a short last page are not measured.
    for (int d = 0; d < 512 && top + d < size; ++d) {
        // Byte 17 of a page has c = 1 and y = 9, so its hex cells start at x = 72 and its
        // character cell at x = 366.
        const int c = d % 16, y = 9 * (d / 16);
        const double hex = share(54 + 18 * c, y, 3);
        const double chr = share(360 + 6 * c, y, 1);
        if (hex > 0.9 && chr > 0.9) {
            // Offsets are counted from the start of the file, not of the page: byte 17 of page 3
            // is listed as 1553.
            out << QString::number(top + d);
        } else if (hex >= 0.05 || chr >= 0.05) {
            // A question mark flags a byte that is neither fully highlighted nor plain, such as
            // one with only its hex cells painted. Bytes with both shares under 0.05 are left out.
            out << QString::number(top + d) + QLatin1Char('?');
        }
    }
    return out.join(QLatin1Char(','));
}

QString QtForm::hexEditor() const {
    // The cast is there to reach the box from a const method; editorOf only reads from it.
    return editorOf(f.hexEditor(), const_cast<QtFormHost&>(f.host).txtEdit());
}

QString QtForm::charEditor() const {
    return editorOf(f.charEditor(), const_cast<QtFormHost&>(f.host).txtChr());
}

// The hex editor is asked first. With both editors hidden the result is 0, the same as for a caret
// at the start.
int QtForm::caretAt() const {
    return f.hexEditor()->isVisible()    ? f.hexEditor()->cursorPosition()
           : f.charEditor()->isVisible() ? f.charEditor()->cursorPosition()
                                         : 0;
}

QString QtForm::focused() const {
    // Any other widget, or no focus at all, is reported as the window.
    const QWidget* focus = QApplication::focusWidget();
    return focus == f.hexEditor()    ? QStringLiteral("hex")
           : focus == f.charEditor() ? QStringLiteral("char")
           : focus == f.scrollBar()  ? QStringLiteral("bar")
                                     : QStringLiteral("window");
}

// Asked through the accessibility interface, so the result is what a screen reader would be given.
QString QtForm::hexName() const {
    return reader(f.hexEditor())->text(QAccessible::Name);
}

QString QtForm::charName() const {
    return reader(f.charEditor())->text(QAccessible::Name);
}

QString QtForm::barValue() const {
    return reader(f.scrollBar())->text(QAccessible::Value);
}

QStringList QtForm::readerLines() const {
    QAccessibleTextInterface* text = reader(f.host.surfaceWidget())->textInterface();
    // Empty text still yields a list of one empty string, not an empty list.
    return text->text(0, text->characterCount()).split(QLatin1Char('\n'));
}

FileBytes QtForm::onDisk() const {
    // A file that cannot be opened reads as empty, just like one of zero length.
    const QByteArray disk = FormFixture::readFile(f.st().LoadedFile);
    return FileBytes(disk.begin(), disk.end());
}

QByteArray QtForm::surfaceLook() const {
    const QImage img = f.host.surfaceImage().convertToFormat(QImage::Format_RGB32);
    // The pixels are followed by a mark for the start-up picture, so two looks differ when only
    // one still has the picture, even if their pixels match.
    return QByteArray(reinterpret_cast<const char*>(img.constBits()),
                      static_cast<qsizetype>(img.sizeInBytes())) +
           (f.host.surface()->canvas().hasPicture() ? "picture" : "");
}

std::unique_ptr<tables::FormUser> openQtForm(const std::optional<FileBytes>& bytes) {
    return std::make_unique<QtForm>(bytes);
}

} // namespace bl::test
