// SPDX-License-Identifier: MIT
#include "qt_form_host.h"

#include "qt_drops.h"
#include "qt_form_layout.h"
#include "qt_keys.h"
#include "qt_paths.h"
#include "qt_popup_menu.h"
#include "qt_scroll_bar.h"
#include "qt_surface.h"
#include "qt_text_box.h"
#include "qt_units.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QShortcut>

namespace bl {

namespace {

// A rectangle given in points, in logical pixels.
QRect ptRect(double left, double top, double width, double height) {
    return QRect(units::ptToPx(left), units::ptToPx(top), units::spanPx(left, width),
                 units::spanPx(top, height));
}

// An editor laid over the first byte's cell of its column, as it is shown there.
void layOverFirstByte(QtTextBox& editor, Column column) {
    const GridPos cell{column == Column::Hex ? layout::kHexLeft : layout::kCharLeft, 0};
    const EditorRect r = editorRect(cell, column);
    editor.move(r.left, r.top, r.width, r.height);
}

} // namespace

QtFormHost::QtFormHost(QWidget* parent)
    : QWidget(parent), surface_(new QtSurface(this)), hexEditor_(new QtTextBox(2, this)),
      charEditor_(new QtTextBox(1, this)), scroll_(new QtScrollBar(this)),
      menu_(new QtPopupMenu(this)) {
    QtFormHost::setCaption(QStringLiteral("Byteloom")); // no override is built yet
    // Drops the controls do not take (the editors refuse them) come to the window.
    setAcceptDrops(true);
    setWindowIcon(QIcon(QStringLiteral(":/byteloom.png")));
    const QRect client = ptRect(0, 0, form_layout::kClientWidth, form_layout::kClientHeight);
    // A normal window: it may be resized, but the controls keep their places. Never
    // below the designed client area, which would cut off the character column and
    // the scroll bar (tiling window managers size windows by this minimum).
    resize(client.size());
    setMinimumSize(client.size());
    // The inactive window border colour of the system, a light grey.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Inactive, QPalette::Window));
    setPalette(pal);
    setAutoFillBackground(true);

    surface_->setGeometry(ptRect(0, 0, form_layout::kSurfaceWidth, form_layout::kSurfaceHeight));
    // Over the right edge of the surface, clear of the dump.
    scroll_->setGeometry(ptRect(form_layout::kScrollBarLeft, 0, form_layout::kScrollBarWidth,
                                form_layout::kSurfaceHeight));
    scroll_->hide();
    menu_->setTitle(QStringLiteral("mnuPopup"));

    // The editors lie above the surface and take its drawing area's coordinates.
    const QPoint origin = surface_->geometry().topLeft() + surface_->contentsRect().topLeft();
    for (QtTextBox* editor : {hexEditor_, charEditor_}) {
        editor->setOrigin(origin);
        editor->raise();
        // An editor that hides hands the keyboard focus to the scroll bar.
        editor->setFocusHeir(scroll_);
    }
    menu_->setOrigin(this, origin);
    // Hidden until the form lays them over a byte.
    layOverFirstByte(*hexEditor_, Column::Hex);
    layOverFirstByte(*charEditor_, Column::Char);

    if (const QScreen* s = screen()) {
        QRect frame = geometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

QtFormHost::~QtFormHost() = default;

QString QtFormHost::caption() const {
    return caption_;
}

void QtFormHost::setCaption(const QString& caption) {
    caption_ = caption;
    // A path's bytes that are not UTF-8 show as replacement characters.
    setWindowTitle(readablePath(caption));
}

QString QtFormHost::programFolder() const {
    return QCoreApplication::applicationDirPath();
}

QString QtFormHost::homeFolder() const {
    return QDir::homePath();
}

void QtFormHost::setCommandKeys(const std::vector<KeyChord>& keys) {
    for (QShortcut* shortcut : commandKeys_) {
        delete shortcut;
    }
    commandKeys_.clear();
    QList<QKeySequence> sequences;
    for (const KeyChord key : keys) {
        sequences << keySequenceOf(key);
        auto* shortcut = new QShortcut(keySequenceOf(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // A key held down runs its command once.
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            if (keyCommand) {
                keyCommand(key);
            }
        });
        commandKeys_.push_back(shortcut);
    }
    hexEditor_->setWindowKeys(sequences);
    charEditor_->setWindowKeys(sequences);
}

Surface& QtFormHost::picDisp() {
    return *surface_;
}
TextBox& QtFormHost::txtEdit() {
    return *hexEditor_;
}
TextBox& QtFormHost::txtChr() {
    return *charEditor_;
}
ScrollBar& QtFormHost::scroll() {
    return *scroll_;
}
PopupMenu& QtFormHost::mnuPopup() {
    return *menu_;
}

QFrame* QtFormHost::surfaceWidget() const {
    return surface_;
}
QLineEdit* QtFormHost::hexEditorWidget() const {
    return hexEditor_;
}
QLineEdit* QtFormHost::charEditorWidget() const {
    return charEditor_;
}
QtScrollBar* QtFormHost::scrollBarWidget() const {
    return scroll_;
}

QImage QtFormHost::surfaceImage() const {
    return surface_->image();
}

void QtFormHost::dragEnterEvent(QDragEnterEvent* event) {
    drops::answerDrag(event);
}

void QtFormHost::dragMoveEvent(QDragMoveEvent* event) {
    drops::answerDrag(event);
}

void QtFormHost::dropEvent(QDropEvent* event) {
    drops::takeDrop(event, surface_->dropped);
}

bool QtFormHost::event(QEvent* event) {
    // Raised from an event posted to itself: Qt is still activating the window (its
    // widgets, the focus) when WindowActivate arrives, and a modal box shown from inside
    // would interrupt that. By the time the posted event comes the window may have lost
    // the activation again; then nothing is raised.
    static const auto activatedLater = static_cast<QEvent::Type>(QEvent::registerEventType());
    if (event->type() == activatedLater) {
        if (isActiveWindow() && activated) {
            activated();
        }
        return true;
    }
    if (event->type() == QEvent::WindowActivate) {
        QCoreApplication::postEvent(this, new QEvent(activatedLater));
    }
    return QWidget::event(event);
}

void QtFormHost::closeEvent(QCloseEvent* event) {
    if (unload) {
        unload();
    }
    event->accept();
}

} // namespace bl
