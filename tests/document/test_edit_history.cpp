// SPDX-License-Identifier: MIT
// The undo history of byte edits: a table of steps with the bytes, marks, change
// lists and flags they leave, the default bound, and seeded random runs checked after
// every step against a plain model that keeps every state ever reached as a tree.
#include "edit_history.h"

#include <QTest>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

using namespace bl;

namespace {

QString hex2(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString describe(const std::optional<ByteEdit>& edit) {
    if (!edit) {
        return QStringLiteral("none");
    }
    return QString::number(edit->offset) + QLatin1Char('=') + hex2(edit->value) +
           (edit->column == EditColumn::Hex ? QStringLiteral(" hex") : QStringLiteral(" char"));
}

// A document of 2300 bytes (five pages), byte o holding o & 0xFF, and the history
// beside it; the bytes take what the history hands back.
struct Document {
    explicit Document(std::size_t limit) : history(limit) {
        for (int o = 0; o < 2300; ++o) {
            original.push_back(static_cast<char>(o & 0xFF));
        }
        bytes = original;
    }

    std::uint8_t at(int offset) const { return static_cast<std::uint8_t>(bytes[offset]); }
    void store(const std::optional<ByteEdit>& edit) {
        if (edit) {
            bytes[edit->offset] = static_cast<char>(edit->value);
        }
        last = describe(edit);
    }

    // Steps separated by blanks: "h5=41" (or "c5=41") commits 0x41 to offset 5 in the
    // hex (character) editor; "u" undoes, "r" redoes, "s" saves, "l" loads the
    // document as it is.
    void play(const QString& script) {
        for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("u")) {
                store(history.undo());
            } else if (step == QLatin1String("r")) {
                store(history.redo());
            } else if (step == QLatin1String("s")) {
                history.markSaved();
            } else if (step == QLatin1String("l")) {
                history.clear();
                original = bytes;
            } else {
                const EditColumn column =
                    step.startsWith(QLatin1Char('c')) ? EditColumn::Char : EditColumn::Hex;
                const qsizetype eq = step.indexOf(QLatin1Char('='));
                const int offset = step.mid(1, eq - 1).toInt();
                const auto value = static_cast<std::uint8_t>(step.mid(eq + 1).toInt(nullptr, 16));
                history.record(offset, at(offset), value, column);
                bytes[offset] = static_cast<char>(value);
            }
        }
    }

    // "0:5,17,5, 3:1546," for the pages with a change list.
    QString lists() const {
        QStringList pages;
        for (int p = 0; p < 5; ++p) {
            const QString text = history.pageChanges(p);
            if (!text.isEmpty()) {
                pages << QString::number(p) + QLatin1Char(':') + text;
            }
        }
        return pages.join(QLatin1Char(' '));
    }
    QString highlighted() const {
        QStringList offsets;
        for (int o = 0; o < bytes.size(); ++o) {
            if (history.isHighlighted(o)) {
                offsets << QString::number(o);
            }
        }
        return offsets.join(QLatin1Char(','));
    }
    // The bytes that differ from the file as loaded: "5=43,17=42".
    QString changedBytes() const {
        QStringList items;
        for (int o = 0; o < bytes.size(); ++o) {
            if (bytes[o] != original[o]) {
                items << QString::number(o) + QLatin1Char('=') + hex2(at(o));
            }
        }
        return items.join(QLatin1Char(','));
    }
    QString moves() const {
        return QString(history.canUndo() ? QLatin1Char('U') : QLatin1Char('-')) +
               QString(history.canRedo() ? QLatin1Char('R') : QLatin1Char('-'));
    }

    EditHistory history;
    QByteArray original;
    QByteArray bytes;
    QString last; // what the last undo or redo handed back
};

// The plain model: every state ever reached since the load is a node of a tree (an
// entry leads from its parent to it), and the marks follow from the definition: the
// bytes touched by the entries on the tree path between the state now and the state
// saved.
struct Model {
    struct Node {
        int parent = -1;
        int depth = 0;
        int offset = -1;
        std::uint8_t oldValue = 0;
        std::uint8_t newValue = 0;
        EditColumn column = EditColumn::Hex;
    };

