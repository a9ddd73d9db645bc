// SPDX-License-Identifier: MIT
// What a screen reader reads off the real widgets while the real form runs (Qt's
// accessibility interfaces on the offscreen platform): the dump's page as text, the
// editor named by its byte with the byte's text as its value, and the page bar's
// offsets, after a load, a click, a commit and a page turn.
#include "form_fixture.h"

#include <QAccessible>
#include <QAccessibleTextInterface>

using bl::test::FormFixture;

namespace {

QAccessibleInterface* reader(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface) {
        qFatal("no accessible interface");
    }
    return iface;
}

QStringList dumpLines(FormFixture& f) {
    QAccessibleTextInterface* text = reader(f.host.surfaceWidget())->textInterface();
    return text->text(0, text->characterCount()).split(QLatin1Char('\n'));
}

} // namespace

class FormReader : public QObject {
    Q_OBJECT
private slots:
    void loadClickCommitTurn();
};

void FormReader::loadClickCommitTurn() {
    FormFixture f;
    f.load(FormFixture::counting(1112));
    QCOMPARE(reader(f.host.surfaceWidget())->text(QAccessible::Name), QStringLiteral("Dump"));
    QStringList lines = dumpLines(f);
    QCOMPARE(lines.size(), 32);
    QCOMPARE(lines[4], QStringLiteral("000040   40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F"
                                      "    @ABCDEFGHIJKLMNO"));
    QAccessibleInterface* bar = reader(f.scrollBar());
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Page"));
    QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("000000 to 0001FF"));

    f.clickByte(0x45);
    QAccessibleInterface* hex = reader(f.hexEditor());
    QCOMPARE(hex->text(QAccessible::Name), QStringLiteral("Byte 000045, hex"));
    QCOMPARE(hex->text(QAccessible::Value), QStringLiteral("45"));
    QVERIFY(hex->state().focused);

    FormFixture::type(QStringLiteral("6d"));
    QCOMPARE(hex->text(QAccessible::Name), QStringLiteral("Byte 000046, hex"));
    QCOMPARE(hex->text(QAccessible::Value), QStringLiteral("46"));
    QCOMPARE(dumpLines(f)[4], QStringLiteral("000040   40 41 42 43 44 6D 46 47 48 49 4A 4B 4C 4D "
                                             "4E 4F    @ABCDmFGHIJKLMNO"));

    f.clickByte(0x1F, true);
    QAccessibleInterface* chr = reader(f.charEditor());
    QCOMPARE(chr->text(QAccessible::Name), QStringLiteral("Byte 00001F, character"));
    QCOMPARE(chr->text(QAccessible::Value), QStringLiteral("."));

    f.scrollBar()->setValue(2);
    QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("000400 to 000457"));
    lines = dumpLines(f);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.front().left(6), QStringLiteral("000400"));
    QCOMPARE(lines.back().left(6), QStringLiteral("000450"));
}

QTEST_MAIN(FormReader)
#include "test_form_reader.moc"
