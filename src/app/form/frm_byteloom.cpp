// SPDX-License-Identifier: MIT
#include "frm_byteloom.h"

#include "byte_moves.h"
#include "geometry.h"
#include "hex_text.h"
#include "keystroke.h"
#include "page_model.h"
#include "paging.h"
#include "reader_text.h"
#include "save_as_folder.h"
#include "selection.h"
#include "show_byte.h"
#include "undo_redo.h"

#include <QFileInfo>

namespace bl {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool sameState(const FileState& a, const FileState& b) {
    return a.identity == b.identity && a.hash == b.hash && a.linkTarget == b.linkTarget;
}

QString failedSaveText(const QString& path, const QString& why) {
    return QStringLiteral("Could not save \"%1\": %2.\r\nYour changes have not been saved.")
        .arg(path, why);
}
} // namespace

FrmByteloom::FrmByteloom(FormServices services)
    : dialogs_(services.controls.dialogs), services_{services.window,
                                                     {services.controls.picDisp,
                                                      services.controls.txtEdit,
                                                      services.controls.txtChr,
                                                      services.controls.scroll,
                                                      services.controls.mnuPopup, dialogs_},
                                                     services.files},
      context_(state_, services_.controls.dump(), services_.controls.dialogs),
      cmnDlg_(services_.controls.dialogs, services_.files),
      find_(context_, services_.controls.dialogs) {
    services_.controls.mnuPopup.setItems(menuCaptions(commands()), menuKeyTexts(commands()));
    services_.controls.picDisp.mouseDown = [this](int button, int shift, float x, float y) {
        picDisp_MouseDown(button, shift, x, y);
    };
    services_.controls.picDisp.dropped = [this](const QStringList& files) {
        picDisp_OLEDragDrop(files);
    };
    services_.controls.txtEdit.keyPress = [this](int& key) { txtEditKeyPress(context_, key); };
    services_.controls.txtEdit.keyDown = [this](int& key, int shift) {
        txtEditKeyDown(context_, key, shift);
        editorMoveKey(context_, Column::Hex, key, shift);
    };
    services_.controls.txtChr.keyDown = [this](int& key, int shift) {
        editorMoveKey(context_, Column::Char, key, shift);
    };
    services_.controls.txtEdit.change = [this] { txtEditChange(context_); };
    services_.controls.txtChr.keyPress = [this](int& key) { txtChrKeyPress(context_, key); };
    services_.controls.txtChr.change = [this] { txtChrChange(context_); };
    services_.controls.scroll.change = [this] { scrollChange(context_); };
    services_.controls.scroll.valueText = [this](int page) {
        return context_.fileLoaded() ? pageRangeText(page, context_.fileLength()) : QString();
    };
    services_.window.unload = [this] { Form_Unload(); };
    services_.window.setCommandKeys(commandKeys(commands()));
    services_.window.keyCommand = [this](KeyChord key) { Form_KeyCommand(key); };
    services_.window.activated = [this] { Form_Activate(); };
}

void FrmByteloom::Form_Load(const QString& commandLine) {
    state_.SelectedOffset = -1;
    printStartupText();
    if (commandLine.isEmpty()) {
        return;
    }
    QString path = commandLine;
    path.remove(QLatin1Char('"'));
    if (mayLoad(path)) {
        loadfile(path);
    }
}

bool FrmByteloom::mayLoad(const QString& path) {
    // A folder or a name that leads nowhere is passed over; a FIFO or a device goes to
    // loading, which says why it cannot be opened, as for any file that cannot.
    return FileExists(path) || services_.files.kindOf(path) == FileKind::Other;
}

void FrmByteloom::printStartupText() {
    Surface& pic = services_.controls.picDisp;
    pic.clear();
    pic.setFontSize(20);
    pic.print(QStringLiteral("Quimbys Byteloom v.1") + kCrLf.repeated(6));
    pic.setFontSize(12);
    pic.print(QStringLiteral("Drop File here to edit") + kCrLf.repeated(4) +
              QStringLiteral("Note: If you change the font size, face or") + kCrLf +
              QStringLiteral("picDisp Scale mode you will break everything...") +
              kCrLf.repeated(2) + QStringLiteral("so ughh...dont ! :P") + kCrLf.repeated(4) +
              QStringLiteral("pssst...Dont let this cheesy start up screen sway") + kCrLf +
              QStringLiteral("you..this is a decent framework."));
    pic.setFontSize(9);
}

