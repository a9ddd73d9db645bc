#pragma once
// The editor's one window: it owns the document state for the life of the process,
// handles start-up, drops, closing, loading, saving, the popup menu's commands,
// Find and the window's keys, and wires the controls' events to the editing
// procedures.
#include "cmn_dlg.h"
#include "files.h"
#include "find_command.h"
#include "form_context.h"
#include "form_keys.h"
#include "window.h"

#include <QString>
#include <QStringList>

namespace bl {

inline const QString kMsgUnsavedChanges =
    QStringLiteral("File been changed since last save, would you like to save it now?");
inline const QString kPromptJumpTo =
    QStringLiteral("Enter Hex Offset to jump to, note it will be stepped to &H200 boundry");
inline const QString kTitleSaveAs = QStringLiteral("Save File As");
inline const QString kTitleOpen = QStringLiteral("Open File");
inline const QStringList kMenuCaptions = {QStringLiteral("Save Changes"), QStringLiteral("Save As"),
                                          QStringLiteral("JumpTo Offset")};

// What the form works through: its window, its controls and dialogs, and the files.
struct FormServices {
    Window& window;
    FormControls controls;
    Files& files;
};

class FrmByteloom {
public:
    explicit FrmByteloom(FormServices services);
    FrmByteloom(const FrmByteloom&) = delete;
    FrmByteloom& operator=(const FrmByteloom&) = delete;

    // Start-up: the start-up text, then the file the command line names, if it exists.
    void Form_Load(const QString& commandLine);
    // Closing: asks about unsaved edits; the window then closes and the program ends.
    void Form_Unload();
    // A drop on the dump surface: the first file, if it exists.
    void picDisp_OLEDragDrop(const QStringList& files);
    // A mouse press on the dump surface, once a file is loaded: the left button
    // selects (editing/selection), any other opens the popup menu and runs its command.
    void picDisp_MouseDown(int button, int shift, float x, float y);

    // Makes a file the document. Unreadable, empty or too large files are refused
    // with a message and the open document stays as it was.
    void loadfile(const QString& path);
    // Writes the document to path, or to a name asked for when path is empty.
    // Returns true when the file now holds the document.
    bool SaveChanges(const QString& path = {});
    // The popup menu's commands: 0 Save Changes, 1 Save As, 2 JumpTo Offset.
    void mnuOption_Click(int index);
    // A key of the window (kKeyBindings): its command.
    void Form_KeyCommand(KeyChord key);
    void runCommand(FormCommand command);

    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z: the last entry taken back, or the next undone
    // one done again (editing/undo_redo); nothing when there is none.
    void undo();
    void redo();
    // Find: the box asks for hex bytes or quoted text, which are then found after the
    // selected byte (forward) or before it, going round the file's end once; a hit is
    // shown selected with the hex editor open. Nothing happens before a file is loaded.
    void findFromBox(bool forward = true);
    // The box's answer: read, then found.
    void find(const QString& query, bool forward = true);
    // The last query found again (F3 forward, Shift+F3 backward), or the box first
    // when there is none.
    void findAgain(bool forward);

    bool FileExists(const QString& path);

    const FormState& state() const { return state_; }
    FormContext& context() { return context_; }
    CmnDlg& cmnDlg() { return cmnDlg_; }

private:
    // The question about unsaved edits: Yes saves (a failed save offers Save As), No
    // goes on without saving.
    void askAboutUnsavedChanges();
    void jumpToOffset();
    // The open dialog, in the folder of the file being edited (the home folder
    // before the first), then the chosen file as a drop: the question about unsaved
    // edits comes once a file is chosen.
    void openFile();
    // The popup menu from the keyboard, at the selected byte's hex cell when it is on
    // the page shown, else at the page's top-left corner.
    void menuFromKeyboard();
    void showKeyList();
    void printStartupText();
    // Makes path the name of the document held and the document unchanged: the caption
    // names it, the history counts the bytes as saved (nothing highlighted, every
    // page's change list empty, FileChanged cleared; its entries stay). Loading, which
    // empties the history first, and saving end this way.
    void setCurrentFile(const QString& path);

    FormServices services_;
    FormState state_;
    FormContext context_;
    CmnDlg cmnDlg_;
    FindCommand find_;
};

} // namespace bl
