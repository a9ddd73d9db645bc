// SPDX-License-Identifier: MIT
// Selecting bytes, typing over them, and the highlights that follow, through the
// real widgets.
#include "form_fixture.h"

#include <map>

using bl::test::FormFixture;

class FormEditing : public QObject {
    Q_OBJECT
private slots:
    void roadOfOneEdit();
    void keystrokes_data();
    void keystrokes();
    void charEditorEntry_data();
    void charEditorEntry();
    void charEditorTextCommitsBackToItsByte();
    void pasteOfNonHexCommitsNothing();
    void charWithoutSingleByteCodeCommitsNothing();
    void commitAtLastByteOfPageStaysPut();
    void commitAtLastByteOfFileClosesEditors();
    void changeListKeepsOrderAndRepeats();
    void pagingRestoresHighlights();
    void pageKeys();
    void lastPageFailureStepsBack();
    void clicksOutsideTheColumns_data();
    void clicksOutsideTheColumns();
    void modifierClicksKeepHighlights();
    void entryIsForTheByteUnderTheEditor();
    void otherButtonsOpenTheMenu();
    void nothingHappensBeforeAFileIsLoaded();
    void highlightThenPlainGivesBackThePagePixels();
};

void FormEditing::roadOfOneEdit() {
    FormFixture f;
    QByteArray data = FormFixture::counting(1024);
    data[5] = 0x41;
    f.load(data);

    f.clickByte(5);
    QCOMPARE(f.st().SelectedOffset, 5);
    QVERIFY(f.hexEditor()->isVisible());
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("41"));
    QCOMPARE(f.host.txtEdit().left(), 144.0);
    QCOMPARE(f.host.txtEdit().top(), 1.0);
    QCOMPARE(f.host.txtEdit().width(), 15.0);
    QCOMPARE(f.host.txtEdit().height(), 9.0);
    QVERIFY(f.hexEditor()->hasFocus());
    QVERIFY(f.looksHighlighted(5));

    f.type(QStringLiteral("6"));
    QVERIFY(!f.st().FileChanged);
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("61"));

    f.type(QStringLiteral("d"));
    QVERIFY(f.st().FileChanged);
    QCOMPARE(f.changes(0), QStringLiteral("5,"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), 0x6D);
    QVERIFY(f.looksHighlighted(5));
    // The editor moved on to byte 6 and shows its value.
    QCOMPARE(f.st().SelectedOffset, 6);
    QCOMPARE(f.host.txtEdit().left(), 162.0);
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("06"));
    QVERIFY(f.hexEditor()->isVisible());
    QVERIFY(f.looksHighlighted(6));
    QVERIFY(f.dialogs.messages().isEmpty());
}

void FormEditing::keystrokes_data() {
    QTest::addColumn<bool>("caretToEnd"); // press End before typing
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("byte5"); // value of byte 5 afterwards (it starts as 0x41)
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("changes"); // page 0's change list
    QTest::addColumn<int>("selected");    // SelectedOffset afterwards
    QTest::addColumn<QString>("editorText");

    QTest::newRow("two digits") << false << "4f" << 0x4F << true << "5," << 6 << "06";
    QTest::newRow("upper case") << false << "A0" << 0xA0 << true << "5," << 6 << "06";
    QTest::newRow("first digit waits") << false << "7" << 0x41 << false << "" << 5 << "71";
    QTest::newRow("non-hex keys ignored")
        << false << "g-z 4x f" << 0x4F << true << "5," << 6 << "06";
    QTest::newRow("four digits: two bytes")
        << false << "12ab" << 0x12 << true << "5,6," << 7 << "07";
    QTest::newRow("at the end a digit replaces the second")
        << true << "7" << 0x47 << true << "5," << 6 << "06";
    QTest::newRow("backspaces never commit") << true << "\b\b" << 0x41 << false << "" << 5 << "";
    QTest::newRow("emptied box takes two new digits")
        << true << "\b\b9c" << 0x9C << true << "5," << 6 << "06";
}

