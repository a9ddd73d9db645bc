// SPDX-License-Identifier: MIT
// The form on in-memory controls, driven by a sequence of user actions decoded from
// the input: clicks anywhere with any button and modifiers, typing, pasting, caret
// keys, page keys, Alt and undo keys, keys with no editor shown, the scroll bar, the
// popup menu's commands, Find (Ctrl+F, F3, Shift+F3 through the window), drops and
// closing.
// After every action the form is checked against the editor model the random
// scenarios drive too (tests/support/models), which takes each action as the user
// made it, a press at any point included: the document, the history and its change
// lists, FileChanged, the page, the selection, both editors (place, text, caret and
// selection), the keyboard focus, the yellow cells and every box that says a byte is
// off the page. This driver adds what the model does not follow: the hex column on
// screen shows the bytes, a page is drawn only when it changes, the menu opens for
// the buttons that open it, the questions before a file is replaced, the Find box.
// Any violation aborts with its story.
#include "editor_model.h"
#include "fake_world.h"
#include "frm_byteloom.h"
#include "scripted_dialogs.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

namespace {

using namespace bl;
using namespace bl::fakes;
namespace layout = bl::test::layout;
using bl::test::EditorModel;
namespace step = bl::test::step;

const QString kDir = QStringLiteral("/data/");
const QString kDocument = kDir + QStringLiteral("document.bin");
const QString kOther = kDir + QStringLiteral("other.bin");
const QString kEmpty = kDir + QStringLiteral("empty.bin");
const QString kTooLarge = kDir + QStringLiteral("too-large.bin");
const QString kMissing = kDir + QStringLiteral("missing.bin");

QStringList g_story; // what was done so far, printed with a violation

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "fuzz_keystrokes: %s\nsteps:\n", what.toUtf8().constData());
    for (const QString& s : g_story) {
        std::fprintf(stderr, "  %s\n", s.toUtf8().constData());
    }
    std::abort();
}

// The message is only built when the check fails: the checks run thousands of times
// per input.
#define EXPECT(ok, what)                                                                           \
    do {                                                                                           \
        if (!(ok)) {                                                                               \
            fail(what);                                                                            \
        }                                                                                          \
    } while (false)

QString twoDigits(std::uint8_t b) {
    return bl::test::hexText(b);
}
QString shownChar(std::uint8_t b) {
    return bl::test::displayText(b);
}

QByteArrayView viewOf(const FileBytes& b) {
    return QByteArrayView(reinterpret_cast<const char*>(b.data()),
                          static_cast<qsizetype>(b.size()));
}

QByteArray asBytes(const FileBytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

using World = FakeWorld;

// The state just before an action, for the checks after it.
struct Before {
    int value = 0;
    int clears = 0;
    std::size_t shown = 0;
    std::size_t writes = 0;
    int menuShown = 0;
};

class Driver {
public:
    explicit Driver(FuzzedDataProvider& in) : in_(in) {}

    void run();

private:
    // ---- decoding ----
    float pickX();
    float pickY();
    int pickCode();
    QString pickText(std::size_t maxChars);
    QString pickPath();
    FileBytes makeBytes(std::int64_t size);

    // ---- actions ----
    void click();
    void typeOrPaste(int kind);
    void typeWithoutEditor(int kind, int code, const QString& text);
    void modifiedKey();
    void undoRedo(int key, int shift, int character, bool back);
    void find();
    void findKey(int key, int shift, const QString& typed);
    void navigate();
    void focusEditor();
    void pageKey();
    void arrowMove(FakeTextBox& box, int key);
    void barKey(int key);
    void scrollTo();
    void menuCommand();
    void drop();
    void unload();
    void queueAnswers();

    // ---- checks ----
    Before snapshot() const;
    std::size_t messages(const Before& b, const QString& text) const;
    void afterPageChange(const Before& b);
    void afterWrites(const Before& b);
    void afterLoadAttempt(const Before& b, const QString& path);
    void checkInvariants(const Before& b, bool final = false);
    void checkSurface();
    void checkEditor(const FakeTextBox& box, bool hex);

    template <typename F> void guarded(const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            fail(QStringLiteral("%1 let an exception escape: %2")
                     .arg(QLatin1String(what), QString::fromUtf8(e.what())));
        } catch (...) {
            fail(QStringLiteral("%1 let an exception escape").arg(QLatin1String(what)));
        }
    }

    std::int64_t length() const { return m_.length(); }
    std::int64_t pageTop() const { return std::int64_t{layout::kPageBytes} * w_.scroll.value(); }
    std::uint8_t byteAt(std::int64_t offset) const { return m_.byte(static_cast<int>(offset)); }
    FakeTextBox* focused() {
        return w_.focus.focused == &w_.txtEdit  ? &w_.txtEdit
               : w_.focus.focused == &w_.txtChr ? &w_.txtChr
                                                : nullptr;
    }

    FuzzedDataProvider& in_;
    World w_;
    EditorModel m_;
};

// The in-memory controls as the model reads them.
class FakeModelWorld : public bl::test::ModelWorld {
public:
    explicit FakeModelWorld(const World& w) : w_(w) {}