    Model(std::size_t limit, const QByteArray& file) : limit(limit), bytes(file) { load(); }

    void load() {
        nodes.assign(1, Node{});
        line.assign(1, 0);
        cursor = 0;
        oldest = 0;
        saved = 0;
        afterSave();
    }
    void afterSave() {
        changes.clear();
        commits.clear();
        undoneSinceSave = false;
    }
    void save() {
        saved = line[cursor];
        afterSave();
    }
    void record(int offset, std::uint8_t value, EditColumn column) {
        const int parent = line[cursor];
        nodes.push_back({parent, nodes[parent].depth + 1, offset, byte(offset), value, column});
        line.resize(cursor + 1);
        line.push_back(static_cast<int>(nodes.size()) - 1);
        ++cursor;
        const std::size_t kept = line.size() - 1;
        if (kept > limit) {
            oldest = std::max(oldest, kept - limit);
        }
        bytes[offset] = static_cast<char>(value);
        changes[offset / 512].push_back(offset);
        commits[offset / 512] += QString::number(offset) + QLatin1Char(',');
    }
    std::optional<ByteEdit> undo() {
        if (cursor == oldest) {
            return std::nullopt;
        }
        const Node& n = nodes[line[cursor]];
        --cursor;
        return step(n, n.oldValue);
    }
    std::optional<ByteEdit> redo() {
        if (cursor + 1 == line.size()) {
            return std::nullopt;
        }
        ++cursor;
        const Node& n = nodes[line[cursor]];
        return step(n, n.newValue);
    }
    ByteEdit step(const Node& n, std::uint8_t value) {
        bytes[n.offset] = static_cast<char>(value);
        changes[n.offset / 512].push_back(n.offset);
        undoneSinceSave = true;
        return {n.offset, value, n.column};
    }

    std::set<int> highlighted() const {
        std::set<int> touched;
        int a = line[cursor];
        int b = saved;
        while (a != b) {
            int& deeper = nodes[a].depth >= nodes[b].depth ? a : b;
            touched.insert(nodes[deeper].offset);
            deeper = nodes[deeper].parent;
        }
        return touched;
    }
    bool fileChanged() const { return line[cursor] != saved; }
    std::uint8_t byte(int offset) const { return static_cast<std::uint8_t>(bytes[offset]); }

    std::size_t limit;
    QByteArray bytes;
    std::vector<Node> nodes;
    std::vector<int> line; // the states undo and redo walk, from the load on
    std::size_t cursor = 0;
    std::size_t oldest = 0; // undo stops at line[oldest]
    int saved = 0;
    std::map<int, std::vector<int>> changes; // per page: commits, undos, redos since the save
    std::map<int, QString> commits;          // per page: the commits alone, as text
    bool undoneSinceSave = false;
};

QString asText(const std::vector<std::int32_t>& offsets) {
    QString text;
    for (const std::int32_t o : offsets) {
        text += QString::number(o) + QLatin1Char(',');
    }
    return text;
}