void FormEditing::keystrokes() {
    QFETCH(bool, caretToEnd);
    QFETCH(QString, keys);
    QFETCH(int, byte5);
    QFETCH(bool, changed);
    QFETCH(QString, changes);
    QFETCH(int, selected);
    QFETCH(QString, editorText);

    FormFixture f;
    QByteArray data = FormFixture::counting(600);
    data[5] = 0x41;
    f.load(data);
    f.clickByte(5);
    if (caretToEnd) {
        QTest::keyClick(f.hexEditor(), Qt::Key_End);
    }
    f.type(keys);
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), byte5);
    QCOMPARE(f.st().FileChanged, changed);
    QCOMPARE(f.changes(0), changes);
    QCOMPARE(f.st().SelectedOffset, selected);
    QCOMPARE(f.hexEditor()->text(), editorText);
    if (keys == QStringLiteral("12ab")) {
        QCOMPARE(static_cast<unsigned char>(f.memory()[6]), 0xAB);
    }
}

void FormEditing::charEditorEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("letter") << "A" << 0x41;
    QTest::newRow("space") << " " << 0x20;
    QTest::newRow("latin-1 letter") << QString(QChar(0xE9)) << 0xE9;
    QTest::newRow("euro sign") << QString(QChar(0x20AC)) << 0x80;
    QTest::newRow("sharp s by Windows-1252") << QString(QChar(0x00DF)) << 0xDF;
    // Characters with no Windows-1252 code that the dump shows for bytes from 192 on
    // stand for those bytes.
    QTest::newRow("box drawing") << QString(QChar(0x2554)) << 0xC9;
    QTest::newRow("Greek small pi") << QString(QChar(0x03C0)) << 0xE3;
}

void FormEditing::charEditorEntry() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    FormFixture f;
    f.load(FormFixture::counting(100));
    f.clickByte(5, true);
    QVERIFY(f.charEditor()->isVisible());
    QCOMPARE(f.host.txtChr().left(), 390.0);
    QCOMPARE(f.host.txtChr().top(), 1.0);
    QCOMPARE(f.charEditor()->text(), QStringLiteral("."));
    f.type(typed);
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), stored);
    QCOMPARE(f.changes(0), QStringLiteral("5,"));
    QVERIFY(f.looksHighlighted(5));
    // On to byte 6 in the character column.
    QCOMPARE(f.st().SelectedOffset, 6);
    QCOMPARE(f.host.txtChr().left(), 396.0);
}

// Whatever the character editor shows for a byte, putting the same text back stores
// the same byte (bytes shown as "." become the full stop, 0x2E), except the eight
// glyphs of bytes from 192 on that are characters of Windows-1252 too: those store
// their Windows-1252 byte.
void FormEditing::charEditorTextCommitsBackToItsByte() {
    FormFixture f;
    const QByteArray data = FormFixture::counting(256);
    f.load(data);
    const std::map<int, int> ansiFirst = {{0xE1, 0xDF}, {0xE6, 0xB5}, {0xF1, 0xB1}, {0xF6, 0xF7},
                                          {0xF8, 0xB0}, {0xFA, 0xB7}, {0xFD, 0xB2}, {0xFF, 0xA0}};
    for (int b = 0; b < 256; ++b) {
        f.clickByte(b, true);
        const QString shown = f.charEditor()->text();
        f.charEditor()->selectAll();
        f.charEditor()->insert(shown);
        const bool dot = shown == QStringLiteral(".");
        const auto ansi = ansiFirst.find(b);
        const int expected = dot ? 0x2E : ansi == ansiFirst.end() ? b : ansi->second;
        QVERIFY2(static_cast<unsigned char>(f.memory()[b]) == expected,
                 qPrintable(QStringLiteral("byte %1 shown as %2 came back as %3")
                                .arg(b)
                                .arg(shown)
                                .arg(static_cast<unsigned char>(f.memory()[b]))));
    }
}

void FormEditing::pasteOfNonHexCommitsNothing() {
    FormFixture f;
    QByteArray data = FormFixture::counting(100);
    data[5] = 0x41;
    f.load(data);
    f.clickByte(5);
    // A paste reaches the editor without the key filter.
    f.hexEditor()->selectAll();
    f.hexEditor()->insert(QStringLiteral("zz"));
    QVERIFY(!f.st().FileChanged);
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), 0x41);
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("41"));
    QCOMPARE(f.changes(0), QString());

    // A paste of a real hex byte commits like typing.
    f.hexEditor()->selectAll();
    f.hexEditor()->insert(QStringLiteral("7e"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), 0x7E);
    QCOMPARE(f.changes(0), QStringLiteral("5,"));
}

