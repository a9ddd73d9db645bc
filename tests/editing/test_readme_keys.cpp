// SPDX-License-Identifier: MIT
// README's table of keys against the form's table of commands: the same commands in
// the same order, each with the same keys as the window takes and the list of keys
// (F1) names them, and a description that begins with the command's line in that
// list; and the sentence on what works before a file is loaded names the keys of
// the commands that do.
#include "frm_byteloom.h"

#include <QFile>
#include <QTest>

using namespace bl;

namespace {

struct ReadmeRow {
    QString keys;
    QString description;
};

QString readme() {
    QFile f(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../README.md"));
    if (!f.open(QIODevice::ReadOnly)) {
        qFatal("cannot read README.md");
    }
    return QString::fromUtf8(f.readAll());
}

// The rows of the table under "## Keys", header and rule left out.
std::vector<ReadmeRow> keysTable(const QString& text) {
    const qsizetype at = text.indexOf(QStringLiteral("\n## Keys\n"));
    std::vector<ReadmeRow> rows;
    if (at < 0) {
        return rows;
    }
    const QStringList lines = text.mid(at).split(QLatin1Char('\n'));
    bool inTable = false;
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1Char('|'))) {
            if (inTable) {
                break;
            }
            continue;
        }
        inTable = true;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4 || cells[1].trimmed() == QLatin1String("Key") ||
            cells[1].startsWith(QLatin1String("---"))) {
            continue;
        }
        rows.push_back({cells[1].trimmed(), cells.mid(2, cells.size() - 3).join('|').trimmed()});
    }
    return rows;
}

QString keysOf(const FormCommandRow& row) {
    QStringList names;
    for (const KeyChord key : row.keys) {
        names << keyText(key);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

class TestReadmeKeys : public QObject {
    Q_OBJECT
private slots:
    void tableMatchesTheCommands();
    void keysBeforeAFile();
};

void TestReadmeKeys::tableMatchesTheCommands() {
    const std::vector<ReadmeRow> rows = keysTable(readme());
    QStringList readmeKeys;
    for (const ReadmeRow& r : rows) {
        readmeKeys << r.keys;
    }
    QStringList tableKeys;
    for (const FormCommandRow& row : FrmByteloom::commands()) {
        tableKeys << keysOf(row);
    }
    QCOMPARE(readmeKeys, tableKeys);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FormCommandRow& row = FrmByteloom::commands()[i];
        if (!rows[i].description.startsWith(row.help)) {
            QFAIL(qPrintable(QStringLiteral("README's %1 says \"%2\", not first \"%3\"")
                                 .arg(rows[i].keys, rows[i].description, row.help)));
        }
    }
}

void TestReadmeKeys::keysBeforeAFile() {
    QStringList anyTime;
    for (const FormCommandRow& row : FrmByteloom::commands()) {
        if (!row.needsFile) {
            anyTime << keysOf(row);
        }
    }
    const QString sentence =
        QStringLiteral("Before a file is loaded, every key but %1 does nothing")
            .arg(anyTime.join(QStringLiteral(" and ")));
    const QString text = readme().simplified();
    QVERIFY2(text.contains(sentence), qPrintable(sentence));
}

QTEST_GUILESS_MAIN(TestReadmeKeys)
#include "test_readme_keys.moc"
