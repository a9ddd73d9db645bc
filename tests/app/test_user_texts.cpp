// SPDX-License-Identifier: MIT
// Every text the user reads, taken where the real form hands it over (to the
// dialogs, the window caption, the surface, the menu) and compared with the words
// the editor is meant to show, written out here in full.
#include "dump_text.h"
#include "fake_world.h"
#include "form_fixture.h"
#include "key_list.h"

#include <QDir>
#include <functional>
#include <stdexcept>

using bl::test::FormFixture;

namespace {

// Ties a row of the table in texts_data() to a branch of play(). texts() fetches the value, play()
// acts out the clicks, keys and scripted answers behind it, and the texts collected are compared
// with the row's list. A new scene therefore needs three things: a value here, a case in play()
// and a row in the table.
enum class Scene {
    StartUp,
    Loaded,
    MenuCaptions,
    MenuKeys,
    KeyList,
    OpenDialog,
    FindNotFound,
    FindRefused,
    FindWrapped,
    QuestionAtClose,
    QuestionAtDrop,
    JumpTo,
    SelOffPage,
    SaveAsDialog,
    SavedAs,
    OverwriteQuestion,
    FilterSet0,
    FilterSet1,
    FilterSet2,
    FilterSet3,
    FilterSet4,
    FilterSet5,
    OnePageTooFar,
    HexdumpMisuse,
};

// The message boxes, input boxes and file dialogs shown since call `from`.
QStringList dialogTexts(const FormFixture& f, std::size_t from = 0) {
    using Kind = bl::test::ScriptedDialogs::Kind;
    // The log of dialog calls is flattened into one line per text, in the order shown. A message
    // box adds three lines, an input box two, and a file dialog a title line, one line for each
    // filter and a line for the default extension. Rows of the table and the skip in
    // OverwriteQuestion depend on these counts.
    QStringList out;
    const auto& calls = f.dialogs.calls();
    // Starting at `from` leaves out what earlier steps showed. If nothing was shown since, `from`
    // equals the size and the list comes back empty.
    for (std::size_t i = from; i < calls.size(); ++i) {
        const auto& c = calls[i];
        switch (c.kind) {
        case Kind::Message:
            out << QStringLiteral("message: ") + c.text << QStringLiteral("title: ") + c.title
                << QStringLiteral("buttons: %1").arg(c.buttonsAndIcon);
            break;
        case Kind::Input:
            // The answer typed into the box is not listed, only what the user reads.
            out << QStringLiteral("prompt: ") + c.text << QStringLiteral("title: ") + c.title;
            break;
        case Kind::Open:
        // Both kinds give the same lines, so only the title tells an Open dialog from a Save
        // dialog in the result.
        case Kind::Save:
            out << QStringLiteral("dialog title: ") + c.request.title;
            // A set without filters adds nothing here, so its title line is followed directly by
            // the default extension.
            for (const bl::FileFilter& filter : c.request.filters) {
                out << QStringLiteral("filter: ") + filter.description + QStringLiteral(" | ") +
                           filter.pattern;
            }
            out << QStringLiteral("default extension: ") + c.request.defaultExt;
            break;
        }
    }
    return out;
}

// The click has to come first: type() is static and is given neither fixture nor offset, so the
// digits go wherever the click left the selection. Typing 33 at offset 3 of counting() data turns
// 03 into 33, a real change that makes the form ask about saving.
void edit(FormFixture& f, int offset, const QString& digits) {
    f.clickByte(offset);
    FormFixture::type(digits);
}

// Shows a filter set of the form's file dialog control, as Save As does with set 4.
QStringList filterSet(FormFixture& f, int set) {
    // Queued before ShowSave(), which takes its answer while it runs. The expected lists hold the
    // dialog's own texts alone, so a question or notice after this default answer would fail the
    // row.
    f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{}});
    // The control is called directly because the form's Save As reaches set 4 only. The title is
    // supplied here, so just the filters and the extension depend on the set.
    f.form->cmnDlg().ShowSave(f.dir.path(), set, QStringLiteral("Save File As"));
    return dialogTexts(f);
}