void FormEditing::charWithoutSingleByteCodeCommitsNothing() {
    FormFixture f;
    f.load(FormFixture::counting(100));
    f.clickByte(0x41, true);
    QCOMPARE(f.charEditor()->text(), QStringLiteral("A"));
    f.type(QString(QChar(0x0416))); // Cyrillic Zhe: neither shown by the dump nor in 1252
    QVERIFY(!f.st().FileChanged);
    QCOMPARE(static_cast<unsigned char>(f.memory()[0x41]), 0x41);
    QCOMPARE(f.charEditor()->text(), QStringLiteral("A"));
    QCOMPARE(f.st().SelectedOffset, 0x41);
}

void FormEditing::commitAtLastByteOfPageStaysPut() {
    FormFixture f;
    f.load(FormFixture::counting(1024));
    f.clickByte(511);
    f.type(QStringLiteral("ab"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[511]), 0xAB);
    QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("Ughh sel off page?!")});
    QCOMPARE(f.st().SelectedOffset, 511);
    QVERIFY(f.hexEditor()->isVisible());
    QCOMPARE(f.host.txtEdit().left(), 324.0);
    QCOMPARE(f.host.txtEdit().top(), 280.0);
    QCOMPARE(f.scrollBar()->value(), 0);
    // A further digit replaces the second one and commits the same byte again.
    f.type(QStringLiteral("c"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[511]), 0xAC);
    QCOMPARE(f.changes(0), QStringLiteral("511,511,"));
}

void FormEditing::commitAtLastByteOfFileClosesEditors() {
    FormFixture f;
    f.load(FormFixture::counting(700));
    f.scrollBar()->setValue(1);
    f.clickByte(699 - 512);
    f.type(QStringLiteral("00"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[699]), 0x00);
    QVERIFY(!f.hexEditor()->isVisible());
    QVERIFY(!f.charEditor()->isVisible());
    QCOMPARE(f.st().SelectedOffset, -1);
    QVERIFY(f.looksHighlighted(699 - 512));
    QCOMPARE(f.changes(1), QStringLiteral("699,"));
    QVERIFY(f.dialogs.messages().isEmpty());
}

void FormEditing::changeListKeepsOrderAndRepeats() {
    FormFixture f;
    f.load(FormFixture::counting(2048));
    for (int offset : {5, 17, 5}) {
        f.clickByte(offset);
        f.type(QStringLiteral("ee"));
    }
    QCOMPARE(f.changes(0), QStringLiteral("5,17,5,"));
    f.scrollBar()->setValue(1);
    QVERIFY(f.looksPlain(5));
    f.scrollBar()->setValue(0);
    QVERIFY(f.looksHighlighted(5));
    QVERIFY(f.looksHighlighted(17));
    QVERIFY(f.looksPlain(6)); // the editor was there, but nothing was typed
    QCOMPARE(f.st().SelectedOffset, 5);
}

void FormEditing::pagingRestoresHighlights() {
    FormFixture f;
    f.load(FormFixture::counting(5 * 512));
    f.scrollBar()->setValue(3);
    f.clickByte(10);
    f.type(QStringLiteral("11"));
    f.scrollBar()->setValue(4);
    QVERIFY(!f.hexEditor()->isVisible());
    f.clickByte(20);
    f.type(QStringLiteral("22"));
    QCOMPARE(f.changes(3), QStringLiteral("1546,"));
    QCOMPARE(f.changes(4), QStringLiteral("2068,"));
    f.scrollBar()->setValue(2);
    for (int i = 0; i < 512; i += 37) {
        QVERIFY(f.looksPlain(i));
    }
    f.scrollBar()->setValue(3);
    QVERIFY(f.looksHighlighted(10));
    QVERIFY(f.looksPlain(20));
    f.scrollBar()->setValue(4);
    QVERIFY(f.looksHighlighted(20));
    QVERIFY(f.looksPlain(10));
}