void FrmByteloom::Form_Unload() {
    askAboutUnsavedChanges();
}

void FrmByteloom::picDisp_OLEDragDrop(const QStringList& files) {
    if (files.isEmpty()) {
        return;
    }
    if (mayLoad(files.front())) {
        loadfile(files.front());
    }
}

void FrmByteloom::picDisp_MouseDown(int button, int shift, float x, float y) {
    if (button == kLeftButton) {
        leftPress(context_, shift, x, y);
        return;
    }
    // The selection, the highlights and the editors stay as they are.
    if (!context_.fileLoaded()) {
        return;
    }
    int chosen = -1;
    {
        const CountedDialogs::Up up(dialogs_);
        chosen = services_.controls.mnuPopup.popup();
    }
    if (chosen >= 0) {
        mnuOption_Click(chosen);
    }
}

bool FrmByteloom::FileExists(const QString& path) {
    return !path.isEmpty() && services_.files.exists(path);
}

void FrmByteloom::askAboutUnsavedChanges() {
    // When the save behind Yes fails (its message says why), the edits may go to
    // another file through Save As; only if that does not happen either is the
    // question asked again. No goes on without saving.
    while (state_.FileChanged) {
        const int answer = services_.controls.dialogs.messageBox(
            kMsgUnsavedChanges, kYesNo + kIconInformation, kAppTitle);
        if (answer != kAnswerYes) {
            return;
        }
        const Attempt attempt = saveChanges(state_.LoadedFile);
        if (attempt == Attempt::Saved || (attempt == Attempt::NotSaved && SaveChanges())) {
            return;
        }
    }
}

bool FrmByteloom::loadfile(const QString& path) {
    askAboutUnsavedChanges();
    // Read first: only a complete read replaces the document. Its state is the file's
    // from before the read: a write by another program during the read then shows as a
    // change later, rather than going unseen.
    ReadResult read = services_.files.readWhole(path);
    if (!read.ok) {
        services_.controls.dialogs.messageBox(
            QStringLiteral("Cannot open \"%1\": %2.").arg(path, read.error),
            kOkOnly + kIconExclamation, kAppTitle);
        return false;
    }
    ScrollBar& scroll = services_.controls.scroll;
    services_.controls.picDisp.removePicture();
    scroll.show();
    state_.FileBytes = std::move(read.bytes);
    state_.History.clear(); // the entries were for the bytes just replaced
    setCurrentFile(path, read.state);
    ClearSelection(context_, true);
    // The value first, so the new maximum never has to move it. When the value changes
    // the paging handler draws page 0 already; it is drawn again below either way.
    scroll.setValue(0);
    scroll.setMaximum(lastPageIndex(context_.fileLength()));
    services_.window.show();
    drawPage(context_);
    if (read.finishedSave) {
        services_.controls.dialogs.messageBox(kMsgSaveFinished.arg(path),
                                              kOkOnly + kIconInformation, kAppTitle);
    }
    return true;
}

void FrmByteloom::setCurrentFile(const QString& path, const std::optional<FileState>& onDisk) {
    onDisk_ = onDisk;
    askedAbout_.reset();
    state_.LoadedFile = path;
    services_.window.setCaption(QStringLiteral("Editing ") + path);
    state_.History.markSaved();
    state_.FileChanged = state_.History.fileChanged();
}

bool FrmByteloom::SaveChanges(const QString& path) {
    if (!path.isEmpty()) {
        return saveChanges(path) == Attempt::Saved;
    }
    const QString target =
        cmnDlg_.ShowSave(saveAsFolder(services_.files, services_.window.programFolder(),
                                      state_.LoadedFile, services_.window.homeFolder()),
                         4, kTitleSaveAs);
    if (target.isEmpty()) {
        return false;
    }
    // Save As writes over whatever is there: Confirm Overwrite has asked.
    const SaveResult written = services_.files.save(target, state_.FileBytes, SaveOver{});
    if (written.kind != SaveResult::Kind::Written) {
        saveFailed(target, written, SaveOver{});
        return false;
    }
    // The name chosen becomes the document's; its state the file's as saved.
    setCurrentFile(target, written.state);
    scrollChange(context_); // the page shown again, now without highlights
    return true;
}

