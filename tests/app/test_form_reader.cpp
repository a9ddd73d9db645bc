// SPDX-License-Identifier: MIT
// What a screen reader reads off the real widgets while the real form runs (Qt's
// accessibility interfaces on the offscreen platform): the table of
// reader_names_table.h, which test_reader_names runs on the in-memory controls, and
// what only the real controls tell: their names and roles' values, and the focus.
#include "form_fixture.h"
#include "qt_form.h"
#include "reader_names_table.h"

#include <QAccessible>

using bl::test::FormFixture;

namespace {

QAccessibleInterface* reader(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface) {
        qFatal("no accessible interface");
    }
    return iface;
}

} // namespace

class FormReader : public QObject {
    Q_OBJECT
private slots:
    void namesAndValues_data() { bl::tables::readerNamesRows(bl::tables::kQt); }
    void namesAndValues() { bl::tables::readerNames(bl::test::openQtForm); }
    void controlsAndValues();
};

// The dump and the page bar by name; an editor's value is its byte's text, and the
// editor that has the keyboard focus says so.
void FormReader::controlsAndValues() {
    FormFixture f;
    f.load(FormFixture::counting(1112));
    QCOMPARE(reader(f.host.surfaceWidget())->text(QAccessible::Name), QStringLiteral("Dump"));
    QCOMPARE(reader(f.scrollBar())->text(QAccessible::Name), QStringLiteral("Page"));

    f.clickByte(0x45);
    QAccessibleInterface* hex = reader(f.hexEditor());
    QCOMPARE(hex->text(QAccessible::Value), QStringLiteral("45"));
    QVERIFY(hex->state().focused);
    FormFixture::type(QStringLiteral("6d"));
    QCOMPARE(hex->text(QAccessible::Value), QStringLiteral("46"));

    f.clickByte(0x1F, true);
    QAccessibleInterface* chr = reader(f.charEditor());
    QCOMPARE(chr->text(QAccessible::Value), QStringLiteral("."));
    QVERIFY(chr->state().focused);
    QVERIFY(!hex->state().focused);
}

QTEST_MAIN(FormReader)
#include "test_form_reader.moc"