// A page text asked for where the dump cannot give it, told through the form.
QStringList pageTextNotice(FormFixture& f, std::int64_t offset) {
    // Taken before the dump runs, so that anything shown while the file was loaded stays out of
    // the result.
    const std::size_t from = f.dialogs.calls().size();
    try {
        // The dump text itself is dropped. What counts is the notice, which the callback passes to
        // the form's context so that it reaches the scripted dialogs as a message box with the
        // form's own title.
        bl::HexDumpByteArray(f.st().FileBytes, offset, 511,
                             [&f](const QString& text) { f.form->context().notice(text); });
    } catch (const std::exception&) {
        // a page past the end of the data cannot be built; the notice came first
    }
    return dialogTexts(f, from);
}

// The start-up screen as the form prints it, each text with the font size in force:
// read from the in-memory surface, which keeps what is printed in any size.
QStringList startUpScreen() {
    bl::fakes::FakeWorld world;
    // Must precede Form_Load(), because the start-up screen is printed during that call. The empty
    // name means that no file is opened, which leaves the start-up screen on the surface.
    world.pic.keepPrintLog();
    world.form.Form_Load(QString());
    return world.pic.printLog();
}

// Runs a scene on the real form; `path` receives the path that the texts name.
QStringList play(Scene scene, FormFixture& f, QString& path) {
    // Branches that need an answer queue it before the key, click or call that opens the dialog,
    // since the dialog takes it during that very call. The fixture is new for each row, so a scene
    // may read the dialog log from its beginning.
    switch (scene) {
    case Scene::StartUp:
        // The screen from the form over the fakes, the caption from the real window.
        return startUpScreen() + QStringList{QStringLiteral("caption: ") + f.host.caption()};
    case Scene::Loaded:
        // The caption names the file by its path, which is known only at run time. It goes out
        // through `path`, and texts() puts it in place of %1.
        path = f.load(FormFixture::counting(600), QStringLiteral("some file.bin"));
        return {QStringLiteral("caption: ") + f.host.caption()};
    case Scene::MenuCaptions:
        f.load(FormFixture::counting(600));
        f.clickByte(20, false, Qt::RightButton);
        return f.menu.items;
    case Scene::MenuKeys:
        // Read with no file loaded and no right click, so the row passes only if the menu has its
        // shortcut texts as soon as the form is up.
        return f.menu.keys;
    case Scene::KeyList:
        f.pressKey(Qt::Key_F1);
        return dialogTexts(f);
    case Scene::OpenDialog:
        f.dialogs.answerOpenDialogs({bl::FileDialogAnswer{}});
        f.pressKey(Qt::Key_O, Qt::ControlModifier);
        return dialogTexts(f);
    case Scene::FindNotFound:
        // The bytes of counting() go up by one and start again after FF, so 4D is followed by 4E
        // and the sequence 4D 5A 90 cannot occur, whatever the length.
        f.load(FormFixture::counting(1000));
        f.dialogs.answerInputs({QStringLiteral("4D 5A 90")});
        f.pressKey(Qt::Key_F, Qt::ControlModifier);
        return dialogTexts(f);
    case Scene::FindRefused:
        f.load(FormFixture::counting(1000));
        // Three digits make one whole byte and a half. The input is refused with a message that
        // quotes it, and no "Not found" may follow.
        f.dialogs.answerInputs({QStringLiteral("4D5")});
        f.pressKey(Qt::Key_F, Qt::ControlModifier);
        return dialogTexts(f);
    case Scene::FindWrapped: {
        // 00 01 lies at 0, 256, 512 and 768; F3 asks first, then finds 512 after byte
        // 300, 768, and 0 after going round the end; Shift+F3 goes round the start.
        f.load(FormFixture::counting(1000));
        f.clickByte(300);
        // One answer serves four key presses: only the first F3 may prompt, and the others repeat
        // the same search. The steps to 512 and 768 are silent, so the list holds the prompt and
        // two messages, one for each trip round an end.
        f.dialogs.answerInputs({QStringLiteral("00 01")});
        f.pressKey(Qt::Key_F3);
        f.pressKey(Qt::Key_F3);
        f.pressKey(Qt::Key_F3);
        f.pressKey(Qt::Key_F3, Qt::ShiftModifier);
        return dialogTexts(f);
    }
    case Scene::QuestionAtClose:
        f.load(FormFixture::counting(600));
        // Without this edit there would be no unsaved change and hence no question at closing.
        edit(f, 3, QStringLiteral("33"));
        f.dialogs.answerMessages({bl::kAnswerNo});
        f.host.close();
        return dialogTexts(f);
    case Scene::QuestionAtDrop:
        f.load(FormFixture::counting(600));
        edit(f, 3, QStringLiteral("33"));
        f.dialogs.answerMessages({bl::kAnswerNo});
        // The argument is evaluated before dropped() is entered, so other.bin is on disk when the
        // form is told of it.
        f.host.picDisp().dropped({f.writeFile("other.bin", "other")});
        return dialogTexts(f);
    case Scene::JumpTo:
        f.load(FormFixture::counting(1000));
        f.dialogs.answerInputs({QStringLiteral("200")});
        // Counts from 0 in the order of the captions, so 2 is "JumpTo Offset". The menu choice and
        // the prompt's answer are both used up inside the right click below, so both have to be
        // set before it. The answer is read as hex: 200 is byte 512, which the 1000 bytes contain,
        // and no message follows the prompt.
        f.menu.answers = {2};
        f.clickByte(20, false, Qt::RightButton);
        return dialogTexts(f);
    case Scene::SelOffPage:
        // Two full pages, so that after byte 511 the selection leaves the page but not the data:
        // byte 512 exists, on the next page.
        f.load(FormFixture::counting(1024));
        edit(f, 511, QStringLiteral("ab")); // the last byte of the page
        return dialogTexts(f);
    case Scene::SaveAsDialog:
        f.load(FormFixture::counting(600));
        f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{}});
        // Entry 1 is "Save As". This scene goes through the popup menu, while SavedAs and
        // OverwriteQuestion call the menu handler with the same index.
        f.menu.answers = {1};
        f.clickByte(20, false, Qt::RightButton);
        return dialogTexts(f);
    case Scene::SavedAs:
        f.load(FormFixture::counting(600));
        // Nothing has been written under this name, so the save goes through without the overwrite
        // question, and the caption must then name the new path instead of the loaded one.
        path = f.path(QStringLiteral("new name.bin"));
        f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, path, 1}});
        f.form->mnuOption_Click(1);
        return {QStringLiteral("caption: ") + f.host.caption()};
    case Scene::OverwriteQuestion:
        f.load(FormFixture::counting(600));
        // writeFile() creates taken.bin while the answer is being built, so the chosen name
        // already exists when the control checks it. Answering No leaves that file alone.
        f.dialogs.answerSaveDialogs(
            {bl::FileDialogAnswer{true, f.writeFile("taken.bin", "taken"), 1}});
        f.dialogs.answerMessages({bl::kAnswerNo});
        f.form->mnuOption_Click(1);
        // Set 4 has a single filter, so the dialog takes three lines: title, filter, default
        // extension. A second filter in that set would make this number 4.
        return dialogTexts(f).mid(3); // after the save dialog's own texts
    case Scene::FilterSet0:
        return filterSet(f, 0);
    case Scene::FilterSet1:
        return filterSet(f, 1);
    case Scene::FilterSet2:
        return filterSet(f, 2);
    case Scene::FilterSet3:
        return filterSet(f, 3);
    case Scene::FilterSet4:
        return filterSet(f, 4);
    case Scene::FilterSet5:
        return filterSet(f, 5);
    case Scene::OnePageTooFar:
        f.load(FormFixture::counting(1024));
        // With 1024 bytes the last one is at 1023, so 1024 is the first offset without data.
        return pageTextNotice(f, 1024);
    case Scene::HexdumpMisuse:
        f.load(FormFixture::counting(1024));
        // Offset 8 lies well inside the data but in the middle of a dump line, so only the
        // complaint about the boundary can come.
        return pageTextNotice(f, 8);
    }
    // Not reached while each Scene has its case. A value without one would give an empty list and
    // fail its row, since no row expects nothing.
    return {};
}

} // namespace

