// SPDX-License-Identifier: MIT
// The guard against changes made on disk by another program, on the form over the
// in-memory files: what Save Changes (from the popup, or behind Yes at the question about
// unsaved edits) and the window's activation ask and do after the file was written in
// place, replaced, touched, deleted or replaced by a folder, with either answer.
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

namespace {

const QString kOther = QStringLiteral("/data/other.bin");

// The texts the user reads, for the document's path.
const QString kUnsaved =
    QStringLiteral("File been changed since last save, would you like to save it now?");
const QString kChanged = QStringLiteral(
    "\"/data/file.bin\" has been changed on disk by another program since it was loaded or "
    "saved here.\r\nReplace it with the bytes shown here?");
const QString kGone = QStringLiteral(
    "\"/data/file.bin\" is no longer on disk: another program has moved or deleted it.\r\n"
    "It will be written anew.");
const QString kReload =
    QStringLiteral("\"/data/file.bin\" has been changed on disk by another program.\r\nThere "
                   "are no unsaved changes here. Load it again?");
const QString kFolderNotSaved =
    QStringLiteral("Could not save \"/data/file.bin\": it is a folder, not a file.\r\nYour "
                   "changes have not been saved.");
const QString kFolderNotOpened =
    QStringLiteral("Cannot open \"/data/file.bin\": it is a folder, not a file.");
const QString kLinkedToOther = QStringLiteral(
    "\"/data/file.bin\" is now a symbolic link that leads to \"/data/other.bin\", not the file "
    "that was loaded or saved here. Nothing has been written through it.\r\nChoose where to "
    "save your changes.");
const QString kLinkedNowhere = QStringLiteral(
    "\"/data/file.bin\" is now a symbolic link that leads to \"/home/a/.profile\", not the "
    "file that was loaded or saved here. Nothing has been written through it.\r\nChoose where "
    "to save your changes.");
const QString kCannotLook =
    QStringLiteral("Could not save \"/data/file.bin\": Permission denied.\r\nYour changes have "
                   "not been saved.");

// Three pages; the user works on the last.
FileBytes original() {
    return counting(1500);
}
// The document after the user's edit of byte 1030 (page 2).
FileBytes ours() {
    FileBytes b = original();
    b[1030] = 0xAB;
    return b;
}

enum class Change {
    None,
    InPlace,
    Shorter,
    Replaced,
    Touched,
    Vanished,
    Folder,
    KeptTime, // the same size written in place, and the old time put back
    Unsearchable,
};
enum class Trigger { SaveEdited, SaveUnedited, CtrlS, CloseYes, DropYes, Activate, ActivateEdited };

// What the other program leaves in the file.
FileBytes theirs(Change change) {
    switch (change) {
    case Change::InPlace:
        return FileBytes(1500, 0xEE);
    case Change::Shorter:
        return FileBytes(700, 0xDD); // no page 2 any more
    case Change::Replaced:
        return FileBytes(2000, 0xCC);
    case Change::KeptTime:
        return FileBytes(1500, 0xBB);
    default:
        return original();
    }
}

void makeChange(FakeFiles& files, Change change) {
    switch (change) {
    case Change::None:
        break;
    case Change::InPlace:
    case Change::Shorter:
        files.otherWritesInPlace(kPath, theirs(change));
        break;
    case Change::Replaced:
        files.otherReplaces(kPath, theirs(change));
        break;
    case Change::Touched:
        files.otherTouches(kPath);
        break;
    case Change::Vanished:
        files.otherDeletes(kPath);
        break;
    case Change::Folder:
        files.otherDeletes(kPath);
        files.folders.insert(kPath);
        break;
    case Change::KeptTime:
        files.otherRewritesKeepingTime(kPath, theirs(change));
        break;
    case Change::Unsearchable:
        files.unsearchable.insert(kPath);
        break;
    }
}

// The form on page 2 of the document, edited there when the trigger needs it.
void openOnLastPage(FakeForm& f, bool edit) {
    f.files.content[kOther] = FileBytes(100, 0x11);
    f.scrollTo(2);
    if (edit) {
        f.pressHex(1030 - 1024);
        f.type(QStringLiteral("ab"));
        QVERIFY(f.changed());
    }
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Trigger)

class TestDiskGuard : public QObject {
    Q_OBJECT
private slots:
    void guard_data();
    void guard();
    void boxesAndTheirButtons();
    void asksOnceForEachChange();
    void noQuestionWhileABoxIsUp();
    void saveAsAsksNothingAndTakesTheNewFile();
    void eachSaveTakesTheFileAsSaved();
    void aWriteJustAfterTheReadIsSeen();
    void aLinkInTheFilesPlace_data();
    void aLinkInTheFilesPlace();
    void changedBetweenTheLookAndTheSave();
    void aFailedWriteInPlaceIsOurOwn();
};

void TestDiskGuard::guard_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("yes");             // the answer at the guard's question
    QTest::addColumn<QStringList>("messages"); // every box shown, in order
    QTest::addColumn<QString>("disk");         // "ours", "theirs", "original" or "folder"
    QTest::addColumn<int>("writes");           // how many times the form wrote the file
    QTest::addColumn<QString>("memory"); // the document: "ours", "theirs", "original", "other"
    QTest::addColumn<bool>("unsaved");   // FileChanged afterwards
    QTest::addColumn<int>("page");