FrmByteloom::Attempt FrmByteloom::saveChanges(const QString& path) {
    // A file that turns out not to be the one the guard checked has the guard look again
    // (and ask, as it changed); a few rounds at most, for a file that never holds still.
    for (int round = 0; round < 8; ++round) {
        const Guarded guarded = mayWriteOver(path);
        if (guarded.kind == Guarded::Kind::Stop) {
            return Attempt::NotSaved;
        }
        if (guarded.kind == Guarded::Kind::Link) {
            return refuseLink(path, guarded.detail);
        }
        // Write first: the edits count as saved only once the file holds them.
        const SaveResult written = services_.files.save(path, state_.FileBytes, guarded.over);
        switch (written.kind) {
        case SaveResult::Kind::Written:
            setCurrentFile(state_.LoadedFile, written.state);
            scrollChange(context_); // the page shown again, now without highlights
            return Attempt::Saved;
        case SaveResult::Kind::LinkChanged:
            return refuseLink(path, written.detail);
        case SaveResult::Kind::ChangedSinceChecked:
            continue;
        case SaveResult::Kind::Failed:
            saveFailed(path, written, guarded.over);
            return Attempt::NotSaved;
        }
    }
    SaveResult gaveUp;
    gaveUp.detail = QStringLiteral("another program keeps changing it");
    saveFailed(path, gaveUp, SaveOver{});
    return Attempt::NotSaved;
}

FrmByteloom::Attempt FrmByteloom::refuseLink(const QString& path, const QString& target) {
    services_.controls.dialogs.messageBox(kMsgLinkChanged.arg(path, target),
                                          kOkOnly + kIconExclamation, kAppTitle);
    return SaveChanges() ? Attempt::Saved : Attempt::SaveAsShown;
}

void FrmByteloom::saveFailed(const QString& path, const SaveResult& result, const SaveOver& over) {
    // Whatever the document's file is now is this save's doing (a failed write in place
    // can leave a mix) or the state the user agreed to replace, not another program's
    // change: the next save does not ask about it.
    if (path == state_.LoadedFile) {
        if (result.touched) {
            onDisk_ = result.state;
        } else if (over.kind == SaveOver::Kind::File) {
            onDisk_ = over.file;
        } else if (over.kind == SaveOver::Kind::Nothing) {
            onDisk_.reset();
        }
    }
    services_.controls.dialogs.messageBox(failedSaveText(path, result.detail),
                                          kOkOnly + kIconExclamation, kAppTitle);
}

DiskCheck FrmByteloom::lookAt(const QString& path) {
    if (onDisk_) {
        return services_.files.check(path, *onDisk_);
    }
    // Nothing was there: anything there now is a change.
    DiskCheck c = services_.files.check(path, FileState{});
    if (c.kind == DiskCheck::Kind::Same) {
        c.kind = DiskCheck::Kind::Changed;
    }
    return c;
}

FrmByteloom::Guarded FrmByteloom::mayWriteOver(const QString& path) {
    Dialogs& dialogs = services_.controls.dialogs;
    const DiskCheck now = lookAt(path);
    Guarded g;
    switch (now.kind) {
    case DiskCheck::Kind::Same:
        g.kind = Guarded::Kind::Write;
        g.over = SaveOver{SaveOver::Kind::File, *onDisk_};
        return g;
    case DiskCheck::Kind::Gone:
        if (onDisk_) {
            dialogs.messageBox(kMsgGoneFromDisk.arg(path), kOkOnly + kIconExclamation, kAppTitle);
        }
        g.kind = Guarded::Kind::Write;
        g.over = SaveOver{SaveOver::Kind::Nothing, {}};
        return g;
    case DiskCheck::Kind::LinkChanged:
        g.kind = Guarded::Kind::Link;
        g.detail = now.detail;
        return g;
    case DiskCheck::Kind::CannotLook:
        dialogs.messageBox(failedSaveText(path, now.detail), kOkOnly + kIconExclamation, kAppTitle);
        return g;
    case DiskCheck::Kind::Changed:
        break;
    }
    if (dialogs.messageBox(kMsgChangedOnDisk.arg(path), kYesNo + kIconExclamation, kAppTitle) ==
        kAnswerYes) {
        g.kind = Guarded::Kind::Write;
        g.over = SaveOver{SaveOver::Kind::File, now.now};
        return g;
    }
    // Asked about once: the window's activation does not ask about this state again.
    askedAbout_ = now.now;
    return g;
}

