#include "frm_byteloom.h"

#include "dump_text.h"
#include "geometry.h"
#include "hex_text.h"
#include "keystroke.h"
#include "page_model.h"
#include "paging.h"
#include "selection.h"

namespace bl {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString editingCaption(const QString& path) {
    return QStringLiteral("Editing ") + path;
}
} // namespace

FrmByteloom::FrmByteloom(FormServices services)
    : s_(services), ctx_(st_, s_.controls), cmnDlg_(s_.controls.dialogs, s_.files) {
    ctx_.menuClick = [this](int index) { mnuOption_Click(index); };
    s_.controls.mnuPopup.setItems(kMenuCaptions);
    s_.controls.picDisp.mouseDown = [this](int button, int shift, float x, float y) {
        picDispMouseDown(ctx_, button, shift, x, y);
    };
    s_.controls.picDisp.dropped = [this](const QStringList& files) { picDisp_OLEDragDrop(files); };
    s_.controls.txtEdit.keyPress = [this](int& key) { txtEditKeyPress(ctx_, key); };
    s_.controls.txtEdit.keyDown = [this](int key, int shift) { txtEditKeyDown(ctx_, key, shift); };
    s_.controls.txtEdit.change = [this] { txtEditChange(ctx_); };
    s_.controls.txtChr.keyPress = [this](int& key) { txtChrKeyPress(ctx_, key); };
    s_.controls.txtChr.change = [this] { txtChrChange(ctx_); };
    s_.controls.scroll.change = [this] { scrollChange(ctx_); };
    s_.window.unload = [this] { Form_Unload(); };
}

void FrmByteloom::Form_Load(const QString& commandLine) {
    st_.SelectedOffset = -1;
    printStartupText();
    if (commandLine.isEmpty()) {
        return;
    }
    QString path = commandLine;
    path.remove(QLatin1Char('"'));
    if (FileExists(path)) {
        loadfile(path);
    }
}

void FrmByteloom::printStartupText() {
    Surface& pic = s_.controls.picDisp;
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
    if (FileExists(files.front())) {
        loadfile(files.front());
    }
}

bool FrmByteloom::FileExists(const QString& path) {
    return !path.isEmpty() && s_.files.exists(path);
}

void FrmByteloom::askAboutUnsavedChanges() {
    // When the save behind Yes fails (its message says why), the edits may go to
    // another file through Save As; only if that does not happen either is the
    // question asked again. No goes on without saving.
    while (st_.FileChanged) {
        const int answer = s_.controls.dialogs.messageBox(kMsgUnsavedChanges,
                                                          kYesNo + kIconInformation, kAppTitle);
        if (answer != kAnswerYes || SaveChanges(st_.LoadedFile) || SaveChanges()) {
            return;
        }
    }
}

void FrmByteloom::loadfile(const QString& path) {
    askAboutUnsavedChanges();
    // Read first: only a complete read replaces the document.
    ReadResult read = s_.files.readWhole(path);
    if (!read.ok) {
        s_.controls.dialogs.messageBox(
            QStringLiteral("Cannot open \"%1\": %2.").arg(path, read.error),
            kOkOnly + kIconExclamation, kAppTitle);
        return;
    }
    s_.controls.picDisp.removePicture();
    st_.LoadedFile = path;
    s_.controls.scroll.show();
    s_.window.setCaption(editingCaption(st_.LoadedFile));
    st_.FileBytes = std::move(read.bytes);
    const std::int32_t last = lastPageIndex(ctx_.fileLength());
    st_.PageChanges.assign(static_cast<std::size_t>(last) + 1, QString());
    st_.FileChanged = false;
    ClearSelection(ctx_, true);
    s_.controls.scroll.setValue(0);
    s_.controls.scroll.setMaximum(last);
    s_.window.show();
    showPage0();
}

void FrmByteloom::showPage0() {
    s_.controls.picDisp.clear();
    s_.controls.picDisp.print(HexDumpByteArray(st_.FileBytes, 0, kPageSize - 1,
                                               [this](const QString& text) { ctx_.notice(text); }));
}

bool FrmByteloom::SaveChanges(const QString& path) {
    QString target = path;
    const bool askForName = target.isEmpty();
    if (askForName) {
        target = cmnDlg_.ShowSave(s_.window.programFolder(), 4, kTitleSaveAs);
        if (target.isEmpty()) {
            return false;
        }
    }
    // Write first: the edits count as saved only once the file holds them.
    const WriteResult written = s_.files.writeWhole(target, st_.FileBytes);
    if (!written.ok) {
        s_.controls.dialogs.messageBox(
            QStringLiteral("Could not save \"%1\": %2.\r\nYour changes have not been saved.")
                .arg(target, written.error),
            kOkOnly + kIconExclamation, kAppTitle);
        return false;
    }
    if (askForName) {
        st_.LoadedFile = target;
        s_.window.setCaption(editingCaption(st_.LoadedFile));
    }
    st_.FileChanged = false;
    st_.PageChanges.assign(static_cast<std::size_t>(s_.controls.scroll.maximum()) + 1, QString());
    scrollChange(ctx_);
    return true;
}

void FrmByteloom::mnuOption_Click(int index) {
    switch (index) {
    case 0:
        SaveChanges(st_.LoadedFile);
        break;
    case 1:
        SaveChanges();
        break;
    case 2:
        jumpToOffset();
        break;
    default:
        break;
    }
}

void FrmByteloom::jumpToOffset() {
    const QString answer = s_.controls.dialogs.inputBox(kPromptJumpTo, kAppTitle);
    ScrollBar& scroll = s_.controls.scroll;
    scroll.setValue(pageHolding(cHex(answer), scroll.maximum()));
}

} // namespace bl