    using C = Change;
    using T = Trigger;
    const QStringList none;
    const QStringList changed{kChanged};
    struct Row {
        const char* name;
        Change change;
        Trigger trigger;
        bool yes;
        QStringList messages;
        const char* disk;
        int writes;
        const char* memory;
        bool unsaved;
        int page;
    };
    const std::vector<Row> rows = {
        // Save Changes from the popup, after an edit.
        {"save: unchanged on disk", C::None, T::SaveEdited, true, none, "ours", 1, "ours", false,
         2},
        {"save: written in place, Yes", C::InPlace, T::SaveEdited, true, changed, "ours", 1, "ours",
         false, 2},
        {"save: written in place, No", C::InPlace, T::SaveEdited, false, changed, "theirs", 0,
         "ours", true, 2},
        {"save: shortened in place, No", C::Shorter, T::SaveEdited, false, changed, "theirs", 0,
         "ours", true, 2},
        {"save: replaced, Yes", C::Replaced, T::SaveEdited, true, changed, "ours", 1, "ours", false,
         2},
        {"save: replaced, No", C::Replaced, T::SaveEdited, false, changed, "theirs", 0, "ours",
         true, 2},
        {"save: touched, Yes", C::Touched, T::SaveEdited, true, changed, "ours", 1, "ours", false,
         2},
        {"save: touched, No", C::Touched, T::SaveEdited, false, changed, "original", 0, "ours",
         true, 2},
        {"save: deleted, written anew",
         C::Vanished,
         T::SaveEdited,
         true,
         {kGone},
         "ours",
         1,
         "ours",
         false,
         2},
        {"save: a folder in its place, Yes",
         C::Folder,
         T::SaveEdited,
         true,
         {kChanged, kFolderNotSaved},
         "folder",
         0,
         "ours",
         true,
         2},
        {"save: a folder in its place, No", C::Folder, T::SaveEdited, false, changed, "folder", 0,
         "ours", true, 2},
        // Only the bytes show this change: the size and the time are as they were.
        {"save: rewritten keeping size and time, Yes", C::KeptTime, T::SaveEdited, true, changed,
         "ours", 1, "ours", false, 2},
        {"save: rewritten keeping size and time, No", C::KeptTime, T::SaveEdited, false, changed,
         "theirs", 0, "ours", true, 2},
        // A file that cannot be looked at is a failed save, never one written anew.
        {"save: cannot look",
         C::Unsearchable,
         T::SaveEdited,
         true,
         {kCannotLook},
         "original",
         0,
         "ours",
         true,
         2},
        // Ctrl+S is Save Changes.
        {"Ctrl+S: written in place, Yes", C::InPlace, T::CtrlS, true, changed, "ours", 1, "ours",
         false, 2},
        {"Ctrl+S: replaced, No", C::Replaced, T::CtrlS, false, changed, "theirs", 0, "ours", true,
         2},
        // Save Changes with nothing edited writes too, so it is guarded too.
        {"save unedited: unchanged", C::None, T::SaveUnedited, true, none, "original", 1,
         "original", false, 2},
        {"save unedited: written in place, Yes", C::InPlace, T::SaveUnedited, true, changed,
         "original", 1, "original", false, 2},
        {"save unedited: written in place, No", C::InPlace, T::SaveUnedited, false, changed,
         "theirs", 0, "original", false, 2},
        {"save unedited: deleted, written anew",
         C::Vanished,
         T::SaveUnedited,
         true,
         {kGone},
         "original",
         1,
         "original",
         false,
         2},
        // Yes at the question about unsaved edits when the window closes; No at the guard
        // offers Save As (cancelled here), then the question comes again (No).
        {"close, Yes: unchanged",
         C::None,
         T::CloseYes,
         true,
         {kUnsaved},
         "ours",
         1,
         "ours",
         false,
         2},
        {"close, Yes: written in place, Yes",
         C::InPlace,
         T::CloseYes,
         true,
         {kUnsaved, kChanged},
         "ours",
         1,
         "ours",
         false,
         2},
        {"close, Yes: written in place, No",
         C::InPlace,
         T::CloseYes,
         false,
         {kUnsaved, kChanged, kUnsaved},
         "theirs",
         0,
         "ours",
         true,
         2},
        {"close, Yes: replaced, Yes",
         C::Replaced,
         T::CloseYes,
         true,
         {kUnsaved, kChanged},
         "ours",
         1,
         "ours",
         false,
         2},
        {"close, Yes: deleted, written anew",
         C::Vanished,
         T::CloseYes,
         true,
         {kUnsaved, kGone},
         "ours",
         1,
         "ours",
         false,
         2},
        // The same question when another file is dropped: the load goes on either way.
        {"drop, Yes: written in place, Yes",
         C::InPlace,
         T::DropYes,
         true,
         {kUnsaved, kChanged},
         "ours",
         1,
         "other",
         false,
         0},
        {"drop, Yes: replaced, No",
         C::Replaced,
         T::DropYes,
         false,
         {kUnsaved, kChanged, kUnsaved},
         "theirs",
         0,
         "other",
         false,
         0},
        {"drop, Yes: touched, No",
         C::Touched,
         T::DropYes,
         false,
         {kUnsaved, kChanged, kUnsaved},
         "original",
         0,
         "other",
         false,
         0},
        // The window becomes active with nothing unsaved.
        {"activation: unchanged", C::None, T::Activate, true, none, "original", 0, "original",
         false, 2},
        {"activation: written in place, Yes",
         C::InPlace,
         T::Activate,
         true,
         {kReload},
         "theirs",
         0,
         "theirs",
         false,
         2},
        {"activation: written in place, No",
         C::InPlace,
         T::Activate,
         false,
         {kReload},
         "theirs",
         0,
         "original",
         false,
         2},
        {"activation: shortened to one page, Yes",
         C::Shorter,
         T::Activate,
         true,
         {kReload},
         "theirs",
         0,
         "theirs",
         false,
         0},
        {"activation: replaced, Yes",
         C::Replaced,
         T::Activate,
         true,
         {kReload},
         "theirs",
         0,
         "theirs",
         false,
         2},
        {"activation: touched, Yes",
         C::Touched,
         T::Activate,
         true,
         {kReload},
         "original",
         0,
         "original",
         false,
         2},
        {"activation: touched, No",
         C::Touched,
         T::Activate,
         false,
         {kReload},
         "original",
         0,
         "original",
         false,
         2},
        {"activation: deleted, nothing to load", C::Vanished, T::Activate, true, none, "none", 0,
         "original", false, 2},
        {"activation: a folder in its place, Yes",
         C::Folder,
         T::Activate,
         true,
         {kReload, kFolderNotOpened},
         "folder",
         0,
         "original",
         false,
         2},
        {"activation: rewritten keeping size and time, Yes",
         C::KeptTime,
         T::Activate,
         true,
         {kReload},
         "theirs",
         0,
         "theirs",
         false,
         2},
        {"activation: cannot look, nothing asked", C::Unsearchable, T::Activate, true, none,
         "original", 0, "original", false, 2},
        // With unsaved edits the activation asks nothing: the save will.
        {"activation, edited: written in place", C::InPlace, T::ActivateEdited, true, none,
         "theirs", 0, "ours", true, 2},
        {"activation, edited: replaced", C::Replaced, T::ActivateEdited, true, none, "theirs", 0,
         "ours", true, 2},
    };
    for (const Row& r : rows) {
        QTest::newRow(r.name) << r.change << r.trigger << r.yes << r.messages
                              << QString::fromLatin1(r.disk) << r.writes
                              << QString::fromLatin1(r.memory) << r.unsaved << r.page;
    }
}