    QString loadedFile() const override { return w_.form.state().LoadedFile; }
    QByteArray bytes() const override {
        const FileBytes& b = w_.form.state().FileBytes;
        return QByteArray::fromRawData(reinterpret_cast<const char*>(b.data()),
                                       static_cast<qsizetype>(b.size()));
    }
    bool fileChanged() const override { return w_.form.state().FileChanged; }
    int selected() const override { return w_.form.state().SelectedOffset; }
    int page() const override { return w_.scroll.value(); }
    int lastPage() const override { return w_.scroll.maximum(); }
    QString changes(int page) const override { return w_.form.state().History.pageChanges(page); }
    Editor hexEditor() const override { return editor(w_.txtEdit); }
    Editor charEditor() const override { return editor(w_.txtChr); }
    std::optional<bl::test::Focus> focus() const override {
        const void* f = w_.focus.focused;
        if (f == nullptr) {
            return bl::test::Focus::Window;
        }
        if (f == &w_.txtEdit) {
            return bl::test::Focus::Hex;
        }
        if (f == &w_.txtChr) {
            return bl::test::Focus::Chr;
        }
        if (f == &w_.scroll) {
            return bl::test::Focus::ScrollBar;
        }
        return std::nullopt;
    }
    QString focusName() const override { return QStringLiteral("a control of no name"); }
    QStringList messages() const override {
        QStringList texts;
        for (const ScriptedDialogs::Call& c : w_.dialogs.calls()) {
            if (c.kind == ScriptedDialogs::Kind::Message) {
                texts << c.text;
            }
        }
        return texts;
    }
    QByteArray fileOnDisk(const QString& path) const override {
        const auto it = w_.files.content.find(path);
        return it == w_.files.content.end() ? QByteArray() : asBytes(it->second);
    }
    // A cell is yellow or plain by its fill: the hex cell's first character, the
    // character cell.
    std::optional<bool> highlighted(int d, bool charColumn) const override {
        const Colorref fill = fillOf(d, charColumn);
        if (fill == kYellow) {
            return true;
        }
        if (fill == kDumpBackground) {
            return false;
        }
        return std::nullopt;
    }
    QString looks(int d) const override {
        return QStringLiteral("filled %1/%2")
            .arg(fillOf(d, false), 0, 16)
            .arg(fillOf(d, true), 0, 16);
    }

private:
    static Editor editor(const FakeTextBox& box) {
        return Editor{box.isVisible(), box.left(),         box.top(),
                      box.text(),      box.selectionEnd(), box.selLength()};
    }
    Colorref fillOf(int d, bool charColumn) const {
        const int col = d % layout::kRowBytes;
        return w_.pic.fillAt(charColumn ? layout::charLeft(col) / layout::kCharPitch
                                        : layout::hexTextColumn(col),
                             d / layout::kRowBytes);
    }

    const World& w_;
};

// ---- decoding ----

float Driver::pickX() {
    switch (in_.ConsumeIntegralInRange(0, 5)) {
    case 0: // on or near a hex cell
        return static_cast<float>(layout::hexLeft(in_.ConsumeIntegralInRange(-1, 16))) +
               in_.ConsumeFloatingPointInRange(-9.5f, 17.5f);
    case 1: // on or near a character cell, past the column too
        return static_cast<float>(layout::charLeft(in_.ConsumeIntegralInRange(-2, 40))) +
               in_.ConsumeFloatingPointInRange(-3.5f, 5.5f);
    case 2: // cell edges, where the rounding decides
        return static_cast<float>(in_.ConsumeIntegralInRange(0, 460)) + 0.5f;
    case 3: {
        const float f = in_.ConsumeFloatingPoint<float>();
        return std::isfinite(f) ? f : 0.0f;
    }
    default:
        return in_.ConsumeFloatingPointInRange(-200.0f, 700.0f);
    }
}

float Driver::pickY() {
    switch (in_.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return static_cast<float>(layout::rowTop(in_.ConsumeIntegralInRange(-2, 34))) +
               in_.ConsumeFloatingPointInRange(-1.0f, 8.9f);
    case 1:
        return static_cast<float>(in_.ConsumeIntegralInRange(0, 300)) + 0.5f;
    case 2: {
        const float f = in_.ConsumeFloatingPoint<float>();
        return std::isfinite(f) ? f : 0.0f;
    }
    default:
        return in_.ConsumeFloatingPointInRange(-50.0f, 400.0f);
    }
}

int Driver::pickCode() {
    static const char kKeys[] = "0123456789abcdefABCDEF";
    switch (in_.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return kKeyBackspace;
    case 1:
        return in_.ConsumeIntegralInRange(0, 127);
    case 2:
        return in_.ConsumeIntegralInRange(0, 0xFFFF);
    case 3:
        return in_.ConsumeIntegralInRange(128, 255);
    default:
        return kKeys[in_.ConsumeIntegralInRange<std::size_t>(0, sizeof kKeys - 2)];
    }
}

QString Driver::pickText(std::size_t maxChars) {
    const std::string raw = in_.ConsumeRandomLengthString(maxChars * 2);
    return in_.ConsumeBool() ? QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()))
                             : QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

QString Driver::pickPath() {
    switch (in_.ConsumeIntegralInRange(0, 6)) {
    case 0:
        return kOther;
    case 1:
        return kEmpty;
    case 2:
        return kMissing;
    case 3:
        return QString();
    case 4:
        return kTooLarge;
    default:
        return m_.loaded() ? m_.path : kDocument;
    }
}

// Bytes from a seed: 4 KiB of noise, repeated.
FileBytes Driver::makeBytes(std::int64_t size) {
    std::uint8_t noise[4096];
    std::uint32_t s = in_.ConsumeIntegral<std::uint32_t>() | 1;
    for (auto& byte : noise) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        byte = static_cast<std::uint8_t>(s);
    }
    FileBytes b(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < b.size(); at += sizeof noise) {
        std::memcpy(b.data() + at, noise, std::min(sizeof noise, b.size() - at));
    }
    return b;
}