void FormEditing::pageKeys() {
    FormFixture f;
    f.load(FormFixture::counting(5 * 512));
    f.scrollBar()->setValue(2);
    f.clickByte(0);
    QTest::keyClick(f.hexEditor(), Qt::Key_PageDown);
    QCOMPARE(f.scrollBar()->value(), 3);
    QVERIFY(!f.hexEditor()->isVisible());

    f.clickByte(0);
    QTest::keyClick(f.hexEditor(), Qt::Key_PageUp);
    QCOMPARE(f.scrollBar()->value(), 2);

    f.scrollBar()->setValue(0);
    f.clickByte(0);
    QTest::keyClick(f.hexEditor(), Qt::Key_PageUp);
    QCOMPARE(f.scrollBar()->value(), 0);
    QVERIFY(f.hexEditor()->isVisible()); // nothing was redrawn

    f.scrollBar()->setValue(4);
    f.clickByte(0);
    QTest::keyClick(f.hexEditor(), Qt::Key_PageDown);
    QCOMPARE(f.scrollBar()->value(), 4);
    QVERIFY(f.hexEditor()->isVisible());

    // The character editor has no page keys.
    f.clickByte(0, true);
    QTest::keyClick(f.charEditor(), Qt::Key_PageUp);
    QCOMPARE(f.scrollBar()->value(), 4);
}

void FormEditing::lastPageFailureStepsBack() {
    FormFixture f;
    f.load(FormFixture::counting(1000)); // pages 0 and 1
    // A range that reaches past the data: page 2 cannot be drawn.
    f.scrollBar()->setMaximum(2);
    f.scrollBar()->setValue(2);
    QCOMPARE(f.scrollBar()->value(), 1);
    QCOMPARE(f.scrollBar()->maximum(), 1);
    QVERIFY(f.dialogs.messages().isEmpty()); // page 2 starts past the end: no message
    // Page 1 is on screen: its first byte can be selected.
    f.clickByte(0);
    QCOMPARE(f.st().SelectedOffset, 512);

    // A failure on a page that is not the last leaves the value alone.
    FormFixture g;
    g.load(FormFixture::counting(1000));
    g.scrollBar()->setMaximum(3);
    g.scrollBar()->setValue(2);
    QCOMPARE(g.scrollBar()->value(), 2);
    QCOMPARE(g.scrollBar()->maximum(), 3);
}

void FormEditing::clicksOutsideTheColumns_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("withShift");
    QTest::addColumn<bool>("stillHighlighted");
    QTest::newRow("offset text") << 20.0 << 3.0 << false << false;
    QTest::newRow("gap between columns") << 350.0 << 3.0 << false << false;
    QTest::newRow("offset text with shift") << 20.0 << 3.0 << true << true;
    QTest::newRow("gap with shift") << 345.0 << 3.0 << true << true;
}

void FormEditing::clicksOutsideTheColumns() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, withShift);
    QFETCH(bool, stillHighlighted);
    FormFixture f;
    f.load(FormFixture::counting(600));
    f.clickByte(3);
    f.clickAt(x, y, Qt::LeftButton, withShift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(f.st().SelectedOffset, 3);
    QCOMPARE(f.looksHighlighted(3), stillHighlighted);
    QCOMPARE(f.hexEditor()->isVisible(), stillHighlighted);
}