void TestDiskGuard::guard() {
    QFETCH(Change, change);
    QFETCH(Trigger, trigger);
    QFETCH(bool, yes);
    QFETCH(QStringList, messages);
    QFETCH(QString, disk);
    QFETCH(int, writes);
    QFETCH(QString, memory);
    QFETCH(bool, unsaved);
    QFETCH(int, page);

    FakeForm f(original());
    const bool edit = trigger != Trigger::SaveUnedited && trigger != Trigger::Activate;
    openOnLastPage(f, edit);
    makeChange(f.files, change);

    const bool atQuestion = trigger == Trigger::CloseYes || trigger == Trigger::DropYes;
    if (atQuestion) {
        f.dialogs.playAtQuestions({UserStep::yes()});
    }
    f.dialogs.playAtQuestions({yes ? UserStep::yes() : UserStep::no()});
    if (atQuestion && !yes) {
        f.dialogs.playAtSaveDialogs({UserStep::cancel()});
        f.dialogs.playAtQuestions({UserStep::no()});
    }
    // OK at each notice the row expects.
    for (const QString& m : messages) {
        if (m == kGone || m == kFolderNotSaved || m == kFolderNotOpened || m == kCannotLook) {
            f.dialogs.playAtNotices({UserStep::ok()});
        }
    }
    switch (trigger) {
    case Trigger::SaveEdited:
    case Trigger::SaveUnedited:
        f.saveChanges();
        break;
    case Trigger::CtrlS:
        QVERIFY(f.window.takeKey('S', kCtrlMask));
        break;
    case Trigger::CloseYes:
        f.window.unload();
        break;
    case Trigger::DropYes:
        f.pic.drop({kOther});
        break;
    case Trigger::Activate:
    case Trigger::ActivateEdited:
        f.window.activate();
        break;
    }

    QCOMPARE(f.messages(), messages);
    int written = 0;
    for (const FakeFiles::Write& w : f.files.writes) {
        QCOMPARE(w.path, kPath);
        ++written;
    }
    QCOMPARE(written, writes);
    if (disk == "folder") {
        QVERIFY(f.files.folders.count(kPath) != 0);
    } else if (disk == "none") {
        QVERIFY(!f.files.exists(kPath));
    } else {
        const FileBytes expected = disk == "ours"     ? ours()
                                   : disk == "theirs" ? theirs(change)
                                                      : original();
        QVERIFY(f.files.content.count(kPath) != 0);
        QVERIFY(f.files.content.at(kPath) == expected);
    }
    const FileBytes inMemory = memory == "ours"     ? ours()
                               : memory == "theirs" ? theirs(change)
                               : memory == "other"  ? FileBytes(100, 0x11)
                                                    : original();
    QVERIFY(f.bytes() == inMemory);
    QCOMPARE(f.changed(), unsaved);
    QCOMPARE(f.page(), page);
    // The page shown is the document's, marked only where edits are unsaved.
    QCOMPARE(f.firstWrongHexCell(), std::int64_t{-1});
    // (the byte after the edited one is the selected one, under the editor)
    QCOMPARE(f.highlighted(), unsaved ? QStringLiteral("1030,1031") : QString());
    QCOMPARE(f.dialogs.unscripted(), 0);

    // Coming back to the window afterwards asks nothing more.
    f.window.activate();
    QCOMPARE(f.messages(), messages);
}