// ---- checks ----

Before Driver::snapshot() const {
    Before b;
    b.value = w_.scroll.value();
    b.clears = w_.pic.clears();
    b.shown = w_.dialogs.calls().size();
    b.writes = w_.files.writes.size();
    b.menuShown = w_.menu.shown;
    return b;
}

std::size_t Driver::messages(const Before& b, const QString& text) const {
    std::size_t n = 0;
    for (std::size_t i = b.shown; i < w_.dialogs.calls().size(); ++i) {
        n += w_.dialogs.calls()[i].text == text ? 1 : 0;
    }
    return n;
}

// The page due is drawn afresh when it changed, and not drawn again when it did not.
void Driver::afterPageChange(const Before& b) {
    if (w_.scroll.value() == b.value) {
        EXPECT(w_.pic.clears() == b.clears, QStringLiteral("the page shown was drawn again"));
    } else {
        EXPECT(w_.pic.clears() > b.clears, QStringLiteral("a new page was not drawn"));
    }
}

// Successful writes hold the document; once the file holds it nothing is unsaved.
void Driver::afterWrites(const Before& b) {
    if (w_.files.writes.size() == b.writes) {
        return;
    }
    for (std::size_t i = b.writes; i < w_.files.writes.size(); ++i) {
        EXPECT(viewOf(w_.files.writes[i].bytes) == QByteArrayView(m_.bytes),
               QStringLiteral("the file written does not hold the document"));
    }
    m_.apply(step::Saved{w_.files.writes.back().path});
}

void Driver::afterLoadAttempt(const Before& b, const QString& path) {
    const auto it = w_.files.content.find(path);
    const bool readable = it != w_.files.content.end() && !it->second.empty();
    if (!readable) {
        EXPECT(messages(b, QStringLiteral("Cannot open \"%1\": %2.")
                               .arg(path, w_.files.readWhole(path).error)) == 1,
               QStringLiteral("a file that cannot be read was not refused with a message"));
        return;
    }
    m_.disk[path] = asBytes(it->second);
    m_.apply(step::Load{path});
    EXPECT(w_.window.caption() == QStringLiteral("Editing ") + path,
           QStringLiteral("wrong caption after loading"));
    EXPECT(!w_.pic.hasPicture(), QStringLiteral("the start-up picture stayed"));
}

// The model places the editors; their size is the form's alone.
void Driver::checkEditor(const FakeTextBox& box, bool hex) {
    EXPECT(!box.isVisible() || (box.width() == (hex ? 15 : 6) && box.height() == 9),
           QStringLiteral("the %1 editor has the wrong size")
               .arg(QLatin1String(hex ? "hex" : "character")));
}

// The hex column and the offsets on screen are those of the bytes of the page shown.
void Driver::checkSurface() {
    EXPECT(w_.pic.offGrid().isEmpty(),
           QStringLiteral("the dump was painted off its grid: ") + w_.pic.offGrid());
    const std::int64_t top = pageTop();
    for (int row = 0; row < layout::kRows; ++row) {
        const std::int64_t first = top + layout::kRowBytes * row;
        if (first < length()) {
            char off[layout::kOffsetDigits + 1];
            for (int k = 0; k < layout::kOffsetDigits; ++k) {
                off[k] = "0123456789ABCDEF"[(first >> (4 * (layout::kOffsetDigits - 1 - k))) & 15];
            }
            off[layout::kOffsetDigits] = 0;
            for (int k = 0; k < layout::kOffsetDigits; ++k) {
                EXPECT(
                    w_.pic.charAt(k, row) == QLatin1Char(off[k]),
                    QStringLiteral("row %1 is not labelled %2").arg(row).arg(QLatin1String(off)));
            }
        }
        for (int col = 0; col < layout::kRowBytes; ++col) {
            const std::int64_t o = first + col;
            const QChar hi = w_.pic.charAt(layout::hexTextColumn(col), row);
            const QChar lo = w_.pic.charAt(layout::hexTextColumn(col) + 1, row);
            if (o < length()) {
                const std::uint8_t v = byteAt(o);
                static const char* digits = "0123456789ABCDEF";
                EXPECT(hi == QLatin1Char(digits[v >> 4]) && lo == QLatin1Char(digits[v & 15]),
                       QStringLiteral("offset %1 holds %2 but the screen shows \"%3%4\"")
                           .arg(o)
                           .arg(twoDigits(v))
                           .arg(hi)
                           .arg(lo));
            } else {
                EXPECT(!bl::test::isHexDigit(hi) && !bl::test::isHexDigit(lo),
                       QStringLiteral("hex digits shown for offset %1, past the end").arg(o));
            }
        }
    }
}