// Lets QtTest store a Scene in a table column and fetch it again. It must stand outside the
// unnamed namespace and after the enum.
Q_DECLARE_METATYPE(Scene)

class UserTexts : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs the two slots by the _data suffix: this one fills the table, then texts() runs
    // once per row.
    void texts_data();
    void texts();
};

void UserTexts::texts_data() {
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QStringList>("expected"); // %1: the path the texts name

    // The print log notes each font size when it is set and each text with the size in force. The
    // closing "size 9" comes after the last text, so the row also checks that the font is set
    // back. Odd spelling and line ends are part of the expected text.
    QTest::newRow("start-up screen and caption")
        << Scene::StartUp
        << QStringList{"size 20",
                       "20 pt: Quimbys Byteloom v.1\r\n\r\n\r\n\r\n\r\n\r\n",
                       "size 12",
                       "12 pt: Drop File here to edit\r\n\r\n\r\n\r\n"
                       "Note: If you change the font size, face or\r\n"
                       "picDisp Scale mode you will break everything...\r\n\r\n"
                       "so ughh...dont ! :P\r\n\r\n\r\n\r\n"
                       "pssst...Dont let this cheesy start up screen sway\r\n"
                       "you..this is a decent framework.",
                       "size 9",
                       "caption: Byteloom"};
    QTest::newRow("caption of a loaded file")
        << Scene::Loaded << QStringList{"caption: Editing %1"};
    QTest::newRow("popup menu captions")
        << Scene::MenuCaptions << QStringList{"Save Changes", "Save As", "JumpTo Offset"};
    QTest::newRow("popup menu's shortcut column")
        << Scene::MenuKeys << QStringList{"Ctrl+S", "Ctrl+Shift+S", "Ctrl+G"};
    QTest::newRow("list of keys (F1)")
        << Scene::KeyList
        << QStringList{QStringLiteral("message: ") + bl::test::kKeyList, "title: Byteloom",
                       "buttons: 64"};
    QTest::newRow("Open dialog (Ctrl+O)")
        << Scene::OpenDialog
        << QStringList{"dialog title: Open File", "filter: All Files (*.*) | *.*",
                       "default extension: "};
    const QString findPrompt = QStringLiteral("prompt: Find hex bytes (4D 5A 90) or \"text\":");
    QTest::newRow("Find (Ctrl+F), not found")
        << Scene::FindNotFound
        << QStringList{findPrompt, "title: Byteloom", "message: Not found: 4D 5A 90",
                       "title: Byteloom", "buttons: 64"};
    QTest::newRow("Find (Ctrl+F), refused input")
        << Scene::FindRefused
        << QStringList{findPrompt, "title: Byteloom",
                       "message: Odd number of hex digits in \"4D5\" at character 1: each byte "
                       "takes two digits, as in 05 or 4D.",
                       "title: Byteloom", "buttons: 48"};
    QTest::newRow("Find again round the file's end (F3, Shift+F3)")
        << Scene::FindWrapped
        << QStringList{findPrompt,
                       "title: Byteloom",
                       "message: Search passed the end of the file and went on from the start.",
                       "title: Byteloom",
                       "buttons: 64",
                       "message: Search passed the start of the file and went on from the end.",
                       "title: Byteloom",
                       "buttons: 64"};
    // Closing the window and dropping another file must ask in the same words, so both rows share
    // one list.
    const QStringList question{
        "message: File been changed since last save, would you like to save it now?",
        "title: Byteloom", "buttons: 68"};
    QTest::newRow("question at closing") << Scene::QuestionAtClose << question;
    QTest::newRow("question at a drop") << Scene::QuestionAtDrop << question;
    QTest::newRow("JumpTo prompt")
        << Scene::JumpTo
        << QStringList{
               "prompt: Enter Hex Offset to jump to, note it will be stepped to &H200 boundry",
               "title: Byteloom"};
    QTest::newRow("last byte of a page")
        << Scene::SelOffPage
        << QStringList{"message: Ughh sel off page?!", "title: Byteloom", "buttons: 0"};
    QTest::newRow("Save As dialog")
        << Scene::SaveAsDialog
        << QStringList{"dialog title: Save File As", "filter: All Files (*.*) | *.*",
                       "default extension: bin"};
    QTest::newRow("caption after Save As") << Scene::SavedAs << QStringList{"caption: Editing %1"};
    QTest::newRow("overwrite question")
        << Scene::OverwriteQuestion
        << QStringList{"message: File Already Exists\r\n\r\nAre you sure you wish to overwrite "
                       "existing file?",
                       "title: Confirm Overwrite", "buttons: 52"};
    // Builds the lines for a set whose own filter is followed by "All Files". A null `first` means
    // no filters at all, as in set 5, and `pattern` is then not touched. Set 4 has "All Files"
    // alone, which this cannot express, so its row is written out.
    const auto set = [](const char* first, const char* pattern, const char* ext) {
        QStringList texts{"dialog title: Save File As"};
        if (first) {
            texts << QStringLiteral("filter: %1 | %2")
                         .arg(QLatin1String(first), QLatin1String(pattern))
                  << "filter: All Files (*.*) | *.*";
        }
        return texts << QStringLiteral("default extension: ") + QLatin1String(ext);
    };
    QTest::newRow("filter set 0") << Scene::FilterSet0 << set("Text Files (*.txt)", "*.txt", "txt");
    QTest::newRow("filter set 1") << Scene::FilterSet1
                                  << set("Html Files (*.htm*)", "*.htm*", "html");
    QTest::newRow("filter set 2") << Scene::FilterSet2 << set("Exe Files (*.exe)", "*.exe", "exe");
    QTest::newRow("filter set 3") << Scene::FilterSet3 << set("Zip Files (*.zip)", "*.zip", "zip");
    QTest::newRow("filter set 4") << Scene::FilterSet4
                                  << QStringList{"dialog title: Save File As",
                                                 "filter: All Files (*.*) | *.*",
                                                 "default extension: bin"};
    QTest::newRow("filter set 5: none") << Scene::FilterSet5 << set(nullptr, nullptr, "");
    QTest::newRow("page one past the data")
        << Scene::OnePageTooFar
        << QStringList{"message: Ughh one page to far man", "title: Byteloom", "buttons: 0"};
    QTest::newRow("page off a line boundary")
        << Scene::HexdumpMisuse
        << QStringList{"message: Hexdump isnt being used right! Offset not on boundry",
                       "title: Byteloom", "buttons: 0"};
}

void UserTexts::texts() {
    QFETCH(Scene, scene);
    QFETCH(QStringList, expected);
    // A new form and an empty dialog log for each row; filterSet() and most scenes rely on it when
    // they read the log from call 0.
    FormFixture f;
    QString path;
    const QStringList shown = play(scene, f, path);
    // Done after play(), because the path is not known until the scene has run. Scenes that name
    // no file leave it empty, and their texts contain no %1.
    for (QString& text : expected) {
        text.replace(QStringLiteral("%1"), path);
    }
    // Whole lists are compared, so a missing, extra or reordered text fails as surely as a wrong
    // word.
    QCOMPARE(shown, expected);
}

QTEST_MAIN(UserTexts)
#include "test_user_texts.moc"