void FormEditing::modifierClicksKeepHighlights() {
    FormFixture f;
    f.load(FormFixture::counting(600));
    f.clickByte(1);
    f.clickByte(2, false, Qt::LeftButton, Qt::ShiftModifier);
    f.clickByte(3, true, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(f.looksHighlighted(1));
    QVERIFY(f.looksHighlighted(2));
    QVERIFY(f.looksHighlighted(3));
    QCOMPARE(f.st().SelectedOffset, 3);
    // Both editors are open: the hex one on byte 2, the character one on byte 3.
    QVERIFY(f.hexEditor()->isVisible());
    QVERIFY(f.charEditor()->isVisible());
    QCOMPARE(f.host.txtEdit().left(), 90.0);
    QCOMPARE(f.host.txtChr().left(), 378.0);
    // A plain click removes the highlight of the selected byte only.
    f.clickByte(4);
    QVERIFY(f.looksHighlighted(1));
    QVERIFY(f.looksHighlighted(2));
    QVERIFY(f.looksPlain(3));
    QVERIFY(f.looksHighlighted(4));
    QVERIFY(!f.charEditor()->isVisible());

    // Past the end of the file (page 1 holds offsets 512 to 599): nothing selected.
    f.scrollBar()->setValue(1);
    f.clickAt(54 + 18 * 10, 9 * 10 + 3);
    QCOMPARE(f.st().SelectedOffset, -1);
    QVERIFY(!f.hexEditor()->isVisible());
}

// A modifier click in the other column selects another byte while an editor stays
// open; typing into that editor afterwards changes the byte it covers.
void FormEditing::entryIsForTheByteUnderTheEditor() {
    FormFixture f;
    QByteArray data = FormFixture::counting(1024);
    data[5] = 0x41;
    f.load(data);
    f.clickByte(5);
    // Right of the character column on row 31: a byte of the next page.
    f.clickAt(460, 283, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(f.st().SelectedOffset, 512);
    QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("Ughh sel off page?!")});
    QTest::mouseClick(f.hexEditor(), Qt::LeftButton);
    QTest::keyClick(f.hexEditor(), Qt::Key_Home);
    FormFixture::type(QStringLiteral("12"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), 0x12);
    QCOMPARE(f.changes(0), QStringLiteral("5,"));
    QVERIFY(f.looksHighlighted(5));
    QCOMPARE(f.st().SelectedOffset, 6);
    QCOMPARE(f.host.txtEdit().left(), 162.0);
    QCOMPARE(f.dialogs.messages().size(), 1); // no further message, now or on redraw
    f.scrollBar()->setValue(1);
    f.scrollBar()->setValue(0);
    QCOMPARE(f.dialogs.messages().size(), 1);
    QVERIFY(f.looksHighlighted(5));

    // The same with the character editor left open over byte 9.
    f.clickByte(9, true);
    f.clickByte(20, false, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(f.charEditor(), Qt::LeftButton);
    QTest::keyClick(f.charEditor(), Qt::Key_Home);
    FormFixture::type(QStringLiteral("K"));
    QCOMPARE(f.memory()[9], 'K');
    QCOMPARE(f.memory()[20], data[20]);
    QCOMPARE(f.changes(0), QStringLiteral("5,9,"));
    QCOMPARE(f.host.txtChr().left(), 360.0 + 6 * 10);
}

void FormEditing::otherButtonsOpenTheMenu() {
    FormFixture f;
    f.load(FormFixture::counting(600));
    f.clickByte(7);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        f.clickByte(9, false, b);
    }
    QCOMPARE(f.menu.shown, 2);
    QCOMPARE(f.menu.items, (QStringList{"Save Changes", "Save As", "JumpTo Offset"}));
    QCOMPARE(f.st().SelectedOffset, 7);
    QVERIFY(f.looksHighlighted(7));
    QVERIFY(f.looksPlain(9));
    QVERIFY(f.hexEditor()->isVisible());
}

void FormEditing::nothingHappensBeforeAFileIsLoaded() {
    FormFixture f;
    f.clickByte(5);
    f.clickByte(5, false, Qt::RightButton);
    QCOMPARE(f.menu.shown, 0);
    QCOMPARE(f.st().SelectedOffset, -1);
    QVERIFY(!f.hexEditor()->isVisible());
}

void FormEditing::highlightThenPlainGivesBackThePagePixels() {
    FormFixture f;
    QByteArray data = FormFixture::counting(512);
    f.load(data);
    const QImage before = f.host.surfaceImage();
    f.clickByte(0x4A);
    QVERIFY(f.looksHighlighted(0x4A));
    QVERIFY(f.host.surfaceImage() != before);
    f.clickAt(20, 3); // plain click on the offset text repaints the byte plain
    QCOMPARE(f.host.surfaceImage(), before);
}

QTEST_MAIN(FormEditing)
#include "test_form_editing.moc"