void Driver::checkInvariants(const Before& b, bool final) {
    const FormState& st = w_.form.state();
    for (std::size_t i = b.shown; i < w_.dialogs.calls().size(); ++i) {
        const ScriptedDialogs::Call& s = w_.dialogs.calls()[i];
        EXPECT(s.text != bl::test::kOnePageTooFar && s.text != bl::test::kNotOnBoundary,
               QStringLiteral("the form drew a page wrongly: ") + s.text);
    }
    // The document, its history, the page, the selection, the editors, the focus, the
    // yellow cells and the boxes that say a byte is off the page, against the model.
    // Every byte is compared after every action in files up to 64 KiB; in larger ones
    // the pages next to the one shown, and all of it at the end of a run. Besides the
    // yellow cells, the selected byte's and a few more are looked at.
    bl::test::CheckScope scope;
    scope.onlyMessage = bl::test::kSelOffPage;
    scope.allBytes = final || m_.length() <= 65536;
    if (m_.loaded()) {
        const int onPage = static_cast<int>(std::min<std::int64_t>(length() - pageTop(), 512));
        for (const int d : {0, onPage - 1, m_.selectedOnPage() - static_cast<int>(pageTop())}) {
            if (d >= 0 && d < onPage) {
                scope.sample.push_back(static_cast<int>(pageTop()) + d);
            }
        }
    }
    const QString differs = m_.check(FakeModelWorld(w_), scope);
    EXPECT(differs.isEmpty(), differs);
    if (!m_.loaded()) {
        EXPECT(st.LoadedFile.isEmpty(), QStringLiteral("a file appeared without a load"));
        EXPECT(!w_.txtEdit.isVisible() && !w_.txtChr.isVisible(),
               QStringLiteral("an editor opened without a file"));
        EXPECT(w_.menu.shown == b.menuShown, QStringLiteral("the menu opened without a file"));
        return;
    }
    EXPECT(st.SelectedOffset >= -1 && st.SelectedOffset < length(),
           QStringLiteral("selected offset %1 is no byte").arg(st.SelectedOffset));
    EXPECT(w_.scroll.value() >= 0 && w_.scroll.value() <= w_.scroll.maximum(),
           QStringLiteral("scroll value outside its range"));
    EXPECT(w_.scroll.maximum() == layout::lastPage(length()),
           QStringLiteral("the scroll range ends at %1 for a file of %2 pages (a page failed?)")
               .arg(w_.scroll.maximum())
               .arg(layout::lastPage(length()) + 1));
    checkEditor(w_.txtEdit, true);
    checkEditor(w_.txtChr, false);
    checkSurface();
}

// ---- actions ----

void Driver::click() {
    int button = kLeftButton;
    switch (in_.ConsumeIntegralInRange(0, 7)) {
    case 0:
        button = kRightButton;
        break;
    case 1:
        button = kMiddleButton;
        break;
    case 2:
        button = in_.ConsumeIntegralInRange(0, 7);
        break;
    default:
        break;
    }
    const int shift = in_.ConsumeBool() ? 0 : in_.ConsumeIntegralInRange(0, 7);
    const float x = pickX();
    const float y = pickY();
    if (button != kLeftButton) {
        // Closed without a command, or an index that names none.
        w_.menu.answers.push_back(in_.ConsumeBool() ? -1 : in_.ConsumeIntegralInRange(3, 5));
    }
    g_story.push_back(QStringLiteral("click button %1 shift %2 at (%3, %4)")
                          .arg(button)
                          .arg(shift)
                          .arg(static_cast<double>(x), 0, 'g', 9)
                          .arg(static_cast<double>(y), 0, 'g', 9));
    const Before b = snapshot();
    guarded("a click", [&] { w_.pic.mouseDown(button, shift, x, y); });
    m_.apply(step::PressAt{button == kLeftButton, shift != 0, x, y});
    if (!m_.loaded()) {
        w_.menu.answers.clear();
        return;
    }
    for (std::size_t i = b.shown; i < w_.dialogs.calls().size(); ++i) {
        EXPECT(w_.dialogs.calls()[i].text == bl::test::kSelOffPage,
               QStringLiteral("a click said: ") + w_.dialogs.calls()[i].text);
    }
    // Any other button opens the menu, which is closed here without a command.
    EXPECT(w_.menu.shown == b.menuShown + (button != kLeftButton ? 1 : 0),
           QStringLiteral("the menu %1")
               .arg(QLatin1String(button != kLeftButton ? "did not open" : "opened")));
    afterPageChange(b);
}

// A key typed or text pasted into the editor with the focus: the model tells what it
// types, what it stores and where the editor goes on to.
void Driver::typeOrPaste(int kind) {
    FakeTextBox* box = focused();
    int code = 0;
    QString text;
    if (kind == 0) {
        code = pickCode();
    } else {
        text = pickText(4);
    }
    if (!box) {
        typeWithoutEditor(kind, code, text);
        return;
    }
    const bool hex = box == &w_.txtEdit;
    g_story.push_back(kind == 0 ? QStringLiteral("type %1 into the %2 editor")
                                      .arg(code)
                                      .arg(QLatin1String(hex ? "hex" : "character"))
                                : QStringLiteral("paste \"%1\" into the %2 editor")
                                      .arg(text, QLatin1String(hex ? "hex" : "character")));
    const Before b = snapshot();
    guarded(kind == 0 ? "typing" : "a paste", [&] {
        if (kind == 0) {
            box->type(code);
        } else {
            box->paste(text);
        }
    });
    if (kind == 0) {
        m_.apply(step::KeyCode{code, false});
    } else {
        m_.apply(step::Paste{text, false});
    }
    for (std::size_t i = b.shown; i < w_.dialogs.calls().size(); ++i) {
        EXPECT(w_.dialogs.calls()[i].text == bl::test::kSelOffPage,
               QStringLiteral("typing said: ") + w_.dialogs.calls()[i].text);
    }
    afterPageChange(b);
}