// What the history says against the model after a step, or nothing when they agree.
// touched: every offset committed so far.
QString disagreement(const EditHistory& history, const Model& model, const QByteArray& bytes,
                     const std::set<int>& touched, int pages) {
    if (bytes != model.bytes) {
        return QStringLiteral("bytes");
    }
    if (history.fileChanged() != model.fileChanged()) {
        return QStringLiteral("changed");
    }
    if (history.canUndo() != (model.cursor > model.oldest) ||
        history.canRedo() != (model.cursor + 1 < model.line.size())) {
        return QStringLiteral("undo/redo possible");
    }
    const std::set<int> marked = model.highlighted();
    for (const int o : touched) {
        if (history.isHighlighted(o) != (marked.count(o) == 1)) {
            return QStringLiteral("mark of ") + QString::number(o);
        }
    }
    for (int p = 0; p < pages; ++p) {
        std::vector<std::int32_t> want;
        if (const auto it = model.changes.find(p); it != model.changes.end()) {
            std::copy_if(it->second.begin(), it->second.end(), std::back_inserter(want),
                         [&](int o) { return marked.count(o) == 1; });
        }
        const std::vector<std::int32_t> got = history.changesOfPage(p);
        const QString page = QStringLiteral("page ") + QString::number(p);
        if (got != want || history.pageChanges(p) != asText(want)) {
            return page + QStringLiteral(" lists ") + history.pageChanges(p) +
                   QStringLiteral(" instead of ") + asText(want);
        }
        // Every marked byte of the page is drawn from its list, and nothing else.
        std::set<int> markedHere;
        std::copy_if(marked.begin(), marked.end(), std::inserter(markedHere, markedHere.end()),
                     [&](int o) { return o / 512 == p; });
        if (std::set<int>(got.begin(), got.end()) != markedHere) {
            return page + QStringLiteral(": the list is not the marked bytes");
        }
        // With nothing undone or redone, the lists are the commits alone.
        const auto commits = model.commits.find(p);
        const QString committed = commits == model.commits.end() ? QString() : commits->second;
        if (!model.undoneSinceSave && history.pageChanges(p) != committed) {
            return page + QStringLiteral(" lists ") + history.pageChanges(p) +
                   QStringLiteral(" instead of the commits ") + committed;
        }
    }
    return {};
}

} // namespace

class TestEditHistory : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void defaultBoundKeepsAMillionEntries();
    void randomRunsAgreeWithTheModel_data();
    void randomRunsAgreeWithTheModel();
};

namespace {
// One row of the steps table. moves: U when there is an entry to undo, R when there is
// one to redo. last: what the last undo or redo handed back. bytes: those that differ
// from the file as loaded.
struct StepCase {
    const char* name;
    int limit; // 0: the default
    const char* script;
    const char* lists;
    const char* highlighted;
    bool changed;
    const char* moves;
    const char* last;
    const char* bytes;
};

const StepCase kStepCases[] = {
    {"loaded: nothing", 0, "", "", "", false, "--", "", ""},
    {"commits listed in order, repeats kept", 0, "h5=41 h17=42 h5=43", "0:5,17,5,", "5,17", true,
     "U-", "", "5=43,17=42"},
    {"each page lists its own bytes, in plain digits", 0, "h1546=AA h5=41 c1030=20 h1100=01",
     "0:5, 2:1030,1100, 3:1546,", "5,1030,1100,1546", true, "U-", "",
     "5=41,1030=20,1100=01,1546=AA"},
    {"a commit of the value the byte has marks it", 0, "h5=05", "0:5,", "5", true, "U-", "", ""},
    {"undo hands back the old value and its editor", 0, "h5=41 c17=42 u", "0:5,", "5", true, "UR",
     "17=11 char", "5=41"},
    {"undo back to the load clears marks and changed", 0, "h5=41 h17=42 u u", "", "", false, "-R",
     "5=05 hex", ""},
    {"undo of one of two commits of a byte keeps it marked", 0, "h5=41 h5=42 u", "0:5,5,5,", "5",
     true, "UR", "5=41 hex", "5=41"},
    {"redo hands back the new value and marks again", 0, "h5=41 c17=42 u u r r",
     "0:5,17,17,5,5,17,", "5,17", true, "U-", "17=42 char", "5=41,17=42"},
    {"nothing to undo", 0, "h5=41 u u", "", "", false, "-R", "none", ""},
    {"nothing to redo", 0, "h5=41 r", "0:5,", "5", true, "U-", "none", "5=41"},
    {"save clears the marks and keeps the entries", 0, "h5=41 h17=42 s", "", "", false, "U-", "",
     "5=41,17=42"},
    {"commits after a save are listed alone", 0, "h5=41 s h17=42 h5=43", "0:17,5,", "5,17", true,
     "U-", "", "5=43,17=42"},
    {"undo past a save marks the byte again", 0, "h5=41 s u", "0:5,", "5", true, "-R", "5=05 hex",
     ""},
    {"redo back to the save clears it", 0, "h5=41 s u r", "", "", false, "U-", "5=41 hex", "5=41"},
    {"undo back to a save after more commits clears them", 0, "h5=41 s h17=42 h20=43 u u", "", "",
     false, "UR", "17=11 hex", "5=41"},
    {"a new entry after an undo drops the redo branch", 0, "h5=41 h17=42 h18=43 u u h20=44 r",
     "0:5,20,", "5,20", true, "U-", "none", "5=41,20=44"},
    {"saved state dropped: its bytes stay marked, back to the fork", 0, "h5=41 s u h17=42 u",
     "0:5,", "5", true, "-R", "17=11 hex", ""},
    {"saved state dropped: below the fork the bytes passed are marked", 0,
     "h3=41 h5=42 s u h17=43 u u", "0:5,3,", "3,5", true, "-R", "3=03 hex", ""},
    {"saved state dropped: redo along the new branch marks it too", 0, "h5=41 s u h17=42 u r",
     "0:5,17,17,17,", "5,17", true, "U-", "17=42 hex", "17=42"},
    {"saved state dropped: the next save ends it", 0, "h5=41 s u h17=42 u s", "", "", false, "-R",
     "17=11 hex", ""},
    {"a branch dropped ahead of the saved state changes nothing", 0, "h5=41 h17=42 u s h20=43 u",
     "", "", false, "UR", "20=14 hex", "5=41"},
    {"bound: undo stops at the oldest entry kept", 2, "h3=41 h5=42 h7=43 u u u", "0:3,", "3", true,
     "-R", "none", "3=41"},
    {"bound: a save among the kept entries stays reachable", 2, "h3=41 s h5=42 h7=43 u u", "", "",
     false, "-R", "5=05 hex", "3=41"},
    {"bound: a save older than the kept entries is changed for good", 2,
     "h3=41 s h5=42 h7=43 h9=44 u u", "0:5,", "5", true, "-R", "7=07 hex", "3=41,5=42"},
    {"bound of one: the same byte twice", 1, "h5=41 h5=42 u", "0:5,5,5,", "5", true, "-R",
     "5=41 hex", "5=41"},
    {"load empties the history", 0, "h5=41 h17=42 u l r", "", "", false, "--", "none", ""},
    {"load after a dropped saved state starts clean", 0, "h5=41 s u h17=42 l", "", "", false, "--",
     "5=05 hex", ""},
};
} // namespace

