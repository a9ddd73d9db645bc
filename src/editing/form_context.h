#pragma once
// The form's state and the controls it draws through, shared by the editing
// procedures. The form owns both; this only holds references.
#include "dialogs.h"
#include "file_bytes.h"
#include "geometry.h"
#include "popup_menu.h"
#include "scroll_bar.h"
#include "surface.h"
#include "text_box.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace bl {

inline const QString kMsgSelOffPage = QStringLiteral("Ughh sel off page?!");

struct FormState {
    QString LoadedFile;               // empty until a file is loaded
    bl::FileBytes FileBytes;          // the whole file
    std::vector<QString> PageChanges; // one change list per page
    std::int32_t SelectedOffset = -1; // -1: nothing selected
    bool FileChanged = false;
};

struct FormControls {
    Surface& picDisp;
    TextBox& txtEdit;
    TextBox& txtChr;
    ScrollBar& scroll;
    PopupMenu& mnuPopup;
    Dialogs& dialogs;
};

class FormContext {
public:
    FormContext(FormState& state, FormControls controls) : st(state), c(controls) {}

    FormState& st;
    FormControls c;
    // Runs the popup menu's command with the chosen item's index.
    std::function<void(int index)> menuClick;

    // First offset of the page shown.
    std::int32_t top() const { return GetTopOffset(c.scroll.value()); }
    bool fileLoaded() const { return !st.LoadedFile.isEmpty(); }
    std::int64_t fileLength() const { return static_cast<std::int64_t>(st.FileBytes.size()); }

    // A consistency message with an OK button.
    void notice(const QString& text) { c.dialogs.messageBox(text, kOkOnly, kAppTitle); }

    // Cell positions on the page shown; an offset after the page tells the user.
    OptGridPos gridFromOffset(std::int64_t offset);
    OptGridPos charGridFromOffset(std::int64_t offset);
};

} // namespace bl