// A key typed, or text pasted, with no editor that has the focus: what goes to the
// scroll bar or the window types nothing, and neither does a key that reaches a
// hidden editor.
void Driver::typeWithoutEditor(int kind, int code, const QString& text) {
    if (!m_.loaded()) {
        return;
    }
    FakeTextBox& box = in_.ConsumeBool() ? w_.txtEdit : w_.txtChr;
    const bool straight = !box.isVisible() && in_.ConsumeBool();
    const char* where =
        straight ? (&box == &w_.txtEdit ? "the hidden hex editor" : "the hidden character editor")
        : w_.focus.focused == &w_.scroll ? "the scroll bar"
                                         : "the window";
    g_story.push_back(kind == 0
                          ? QStringLiteral("type %1 into %2").arg(code).arg(QLatin1String(where))
                          : QStringLiteral("paste \"%1\" into %2").arg(text, QLatin1String(where)));
    const Before b = snapshot();
    const int edits = box.userEdits();
    const QString textBefore = box.text();
    if (straight) {
        guarded("a key to a hidden editor", [&] {
            if (kind == 0) {
                box.type(code);
            } else {
                box.paste(text);
            }
        });
    }
    EXPECT(box.userEdits() == edits && box.text() == textBefore,
           QStringLiteral("a hidden editor took a key"));
    EXPECT(w_.dialogs.calls().size() == b.shown && w_.pic.clears() == b.clears,
           QStringLiteral("a key without an editor did something"));
}

// A key with Alt or Ctrl held on the focused editor: Alt combinations type nothing;
// Page Up/Down in the hex editor turn the page whatever the modifiers. The undo and
// redo keys (Ctrl+Z; Ctrl+Y, Ctrl+Shift+Z) are the window's, wherever the focus is.
void Driver::modifiedKey() {
    static const int kKeys[] = {'F', '1', 'A', 'Z', 'Y', 'V', kKeyPageUp, kKeyPageDown};
    static const int kShifts[] = {kAltMask, kAltMask | kShiftMask, kAltMask | kCtrlMask, kCtrlMask,
                                  kCtrlMask | kShiftMask};
    const int key = kKeys[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)];
    const int shift = kShifts[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kShifts) - 1)];
    // Ctrl+F is the window's: the toolkit hands it to the window, not the editor.
    if (key == 'F' && shift == kCtrlMask) {
        find();
        return;
    }
    // What the key types without its modifiers, as the toolkit reports it: Ctrl
    // makes a letter its control code.
    int character = 0;
    if (key >= 'A' && key <= 'Z') {
        character = (shift & kCtrlMask) && !(shift & kAltMask) ? key - 'A' + 1
                    : (shift & kShiftMask)                     ? key
                                                               : key + 32;
    } else if (key == '1') {
        character = '1';
    }
    const bool undo = key == 'Z' && shift == kCtrlMask;
    const bool redo =
        (key == 'Y' && shift == kCtrlMask) || (key == 'Z' && shift == (kCtrlMask | kShiftMask));
    if (undo || redo) {
        undoRedo(key, shift, character, undo);
        return;
    }
    FakeTextBox* box = focused();
    if (!box) {
        return;
    }
    g_story.push_back(
        QStringLiteral("key %1 shift %2 (types %3)").arg(key).arg(shift).arg(character));
    const Before b = snapshot();
    guarded("a key with modifiers", [&] { box->press(key, shift, character); });
    if (key == kKeyPageUp || key == kKeyPageDown) {
        m_.apply(step::PageKey{key == kKeyPageDown});
    } else if ((shift & kAltMask) == 0 && character != 0) {
        m_.apply(step::KeyCode{character, true});
    }
    afterPageChange(b);
}

// Undo or redo as the window takes the key: with a step, its byte gets its value, its
// page is drawn and the editor of its column stands on it with the focus; with none,
// nothing happens, not even to an editor's half-typed entry.
void Driver::undoRedo(int key, int shift, int character, bool back) {
    g_story.push_back(QStringLiteral("%1: key %2 shift %3")
                          .arg(QLatin1String(back ? "undo" : "redo"))
                          .arg(key)
                          .arg(shift));
    const Before b = snapshot();
    guarded("undo or redo", [&] {
        pressKey(w_.window, w_.focus, {&w_.txtEdit, &w_.txtChr}, key, shift, character);
    });
    EXPECT(w_.dialogs.calls().size() == b.shown, QStringLiteral("undo or redo said something"));
    m_.apply(step::UndoRedo{back});
    // A step draws its byte's page, the page shown too.
    EXPECT((m_.steppedOffset >= 0) == (w_.pic.clears() > b.clears),
           QString::fromLatin1(m_.steppedOffset >= 0 ? "the step's page was not drawn"
                                                     : "an undo or redo with nothing to do drew"));
}

// Find wherever the focus is: Ctrl+F with a query typed (bytes of the document, as
// hex or quoted text, or any text), then a few F3 and Shift+F3. Each hit must be the
// first match in the search's order from the selected byte on the page shown (else
// the page's top), shown selected with the hex editor on it; a query found nowhere,
// refused input and Cancel move nothing.
void Driver::find() {
    QString typed;
    switch (m_.loaded() ? in_.ConsumeIntegralInRange(0, 3) : 2) {
    case 0:
    case 1: {
        const auto at = in_.ConsumeIntegralInRange<std::int64_t>(0, length() - 1);
        const auto n = in_.ConsumeIntegralInRange<std::int64_t>(1, 4);
        const bool quoted = in_.ConsumeBool();
        typed = quoted ? QStringLiteral("\"") : QString();
        for (std::int64_t i = at; i < std::min(length(), at + n); ++i) {
            const std::uint8_t b = byteAt(i);
            typed += quoted ? (b >= 0x20 && b < 0x7F ? QString(QChar(b)) : shownChar(b))
                            : twoDigits(b) + QLatin1Char(' ');
        }
        typed += quoted ? QStringLiteral("\"") : QString();
        break;
    }
    case 2:
        typed = pickText(8);
        break;
    default:
        typed = QString(); // OK on the entry the box starts with
        break;
    }
    findKey('F', kCtrlMask, typed);
    for (int presses = in_.ConsumeIntegralInRange(0, 3); presses > 0; --presses) {
        // F3 asks first while the last query names nothing to find.
        findKey(kKeyF3, in_.ConsumeBool() ? kShiftMask : 0, pickText(6));
    }
}

