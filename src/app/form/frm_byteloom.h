// SPDX-License-Identifier: MIT
#pragma once
// The editor's one window: it owns the document state for the life of the process,
// handles start-up, drops, closing, loading, saving, the popup menu's commands,
// Find and the window's keys, and wires the controls' events to the editing
// procedures.
#include "cmn_dlg.h"
#include "counted_dialogs.h"
#include "files.h"
#include "find_command.h"
#include "form_keys.h"
#include "form_state.h"
#include "window.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace bl {

inline const QString kMsgUnsavedChanges =
    QStringLiteral("File been changed since last save, would you like to save it now?");
// The guard against another program's changes on disk; %1 is the file's path.
inline const QString kMsgChangedOnDisk =
    QStringLiteral("\"%1\" has been changed on disk by another program since it was loaded or "
                   "saved here.\r\nReplace it with the bytes shown here?");
inline const QString kMsgGoneFromDisk =
    QStringLiteral("\"%1\" is no longer on disk: another program has moved or deleted it.\r\n"
                   "It will be written anew.");
// A name that was a file and is a link now, or a link that leads elsewhere now; %2 is
// where it leads. Save As follows.
inline const QString kMsgLinkChanged =
    QStringLiteral("\"%1\" is now a symbolic link that leads to \"%2\", not the file that was "
                   "loaded or saved here. Nothing has been written through it.\r\nChoose where "
                   "to save your changes.");
inline const QString kMsgLoadAgain =
    QStringLiteral("\"%1\" has been changed on disk by another program.\r\nThere are no "
                   "unsaved changes here. Load it again?");
// Loading a file whose last save in place was cut short finishes that save first.
inline const QString kMsgSaveFinished =
    QStringLiteral("The last save of \"%1\" was interrupted before it was complete.\r\nIt "
                   "has now been finished: the file holds all the bytes of that save.");
inline const QString kPromptJumpTo =
    QStringLiteral("Enter Hex Offset to jump to, note it will be stepped to &H200 boundry");
inline const QString kTitleSaveAs = QStringLiteral("Save File As");
inline const QString kTitleOpen = QStringLiteral("Open File");

class FrmByteloom {
public:
    explicit FrmByteloom(FormServices services);
    FrmByteloom(const FrmByteloom&) = delete;
    FrmByteloom& operator=(const FrmByteloom&) = delete;

    // Start-up: the start-up text, then the file the command line names, if it exists.
    void Form_Load(const QString& commandLine);
    // Closing: asks about unsaved edits; the window then closes and the program ends.
    void Form_Unload();
    // The window became active: when the file was changed on disk by another program
    // and nothing here is unsaved, asks once whether to load it again.
    void Form_Activate();
    // A drop on the dump surface: the first file, if it exists.
    void picDisp_OLEDragDrop(const QStringList& files);
    // A mouse press on the dump surface, once a file is loaded: the left button
    // selects (editing/selection), any other opens the popup menu and runs its command.
    void picDisp_MouseDown(int button, int shift, float x, float y);

    // Makes a file the document; true when it did. Unreadable, empty or too large files
    // are refused with a message and the open document stays as it was.
    bool loadfile(const QString& path);
    // Writes the document to path, or to a name asked for when path is empty.
    // Returns true when the file now holds the document. With a path given (Save Changes)
    // a file that another program changed meanwhile is replaced only when the user says
    // so, and one that is gone is written anew after saying so; a name that has become a
    // symbolic link, or leads elsewhere now, is not written through: its message, then
    // Save As.
    bool SaveChanges(const QString& path = {});
    // The popup menu's item `index`: the row of the command table (commands()) that is
    // the menu's item there (0 Save Changes, 1 Save As, 2 JumpTo Offset).
    void mnuOption_Click(int index);
    // A key of the window: its command.
    void Form_KeyCommand(KeyChord key);
    // A command as its key runs it: nothing before a file is loaded when it needs one.
    void runCommand(FormCommand command);
    // The form's commands (form_commands.cpp).
    static CommandTable commands();

    bool FileExists(const QString& path);
    // Whether a name from the command line, a drop or the open dialog goes to loading:
    // a regular file, or anything else that is no folder (loading says why it cannot).
    bool mayLoad(const QString& path);

    const FormState& state() const { return state_; }
    FormContext& context() { return context_; }
    CmnDlg& cmnDlg() { return cmnDlg_; }

private:
    // The question about unsaved edits: Yes saves (a failed save offers Save As), No
    // goes on without saving.
    void askAboutUnsavedChanges();
    // How Save Changes ended: saved; not saved; or not saved, Save As having followed
    // already (after a link's refusal).
    enum class Attempt { Saved, NotSaved, SaveAsShown };
    Attempt saveChanges(const QString& path);
    // The link's refusal: its message, then Save As.
    Attempt refuseLink(const QString& path, const QString& target);
    // The guard's answer before Save Changes writes path: write it (over what the guard
    // checked), stop (the user said No, or the file could not be looked at: said), or
    // refuse a link that leads elsewhere now (detail: where).
    struct Guarded {
        enum class Kind { Write, Stop, Link };
        Kind kind = Kind::Stop;
        SaveOver over;
        QString detail;
    };
    // Write when the file on disk is as this document last read or wrote it, or is gone
    // (said, then written anew), or the user agrees to replace another program's version
    // of it.
    Guarded mayWriteOver(const QString& path);
    // The file by that name now against the state kept of it.
    DiskCheck lookAt(const QString& path);
    // The message of a failed save; the state kept is then what the save left there.
    void saveFailed(const QString& path, const SaveResult& result, const SaveOver& over);
    // Loads the document's file again and shows the same page if the file still has it.
    void loadAgain();
    void jumpToOffset();
    // The open dialog, in the folder of the file being edited (the home folder
    // before the first), then the chosen file as a drop: the question about unsaved
    // edits comes once a file is chosen.
    void openFile();
    // The popup menu from the keyboard, at the selected byte's hex cell when it is on
    // the page shown, else at the page's top-left corner.
    void menuFromKeyboard();
    void showKeyList();
    void run(const FormCommandRow& row);
    void printStartupText();
    // Makes path the name of the document held and the document unchanged: the caption
    // names it, the history counts the bytes as saved (nothing highlighted, every
    // page's change list empty, FileChanged cleared; its entries stay); onDisk is the
    // file's state as read or written. Loading, which empties the history first, and
    // saving end this way.
    void setCurrentFile(const QString& path, const std::optional<FileState>& onDisk);

    // Every box of the form and of the editing procedures goes through here.
    CountedDialogs dialogs_;
    FormServices services_;
    // The document's file as it was when this document last read or wrote it (nothing:
    // there was none); and the state of it that the user was last asked about, not to be
    // asked about again.
    std::optional<FileState> onDisk_;
    std::optional<FileState> askedAbout_;
    FormState state_;
    FormContext context_;
    CmnDlg cmnDlg_;
    FindCommand find_;
};

} // namespace bl