// The guard's question is a Yes/No box with the warning icon, the notice of a file that
// is gone an OK box with it, the offer to load again a Yes/No box with the information
// icon, all with the application's title.
void TestDiskGuard::boxesAndTheirButtons() {
    FakeForm f(original());
    f.files.otherWritesInPlace(kPath, FileBytes(1500, 1));
    f.dialogs.answerMessages({kAnswerNo});
    f.saveChanges();
    f.files.otherDeletes(kPath);
    f.saveChanges();
    f.files.otherTouches(kPath);
    f.window.activate();
    QCOMPARE(f.messages(), (QStringList{kChanged, kGone, kReload}));
    const int expected[] = {4 + 48, 0 + 48, 4 + 64};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(f.dialogs.buttonsOf(i), expected[i]);
        QCOMPARE(f.dialogs.titleOf(i), QStringLiteral("Byteloom"));
    }
}

// No at the offer to load again is remembered for that state of the file: coming back
// to the window again asks nothing until the file changes once more.
void TestDiskGuard::asksOnceForEachChange() {
    FakeForm f(original());
    f.scrollTo(1);
    f.files.otherWritesInPlace(kPath, FileBytes(1500, 0x21));
    f.dialogs.answerMessages({kAnswerNo});
    f.window.activate();
    f.window.activate();
    f.window.activate();
    QCOMPARE(f.messages(), QStringList{kReload});
    QVERIFY(f.bytes() == original());

    f.files.otherWritesInPlace(kPath, FileBytes(1500, 0x22));
    f.dialogs.answerMessages({kAnswerYes});
    f.window.activate();
    QCOMPARE(f.messages(), (QStringList{kReload, kReload}));
    QVERIFY(f.bytes() == FileBytes(1500, 0x22));
    QCOMPARE(f.page(), 1);
    QCOMPARE(f.window.caption(), QStringLiteral("Editing /data/file.bin"));

    // No at the guard's question counts as asked, too.
    f.files.otherWritesInPlace(kPath, FileBytes(1500, 0x23));
    f.dialogs.answerMessages({kAnswerNo});
    f.saveChanges();
    f.window.activate();
    QCOMPARE(f.messages(), (QStringList{kReload, kReload, kChanged}));
    QVERIFY(f.files.writes.empty());

    // Replaced and declined, then rewritten keeping the size and the time: the bytes
    // tell the new state from the one declined, so it is asked about once more.
    f.files.otherReplaces(kPath, FileBytes(1500, 0x24));
    f.dialogs.answerMessages({kAnswerNo});
    f.window.activate();
    f.files.otherRewritesKeepingTime(kPath, FileBytes(1500, 0x25));
    f.dialogs.answerMessages({kAnswerNo});
    f.window.activate();
    f.window.activate();
    QCOMPARE(f.messages(), (QStringList{kReload, kReload, kChanged, kReload, kReload}));
}