void Driver::findKey(int key, int shift, const QString& typed) {
    const bool cancel = in_.ConsumeIntegralInRange(0, 7) == 0;
    w_.dialogs.dropSteps(ScriptedDialogs::Kind::Input);
    if (cancel) {
        w_.dialogs.playAtInputs({UserStep::cancel()});
    } else {
        w_.dialogs.answerInputs({typed});
    }
    const bool forward = !(shift & kShiftMask);
    // The box comes for Ctrl+F, and for F3 while the last query names nothing to
    // find; it starts with the text confirmed last, which typing nothing keeps.
    // Before a file nothing asks.
    const bool asks = m_.loaded() && (key == 'F' || m_.findAsks());
    const QString entry = m_.findText;
    if (m_.loaded() && !(asks && cancel)) {
        if (asks) {
            m_.apply(step::FindBox{typed, forward});
        } else {
            m_.apply(step::FindAgain{forward});
        }
    }
    g_story.push_back(QStringLiteral("%1%2 (\"%3\"%4)")
                          .arg(QLatin1String(forward ? "" : "Shift+"))
                          .arg(QLatin1String(key == 'F' ? "Ctrl+F" : "F3"))
                          .arg(typed)
                          .arg(QLatin1String(cancel ? ", Cancel" : "")));
    const Before b = snapshot();
    guarded("a Find key", [&] {
        pressKey(w_.window, w_.focus, {&w_.txtEdit, &w_.txtChr}, key, shift, key == 'F' ? 0x06 : 0);
    });
    w_.dialogs.dropSteps(ScriptedDialogs::Kind::Input);
    const auto& calls = w_.dialogs.calls();
    const bool asked =
        calls.size() > b.shown && calls[b.shown].kind == ScriptedDialogs::Kind::Input;
    EXPECT(asked == asks,
           QStringLiteral("the Find box %1").arg(QLatin1String(asked ? "came" : "did not come")));
    EXPECT(!asked || calls[b.shown].entry == entry,
           QStringLiteral("the Find box started with \"%1\", \"%2\" due")
               .arg(calls[b.shown].entry, entry));
    afterPageChange(b);
}

void Driver::navigate() {
    FakeTextBox* box = focused();
    const auto key = static_cast<FakeTextBox::Nav>(in_.ConsumeIntegralInRange(0, 3));
    const bool extend = in_.ConsumeBool();
    if (!box) {
        return;
    }
    g_story.push_back(QStringLiteral("caret key %1%2")
                          .arg(static_cast<int>(key))
                          .arg(extend ? QStringLiteral(" with Shift") : QString()));
    const Before b = snapshot();
    guarded("a caret key", [&] { box->navigate(key, extend); });
    using Nav = bl::test::EditorBox::Nav;
    m_.apply(step::CaretKey{key == FakeTextBox::Nav::Left    ? Nav::Left
                            : key == FakeTextBox::Nav::Right ? Nav::Right
                            : key == FakeTextBox::Nav::Home  ? Nav::Home
                                                             : Nav::End,
                            extend});
    EXPECT(w_.dialogs.calls().size() == b.shown, QStringLiteral("a caret key said something"));
}

// A click into an open editor: it takes the focus and places the caret or selects.
void Driver::focusEditor() {
    FakeTextBox& box = in_.ConsumeBool() ? w_.txtEdit : w_.txtChr;
    const int start = in_.ConsumeIntegralInRange(0, 3);
    const int len = in_.ConsumeIntegralInRange(-3, 3);
    if (!box.isVisible()) {
        return;
    }
    g_story.push_back(QStringLiteral("focus the %1 editor, select %2 + %3")
                          .arg(QLatin1String(&box == &w_.txtEdit ? "hex" : "character"))
                          .arg(start)
                          .arg(len));
    box.setFocus();
    box.setSelection(start, len);
    m_.apply(step::SelectText{&box == &w_.txtEdit, start, len});
}

void Driver::pageKey() {
    static const int kKeys[] = {kKeyPageUp, kKeyPageDown, kKeyPageUp, kKeyPageDown, kKeyEnd,
                                kKeyHome,   kKeyLeft,     kKeyUp,     kKeyRight,    kKeyDown};
    const int key = kKeys[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)];
    const int shift = in_.ConsumeIntegralInRange(0, 7);
    FakeTextBox* box = focused();
    if (!box) {
        barKey(key);
        return;
    }
    if (shift == 0 && (key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown)) {
        arrowMove(*box, key);
        return;
    }
    g_story.push_back(QStringLiteral("key down %1 shift %2").arg(key).arg(shift));
    const Before b = snapshot();
    guarded("a key down", [&] { box->pressKey(key, shift); });
    if (key == kKeyPageUp || key == kKeyPageDown) {
        m_.apply(step::PageKey{key == kKeyPageDown});
    }
    afterPageChange(b);
}