void TestEditHistory::steps_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("bytes");
    for (const StepCase& c : kStepCases) {
        QTest::newRow(c.name) << c.limit << QString::fromLatin1(c.script)
                              << QString::fromLatin1(c.lists) << QString::fromLatin1(c.highlighted)
                              << c.changed << QString::fromLatin1(c.moves)
                              << QString::fromLatin1(c.last) << QString::fromLatin1(c.bytes);
    }
}

void TestEditHistory::steps() {
    QFETCH(int, limit);
    QFETCH(QString, script);
    Document doc(limit == 0 ? EditHistory::kDefaultLimit : static_cast<std::size_t>(limit));
    doc.play(script);
    QTEST(doc.lists(), "lists");
    QTEST(doc.highlighted(), "highlighted");
    QTEST(doc.history.fileChanged(), "changed");
    QTEST(doc.moves(), "moves");
    QTEST(doc.last, "last");
    QTEST(doc.changedBytes(), "bytes");
}

// A million entries are kept: after 1,000,001 commits, the first (the only one at
// offset 5000) is gone and a million undos reach the state after it.
void TestEditHistory::defaultBoundKeepsAMillionEntries() {
    EditHistory history;
    history.record(5000, 0, 1, EditColumn::Hex);
    for (int i = 0; i < 1'000'000; ++i) {
        history.record(i % 1000, static_cast<std::uint8_t>(i / 1000),
                       static_cast<std::uint8_t>(i / 1000 + 1), EditColumn::Char);
    }
    QCOMPARE(history.size(), std::size_t{1'000'000});
    int undone = 0;
    std::optional<ByteEdit> edit;
    while (const auto e = history.undo()) {
        edit = e;
        ++undone;
    }
    QCOMPARE(undone, 1'000'000);
    QCOMPARE(edit, (ByteEdit{0, 0, EditColumn::Char}));
    QVERIFY(history.fileChanged());
    QVERIFY(history.isHighlighted(5000));
    QVERIFY(!history.isHighlighted(0));
    QCOMPARE(history.pageChanges(0), QString());
    QCOMPARE(history.pageChanges(9), QStringLiteral("5000,"));
}