// A box taking the focus and handing it back activates the window again while the form
// still waits for the box: no question is raised then, over it, and none after it.
void TestDiskGuard::noQuestionWhileABoxIsUp() {
    {
        FakeForm f(original());
        f.dialogs.whileUp = [&f] { f.window.activate(); };
        f.files.otherReplaces(kPath, FileBytes(900, 0x31));
        f.dialogs.answerMessages({kAnswerNo});
        f.window.activate();
        f.window.activate();
        QCOMPARE(f.messages(), QStringList{kReload});
    }
    {
        // The guard's question with nothing unsaved: not also the offer to load again.
        FakeForm f(original());
        f.dialogs.whileUp = [&f] { f.window.activate(); };
        f.files.otherReplaces(kPath, FileBytes(900, 0x31));
        f.dialogs.answerMessages({kAnswerNo});
        f.saveChanges();
        f.window.activate();
        QCOMPARE(f.messages(), QStringList{kChanged});
    }
    {
        // Loading again fails: its message, and no new offer while it is up or after.
        FakeForm f(original());
        f.dialogs.whileUp = [&f] { f.window.activate(); };
        f.files.otherDeletes(kPath);
        f.files.folders.insert(kPath);
        f.dialogs.answerMessages({kAnswerYes});
        f.window.activate();
        f.window.activate();
        QCOMPARE(f.messages(), (QStringList{kReload, kFolderNotOpened}));
        QVERIFY(f.bytes() == original());
    }
    {
        // Any box counts: the jump's input box. Once it is gone, the offer comes.
        FakeForm f(original());
        f.files.otherWritesInPlace(kPath, FileBytes(1500, 0x41));
        f.dialogs.whileUp = [&f] { f.window.activate(); };
        f.dialogs.answerInputs({QStringLiteral("200")});
        f.menu.answers = {2};
        f.press(100, 100, kRightButton);
        QCOMPARE(f.messages(), QStringList());
        QCOMPARE(f.page(), 1);
        f.dialogs.whileUp = nullptr;
        f.dialogs.answerMessages({kAnswerYes});
        f.window.activate();
        QCOMPARE(f.messages(), QStringList{kReload});
        QCOMPARE(f.page(), 1);
        QVERIFY(f.bytes() == FileBytes(1500, 0x41));
    }
}