// An arrow without modifiers in the editor with the focus: the model tells which byte
// it goes to, if any, and where the caret then stands.
void Driver::arrowMove(FakeTextBox& box, int key) {
    const bool hex = &box == &w_.txtEdit;
    const Before b = snapshot();
    g_story.push_back(QStringLiteral("arrow %1 in the %2 editor at (%3, %4), caret %5")
                          .arg(key)
                          .arg(QLatin1String(hex ? "hex" : "character"))
                          .arg(box.left())
                          .arg(box.top())
                          .arg(box.selectionEnd()));
    guarded("an arrow", [&] { box.press(key, 0, 0); });
    m_.apply(step::ArrowKey{key == kKeyUp     ? step::Arrow::Up
                            : key == kKeyDown ? step::Arrow::Down
                            : key == kKeyLeft ? step::Arrow::Left
                                              : step::Arrow::Right});
    afterPageChange(b);
}

// A key where no editor has the focus: the scroll bar's own keys turn one page (its
// vertical controls are inverted: Left goes down, Right up), Home and End go to the
// ends; at the window nothing happens.
void Driver::barKey(int key) {
    if (!m_.loaded()) {
        return;
    }
    const bool bar = w_.focus.focused == &w_.scroll;
    g_story.push_back(QStringLiteral("key %1 on the %2")
                          .arg(key)
                          .arg(QLatin1String(bar ? "scroll bar" : "window")));
    const Before b = snapshot();
    if (bar) {
        guarded("a key on the scroll bar", [&] { w_.scroll.pressKey(key); });
    }
    // The model turns the page only while the bar has the focus by its own account.
    if (key == kKeyPageUp || key == kKeyUp || key == kKeyRight) {
        m_.apply(step::BarKey{-1});
    } else if (key == kKeyPageDown || key == kKeyLeft || key == kKeyDown) {
        m_.apply(step::BarKey{1});
    } else if (key == kKeyEnd) {
        m_.apply(step::BarKey{2});
    } else if (key == kKeyHome) {
        m_.apply(step::BarKey{0});
    }
    afterPageChange(b);
}

void Driver::scrollTo() {
    int v = 0;
    switch (in_.ConsumeIntegralInRange(0, 3)) {
    case 0:
        v = w_.scroll.value() + 1;
        break;
    case 1:
        v = w_.scroll.value() - 1;
        break;
    case 2:
        v = in_.ConsumeIntegralInRange(-2, 40000);
        break;
    default:
        v = in_.ConsumeIntegralInRange(-1, w_.scroll.maximum() + 1);
        break;
    }
    if (!m_.loaded()) {
        return; // the bar is hidden until a file is loaded
    }
    g_story.push_back(QStringLiteral("scroll to %1").arg(v));
    const Before b = snapshot();
    guarded("the scroll bar", [&] { w_.scroll.setValue(v); });
    m_.apply(step::ScrollTo{v});
    afterPageChange(b);
}

void Driver::menuCommand() {
    const int index = in_.ConsumeIntegralInRange(0, 2);
    const float x = pickX();
    const float y = pickY();
    QString answer;
    if (index == 2) {
        switch (in_.ConsumeIntegralInRange(0, 4)) {
        case 0: // an offset inside the file, as the user would type it
            answer =
                QString::number(in_.ConsumeIntegralInRange<std::int64_t>(0, length() + 1024), 16);
            break;
        case 1: // next to a page boundary
            answer = QString::number(512 * in_.ConsumeIntegralInRange<std::int64_t>(0, 40) +
                                         in_.ConsumeIntegralInRange(-1, 1),
                                     16);
            break;
        case 2:
            answer = QString::number(in_.ConsumeIntegral<std::uint32_t>(), 16);
            break;
        default:
            answer = pickText(10);
            break;
        }
        w_.dialogs.answerInputs({answer});
    } else if (index == 1 && in_.ConsumeBool()) {
        w_.dialogs.answerSaveDialogs({FileDialogAnswer{true, pickPath(), 1}});
    }
    if (!m_.loaded()) {
        w_.dialogs.dropSteps(ScriptedDialogs::Kind::Input);
        w_.dialogs.dropSteps(ScriptedDialogs::Kind::Save);
        return;
    }
    w_.menu.answers.push_back(index);
    g_story.push_back(QStringLiteral("menu command %1 (\"%2\"), writes %3")
                          .arg(index)
                          .arg(answer)
                          .arg(QLatin1String(w_.files.failWrites ? "fail" : "work")));
    const Before b = snapshot();
    const QString path = m_.path;
    guarded("a menu command", [&] { w_.pic.mouseDown(kRightButton, 0, x, y); });
    m_.apply(step::PressAt{false, false, x, y});
    EXPECT(w_.menu.shown == b.menuShown + 1, QStringLiteral("the menu did not open"));
    w_.dialogs.dropSteps(ScriptedDialogs::Kind::Input);
    w_.dialogs.dropSteps(ScriptedDialogs::Kind::Save);
    if (index == 2) {
        m_.apply(step::Jump{bl::test::readJumpOffset(answer)});
        afterPageChange(b);
        return;
    }
    if (index == 0) {
        EXPECT(w_.files.failWrites || w_.files.writes.size() == b.writes + 1,
               QStringLiteral("Save Changes wrote nothing"));
        if (w_.files.writes.size() > b.writes) {
            EXPECT(w_.files.writes.back().path == path,
                   QStringLiteral("Save Changes wrote another file"));
        }
    }
    const bool saved = w_.files.writes.size() > b.writes;
    afterWrites(b);
    if (saved) {
        EXPECT(w_.form.state().LoadedFile == m_.path,
               QStringLiteral("the document is not the file it was saved to"));
        EXPECT(w_.pic.clears() > b.clears && !w_.txtEdit.isVisible() && !w_.txtChr.isVisible(),
               QStringLiteral("the page was not drawn anew after saving"));
    }
}

