// SPDX-License-Identifier: MIT
#pragma once
// What the form holds and works through: the document with the name of its file,
// and one bundle of its window, controls, dialogs and files.
#include "dialogs.h"
#include "files.h"
#include "form_context.h"
#include "popup_menu.h"
#include "window.h"

#include <QString>

namespace bl {

struct FormState : EditState {
    QString LoadedFile; // empty until a file is loaded
};

struct FormControls {
    Surface& picDisp;
    TextBox& txtEdit;
    TextBox& txtChr;
    ScrollBar& scroll;
    PopupMenu& mnuPopup;
    Dialogs& dialogs;

    // The controls of the dump, the only ones the editing procedures draw through.
    DumpControls dump() const { return {picDisp, txtEdit, txtChr, scroll}; }
};

struct FormServices {
    Window& window;
    FormControls controls;
    Files& files;
};

} // namespace bl