// Save As writes where the user chose without the guard's question (onto an existing
// file Confirm Overwrite asks), and the identity kept is then the new file's.
void TestDiskGuard::saveAsAsksNothingAndTakesTheNewFile() {
    const QString copy = QStringLiteral("/data/copy.bin");
    const QString overwrite =
        QStringLiteral("File Already Exists\r\n\r\nAre you sure you wish to overwrite existing "
                       "file?");
    FakeForm f(original());
    f.files.otherWritesInPlace(kPath, FileBytes(1500, 0x51));
    f.dialogs.answerSaveDialogs({FileDialogAnswer{true, copy, 1}});
    f.saveAs();
    QCOMPARE(f.messages(), QStringList());
    QCOMPARE(f.window.caption(), QStringLiteral("Editing ") + copy);
    // The file first loaded is no longer the document's: its change asks nothing.
    f.files.otherWritesInPlace(kPath, FileBytes(1500, 0x52));
    f.window.activate();
    f.saveChanges();
    QCOMPARE(f.messages(), QStringList());
    QCOMPARE(f.files.writes.size(), std::size_t{2});
    QCOMPARE(f.files.writes.back().path, copy);
    // The new file's own change does.
    f.files.otherTouches(copy);
    f.dialogs.answerMessages({kAnswerNo});
    f.saveChanges();
    QCOMPARE(f.messages(),
             QStringList{QStringLiteral("\"/data/copy.bin\" has been changed on disk by another "
                                        "program since it was loaded or saved here.\r\nReplace "
                                        "it with the bytes shown here?")});

    // Save As onto the document's own file, changed meanwhile: Confirm Overwrite only.
    f.files.otherReplaces(copy, FileBytes(10, 0x53));
    f.dialogs.answerSaveDialogs({FileDialogAnswer{true, copy, 1}});
    f.dialogs.answerMessages({kAnswerYes});
    f.saveAs();
    QCOMPARE(f.messages().size(), 2);
    QCOMPARE(f.messages().last(), overwrite);
    QVERIFY(f.files.content.at(copy) == original());
    f.saveChanges();
    QCOMPARE(f.messages().size(), 2);
}