void Driver::drop() {
    QStringList names;
    const int n = in_.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < n; ++i) {
        names.push_back(pickPath());
    }
    if (!names.isEmpty() && names.front() == kOther && in_.ConsumeBool()) {
        // The other file now holds something new.
        w_.files.content[kOther] = makeBytes(in_.ConsumeIntegralInRange<std::int64_t>(1, 2600));
    }
    g_story.push_back(QStringLiteral("drop [%1]").arg(names.join(QLatin1Char(' '))));
    const Before b = snapshot();
    const bool wasChanged = m_.changed;
    guarded("a drop", [&] { w_.pic.dropped(names); });
    const bool opens =
        !names.isEmpty() && !names.front().isEmpty() && w_.files.exists(names.front());
    if (!opens) {
        EXPECT(w_.dialogs.calls().size() == b.shown && w_.pic.clears() == b.clears,
               QStringLiteral("a drop of no existing file did something"));
        return;
    }
    EXPECT((messages(b, bl::test::kUnsavedQuestion) > 0) == wasChanged,
           QStringLiteral("the question about unsaved changes was %1")
               .arg(QLatin1String(wasChanged ? "not asked" : "asked for nothing")));
    afterWrites(b);
    afterLoadAttempt(b, names.front());
}

void Driver::unload() {
    g_story.push_back(QStringLiteral("close the window"));
    const Before b = snapshot();
    const bool wasChanged = m_.changed;
    guarded("closing", [&] { w_.window.unload(); });
    EXPECT((messages(b, bl::test::kUnsavedQuestion) > 0) == wasChanged,
           QStringLiteral("closing asked wrongly about unsaved changes"));
    afterWrites(b);
}

void Driver::queueAnswers() {
    switch (in_.ConsumeIntegralInRange(0, 2)) {
    case 0: {
        // What the user does at the next question: a button, or first Escape or the
        // close button, which the question does not take.
        static const UserStep kSteps[] = {UserStep::yes(), UserStep::no(), UserStep::escape(),
                                          UserStep::close(), UserStep::enter()};
        w_.dialogs.playAtQuestions(
            {kSteps[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kSteps) - 1)]});
        break;
    }
    case 1:
        w_.files.failWrites = !w_.files.failWrites;
        break;
    default:
        w_.dialogs.dropSteps(ScriptedDialogs::Kind::Message);
        break;
    }
}

void Driver::run() {
    g_story.clear();
    // The document: mostly small, at times one of the sizes around page ends, rarely
    // the largest file there can be.
    static const std::int64_t kSizes[] = {1,    2,    15,   16,   17,   31,   32,
                                          33,   255,  511,  512,  513,  1000, 1023,
                                          1024, 1025, 1535, 1536, 4096, 5000, 16385};
    std::int64_t size = 0;
    // (A provider out of data gives the low end of a range, and mutations favour 0 and
    // 255: keep those the cheap cases.)
    const int sizeKind = in_.ConsumeIntegralInRange(0, 255);
    if (sizeKind == 0xA5) {
        size = kMaxFileSize - in_.ConsumeIntegralInRange<std::int64_t>(0, 600);
    } else if (sizeKind >= 150) {
        size = kSizes[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kSizes) - 1)];
    } else {
        size = in_.ConsumeIntegralInRange<std::int64_t>(1, 3000);
    }
    w_.files.content[kDocument] = makeBytes(size);
    w_.files.content[kOther] = makeBytes(in_.ConsumeIntegralInRange<std::int64_t>(1, 1500));
    w_.files.content[kEmpty] = FileBytes();
    w_.files.sizeOnly[kTooLarge] = kMaxFileSize + 1;
    const bool startWithFile = in_.ConsumeIntegralInRange(0, 15) != 15;
    const QString commandLine = !startWithFile ? QString()
                                : in_.ConsumeBool()
                                    ? QLatin1Char('"') + kDocument + QLatin1Char('"')
                                    : kDocument;
    g_story.push_back(
        QStringLiteral("start with \"%1\", a file of %2 bytes").arg(commandLine).arg(size));
    {
        const Before b = snapshot();
        guarded("start-up", [&] { w_.form.Form_Load(commandLine); });
        if (startWithFile) {
            afterLoadAttempt(b, kDocument);
        }
        checkInvariants(b);
    }

    for (int step = 0; step < 300 && in_.remaining_bytes() > 0; ++step) {
        const Before b = snapshot();
        switch (in_.ConsumeIntegralInRange(0, 16)) {
        case 0:
        case 1:
        case 2:
            click();
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            typeOrPaste(0);
            break;
        case 7:
            typeOrPaste(1);
            break;
        case 8:
            navigate();
            break;
        case 9:
            focusEditor();
            break;
        case 10:
            pageKey();
            break;
        case 11:
            scrollTo();
            break;
        case 12:
            menuCommand();
            break;
        case 13:
            drop();
            break;
        case 14:
            unload();
            break;
        case 15:
            modifiedKey();
            break;
        default:
            if (in_.ConsumeBool()) {
                find();
            } else {
                queueAnswers();
            }
            break;
        }
        checkInvariants(b);
    }
    checkInvariants(snapshot(), true);
    // BYTELOOM_FUZZ_STORY=1 prints the steps of every input, as a failure does.
    if (qEnvironmentVariableIsSet("BYTELOOM_FUZZ_STORY")) {
        for (const QString& s : g_story) {
            std::fprintf(stderr, "  %s\n", s.toUtf8().constData());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Driver(in).run();
    return 0;
}