void FrmByteloom::Form_Activate() {
    // Unsaved edits are the save's to guard; and no question over a box still up.
    if (dialogs_.anyUp() || !context_.fileLoaded() || state_.FileChanged) {
        return;
    }
    // A file that is gone has nothing to load; the next save says so and writes it anew.
    // A link that leads elsewhere now, or a file that cannot be looked at, is the next
    // save's to say too.
    const DiskCheck now = lookAt(state_.LoadedFile);
    if (now.kind != DiskCheck::Kind::Changed || (askedAbout_ && sameState(*askedAbout_, now.now))) {
        return;
    }
    askedAbout_ = now.now;
    if (services_.controls.dialogs.messageBox(kMsgLoadAgain.arg(state_.LoadedFile),
                                              kYesNo + kIconInformation, kAppTitle) == kAnswerYes) {
        loadAgain();
    }
}

void FrmByteloom::loadAgain() {
    ScrollBar& scroll = services_.controls.scroll;
    const int page = scroll.value();
    // A file that cannot be loaded now gives loading's message and the document stays.
    if (loadfile(state_.LoadedFile) && page <= scroll.maximum()) {
        turnTo(context_, page); // as JumpTo Offset shows a page
    }
}

void FrmByteloom::mnuOption_Click(int index) {
    if (const FormCommandRow* row = menuRow(commands(), index)) {
        row->run(*this);
    }
}

void FrmByteloom::Form_KeyCommand(KeyChord key) {
    if (const FormCommandRow* row = rowOfKey(commands(), key)) {
        run(*row);
    }
}

void FrmByteloom::runCommand(FormCommand command) {
    if (const FormCommandRow* row = rowOf(commands(), command)) {
        run(*row);
    }
}

void FrmByteloom::run(const FormCommandRow& row) {
    // Before a file is loaded the menu's commands do nothing, as the right-click
    // menu does not open then; neither do Find, undo and redo.
    if (row.needsFile && !context_.fileLoaded()) {
        return;
    }
    row.run(*this);
}

void FrmByteloom::openFile() {
    const QString folder = context_.fileLoaded() ? QFileInfo(state_.LoadedFile).absolutePath()
                                                 : services_.window.homeFolder();
    const QString chosen = cmnDlg_.ShowOpen(folder, 4, kTitleOpen);
    if (!chosen.isEmpty()) {
        picDisp_OLEDragDrop({chosen});
    }
}

void FrmByteloom::menuFromKeyboard() {
    double x = 0;
    double y = 0;
    if (const GridLookup cell = GetGridFromOffset(state_.SelectedOffset, context_.top());
        state_.SelectedOffset >= 0 && cell.pos) {
        // Below the cell, so the byte stays in sight.
        x = cell.pos->x;
        y = cell.pos->y + layout::kRowHeight;
    }
    int chosen = -1;
    {
        const CountedDialogs::Up up(dialogs_);
        chosen = services_.controls.mnuPopup.popupAt(x, y);
    }
    if (chosen >= 0) {
        mnuOption_Click(chosen);
    }
}

void FrmByteloom::showKeyList() {
    services_.controls.dialogs.messageBox(keyListText(commands()), kOkOnly + kIconInformation,
                                          kAppTitle);
}

void FrmByteloom::jumpToOffset() {
    const QString answer = services_.controls.dialogs.inputBox(kPromptJumpTo, kAppTitle);
    turnTo(context_, pageHolding(cHex(answer), services_.controls.scroll.maximum()));
}

} // namespace bl