// After each save the identity kept is the file's as saved: a later change is seen, and
// a failed save takes what is on disk then (its own doing), so it is not asked about
// as another program's change.
void TestDiskGuard::eachSaveTakesTheFileAsSaved() {
    FakeForm f(original());
    f.saveChanges();
    f.saveChanges();
    QCOMPARE(f.files.writes.size(), std::size_t{2});
    QCOMPARE(f.messages(), QStringList());
    f.files.otherWritesInPlace(kPath, FileBytes(1500, 0x61));
    f.dialogs.answerMessages({kAnswerYes});
    f.saveChanges();
    QCOMPARE(f.messages(), QStringList{kChanged});
    QCOMPARE(f.files.writes.size(), std::size_t{3});

    // Replaced, then the save is refused: asked once, then only the failure again.
    f.files.otherReplaces(kPath, FileBytes(1500, 0x62));
    f.files.unwritable.insert(kPath);
    const QString denied =
        QStringLiteral("Could not save \"/data/file.bin\": Permission denied.\r\nYour changes "
                       "have not been saved.");
    f.dialogs.answerMessages({kAnswerYes});
    f.saveChanges();
    f.saveChanges();
    QCOMPARE(f.messages(), (QStringList{kChanged, kChanged, denied, denied}));
    f.window.activate();
    QCOMPARE(f.messages().size(), 4);
}

// The identity is taken before the file is read: another program's write that comes
// while (or just after) the bytes are read counts as a change, not as what was loaded.
void TestDiskGuard::aWriteJustAfterTheReadIsSeen() {
    FakeForm f;
    f.files.content[kPath] = original();
    f.files.afterRead = [&f](const QString& path) {
        f.files.afterRead = nullptr;
        f.files.otherWritesInPlace(path, FileBytes(1500, 0x71));
    };
    f.form.loadfile(kPath);
    QVERIFY(f.bytes() == original());
    f.dialogs.answerMessages({kAnswerYes});
    f.window.activate();
    QCOMPARE(f.messages(), QStringList{kReload});
    QVERIFY(f.bytes() == FileBytes(1500, 0x71));
}

// A link put where the file was, or one that leads elsewhere now, is never written
// through: its message names where it leads, then Save As follows, as after a failed
// save; the file it leads to keeps its bytes.
void TestDiskGuard::aLinkInTheFilesPlace_data() {
    QTest::addColumn<QString>("link");         // "other" (to kOther), "nowhere", "repointed"
    QTest::addColumn<Trigger>("trigger");      // SaveEdited, CtrlS or CloseYes
    QTest::addColumn<bool>("saveAs");          // a name given at Save As (else Cancel)
    QTest::addColumn<QStringList>("messages"); // every box shown, in order
    QTest::addColumn<bool>("unsaved");

    const QString copy = QStringLiteral("/data/copy.bin");
    using T = Trigger;
    QTest::newRow("save, a link to another file, Save As cancelled")
        << "other" << T::SaveEdited << false << QStringList{kLinkedToOther} << true;
    QTest::newRow("save, a link to another file, saved as a copy")
        << "other" << T::SaveEdited << true << QStringList{kLinkedToOther} << false;
    QTest::newRow("Ctrl+S, a link that leads nowhere")
        << "nowhere" << T::CtrlS << false << QStringList{kLinkedNowhere} << true;
    QTest::newRow("a link loaded, pointed at another file since")
        << "repointed" << T::SaveEdited << false << QStringList{kLinkedToOther} << true;
    // Behind the question about unsaved edits Save As comes once, then the question again.
    QTest::newRow("close, Yes: a link to another file, Save As cancelled")
        << "other" << T::CloseYes << false << QStringList{kUnsaved, kLinkedToOther, kUnsaved}
        << true;
    QTest::newRow("close, Yes: a link that leads nowhere, saved as a copy")
        << "nowhere" << T::CloseYes << true << QStringList{kUnsaved, kLinkedNowhere} << false;
}