void TestEditHistory::randomRunsAgreeWithTheModel_data() {
    QTest::addColumn<int>("limit");
    QTest::newRow("bound 1") << 1;
    QTest::newRow("bound 2") << 2;
    QTest::newRow("bound 3") << 3;
    QTest::newRow("bound 8") << 8;
    QTest::newRow("default bound") << static_cast<int>(EditHistory::kDefaultLimit);
}

// Commits, undo and redo runs, saves and loads at random over a 1100-byte file (three
// pages), mostly on a few offsets so that bytes are edited again and again. After
// every step: the byte handed back, the bytes, changed, what can be undone and redone,
// the marks of every byte touched, each page's change list and, while nothing was
// undone or redone since the last save or load, the lists as the commits alone give
// them.
void TestEditHistory::randomRunsAgreeWithTheModel() {
    QFETCH(int, limit);
    static const int kHot[] = {0, 1, 2, 5, 17, 255, 510, 511, 512, 513, 600, 1023, 1024, 1099};
    constexpr int kLength = 1100;
    constexpr int kPages = 3;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        QByteArray file;
        for (int o = 0; o < kLength; ++o) {
            file.push_back(static_cast<char>(rng()));
        }
        EditHistory history(static_cast<std::size_t>(limit));
        Model model(static_cast<std::size_t>(limit), file);
        QByteArray bytes = file;
        std::set<int> touched;
        QStringList steps; // the run so far, for the message of a failure
        for (int stepNo = 0; stepNo < 600; ++stepNo) {
            const unsigned pick = rng() % 100;
            QString problem;
            auto undoOrRedo = [&](bool isUndo) {
                const std::optional<ByteEdit> got = isUndo ? history.undo() : history.redo();
                const std::optional<ByteEdit> want = isUndo ? model.undo() : model.redo();
                steps << QLatin1String(isUndo ? "u" : "r");
                if (got != want) {
                    problem = QStringLiteral("handed back ") + describe(got) +
                              QStringLiteral(" instead of ") + describe(want);
                }
                if (got) {
                    bytes[got->offset] = static_cast<char>(got->value);
                }
            };
            if (pick < 45) {
                const int offset = rng() % 5 == 0 ? static_cast<int>(rng() % kLength)
                                                  : kHot[rng() % std::size(kHot)];
                const unsigned kind = rng() % 3;
                const auto value = kind == 0   ? static_cast<std::uint8_t>(bytes[offset])
                                   : kind == 1 ? static_cast<std::uint8_t>(file[offset])
                                               : static_cast<std::uint8_t>(rng());
                const EditColumn column = rng() % 2 == 0 ? EditColumn::Hex : EditColumn::Char;
                history.record(offset, static_cast<std::uint8_t>(bytes[offset]), value, column);
                model.record(offset, value, column);
                bytes[offset] = static_cast<char>(value);
                touched.insert(offset);
                steps << QLatin1String(column == EditColumn::Hex ? "h" : "c") +
                             QString::number(offset) + QLatin1Char('=') + hex2(value);
            } else if (pick < 72) {
                for (unsigned n = 1 + rng() % 4; n > 0 && problem.isEmpty(); --n) {
                    undoOrRedo(true);
                }
            } else if (pick < 88) {
                for (unsigned n = 1 + rng() % 3; n > 0 && problem.isEmpty(); --n) {
                    undoOrRedo(false);
                }
            } else if (pick < 98) {
                history.markSaved();
                model.save();
                steps << QStringLiteral("s");
            } else {
                history.clear();
                model.load();
                steps << QStringLiteral("l");
            }
            if (problem.isEmpty()) {
                problem = disagreement(history, model, bytes, touched, kPages);
            }
            if (!problem.isEmpty()) {
                QFAIL(qPrintable(QStringLiteral("seed %1 step %2: %3 after %4")
                                     .arg(seed)
                                     .arg(stepNo)
                                     .arg(problem, steps.join(QLatin1Char(' ')))));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestEditHistory)
#include "test_edit_history.moc"
