// SPDX-License-Identifier: MIT
#pragma once
// The real form over the in-memory controls, dialogs and files: the one set-up of the
// editing tests, the text tests and the keystroke fuzzer. Header only, so that
// bl_fakes itself needs no form; whoever includes it links bl_form.
#include "fake_controls.h"
#include "fake_files.h"
#include "frm_byteloom.h"
#include "scripted_dialogs.h"

namespace bl::fakes {

inline FakeFiles withFolders(std::set<QString> folders) {
    FakeFiles files;
    files.folders = std::move(folders);
    return files;
}

struct FakeWorld {
    FocusSlot focus;
    FakeWindow window;
    FakeSurface pic;
    FakeTextBox txtEdit{focus, 2};
    FakeTextBox txtChr{focus, 1};
    FakeScrollBar scroll{focus};
    FakePopupMenu menu;
    ScriptedDialogs dialogs;
    // The program's folder and the home folder are there (and may be written), as on disk.
    FakeFiles files = withFolders({window.programFolder(), window.homeFolder()});
    FrmByteloom form{FormServices{window, {pic, txtEdit, txtChr, scroll, menu, dialogs}, files}};
};

} // namespace bl::fakes