void TestDiskGuard::aLinkInTheFilesPlace() {
    QFETCH(QString, link);
    QFETCH(Trigger, trigger);
    QFETCH(bool, saveAs);
    QFETCH(QStringList, messages);
    QFETCH(bool, unsaved);

    const QString copy = QStringLiteral("/data/copy.bin");
    const QString loaded = QStringLiteral("/data/loaded.bin");
    FakeForm f(original());
    if (link == "repointed") {
        // The document was loaded through a link, which now leads elsewhere.
        f.files.content[loaded] = original();
        f.files.otherLinks(kPath, loaded);
        QVERIFY(f.form.loadfile(kPath));
    }
    openOnLastPage(f, true);
    const FileBytes others = f.files.content.at(kOther);
    if (link == "nowhere") {
        f.files.otherLinks(kPath, QStringLiteral("/home/a/.profile"));
    } else {
        f.files.otherLinks(kPath, kOther);
    }
    if (trigger == Trigger::CloseYes) {
        f.dialogs.playAtQuestions({UserStep::yes()});
        if (!saveAs) {
            f.dialogs.playAtQuestions({UserStep::no()});
        }
    }
    f.dialogs.playAtNotices({UserStep::ok()});
    f.dialogs.answerSaveDialogs({saveAs ? FileDialogAnswer{true, copy, 1} : FileDialogAnswer{}});
    switch (trigger) {
    case Trigger::CtrlS:
        QVERIFY(f.window.takeKey('S', kCtrlMask));
        break;
    case Trigger::CloseYes:
        f.window.unload();
        break;
    default:
        f.saveChanges();
        break;
    }
    QCOMPARE(f.messages(), messages);
    QCOMPARE(f.dialogs.buttonsOf(trigger == Trigger::CloseYes ? 1 : 0), 0 + 48);
    QVERIFY(f.files.content.at(kOther) == others);
    QVERIFY(f.files.content.count(QStringLiteral("/home/a/.profile")) == 0);
    if (link == "repointed") {
        QVERIFY(f.files.content.at(loaded) == original());
    }
    QCOMPARE(f.changed(), unsaved);
    if (saveAs) {
        QCOMPARE(f.files.writes.size(), std::size_t{1});
        QCOMPARE(f.files.writes.front().path, copy);
        QVERIFY(f.files.content.at(copy) == ours());
        QCOMPARE(f.window.caption(), QStringLiteral("Editing ") + copy);
    } else {
        QVERIFY(f.files.writes.empty());
    }
    QCOMPARE(f.dialogs.unscripted(), 0);
}

// The file the save opens must be the one the guard looked at: another program's write
// between the two brings the guard's question, and only Yes writes.
void TestDiskGuard::changedBetweenTheLookAndTheSave() {
    for (const bool yes : {true, false}) {
        FakeForm f(original());
        openOnLastPage(f, true);
        f.files.beforeSave = [&f](const QString& path) {
            f.files.beforeSave = nullptr;
            f.files.otherWritesInPlace(path, FileBytes(1500, 0x81));
        };
        f.dialogs.answerMessages({yes ? kAnswerYes : kAnswerNo});
        f.saveChanges();
        QCOMPARE(f.messages(), QStringList{kChanged});
        QVERIFY(f.files.content.at(kPath) == (yes ? ours() : FileBytes(1500, 0x81)));
        QCOMPARE(f.files.writes.size(), std::size_t(yes ? 1 : 0));
        QCOMPARE(f.changed(), !yes);
    }
}

// A write into the file itself that failed part way leaves what is there as this save's
// doing: the next save does not ask about it as another program's change.
void TestDiskGuard::aFailedWriteInPlaceIsOurOwn() {
    FakeForm f(original());
    openOnLastPage(f, true);
    f.files.tearWrites = true;
    f.saveChanges();
    f.files.tearWrites = false;
    QCOMPARE(f.messages(),
             QStringList{QStringLiteral("Could not save \"/data/file.bin\": Input/output error; "
                                        "the file is partly written, and the save will be "
                                        "finished when the file is opened again.\r\nYour "
                                        "changes have not been saved.")});
    QVERIFY(f.changed());
    // No question: the torn file is this program's doing; the save writes it whole.
    f.saveChanges();
    QCOMPARE(f.messages().size(), 1);
    QVERIFY(f.files.content.at(kPath) == ours());
    QVERIFY(!f.changed());
    // Another program's change after that is seen again.
    f.files.otherRewritesKeepingTime(kPath, FileBytes(1500, 0x91));
    f.dialogs.answerMessages({kAnswerNo});
    f.saveChanges();
    QCOMPARE(f.messages().last(), kChanged);
}

QTEST_MAIN(TestDiskGuard)
#include "test_disk_guard.moc"
