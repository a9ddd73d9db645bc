// SPDX-License-Identifier: MIT
#pragma once
// What the editing procedures work on: the document the form owns, the controls of
// the dump, and the few operations on them that the procedures need. The form owns
// the document and the controls; the context only holds references, and nothing in
// it calls back up into the form.
#include "dialogs.h"
#include "edit_history.h"
#include "file_bytes.h"
#include "geometry.h"
#include "scroll_bar.h"
#include "surface.h"
#include "text_box.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bl {

inline const QString kMsgSelOffPage = QStringLiteral("Ughh sel off page?!");

// The document the editing procedures work on; the form holds it with the name of
// its file. A loaded document has at least one byte (empty files are refused), so
// no bytes means no file yet.
struct EditState {
    bl::FileBytes FileBytes; // the whole file
    // The entries typed since the file was loaded, and from them the marks: the
    // highlighted bytes, each page's change list and whether the bytes may differ
    // from the file as last saved.
    EditHistory History;
    std::int32_t SelectedOffset = -1; // -1: nothing selected
    bool FileChanged = false;         // History.fileChanged(), set after every step of it
};

// The controls the editing procedures draw through: the dump surface, the two
// editors and the scroll bar, whose value is the page shown.
struct DumpControls {
    Surface& picDisp;
    TextBox& txtEdit;
    TextBox& txtChr;
    ScrollBar& scroll;
};

// The character editor's entry as the user typed it, and the cell it was typed in.
struct TypedChar {
    double x = 0;
    double y = 0;
    QString text;
};

class FormContext {
public:
    FormContext(EditState& state, const DumpControls& dump, Dialogs& dialogs);

    const DumpControls controls;

    bool fileLoaded() const { return !state_.FileBytes.empty(); }
    std::int64_t fileLength() const { return static_cast<std::int64_t>(state_.FileBytes.size()); }
    bool isByteOfFile(std::int64_t offset) const { return offset >= 0 && offset < fileLength(); }
    // The file's bytes, for reading.
    std::span<const std::uint8_t> bytes() const { return state_.FileBytes; }
    // The byte at an offset of the file as two upper-case hex digits.
    QString byteText(std::int64_t offset) const;

    // The page shown (the scroll bar's value), its first offset, its dump text and
    // its change list: the offsets of its highlighted bytes in the order of their
    // changes, the one changed last at the end.
    std::int32_t currentPage() const { return controls.scroll.value(); }
    std::int32_t top() const { return GetTopOffset(currentPage()); }
    QString pageText();
    std::vector<std::int32_t> changesOfPage() const;
    bool isHighlighted(std::int64_t offset) const;

    // The selected byte; -1 for none.
    std::int32_t selectedOffset() const { return state_.SelectedOffset; }
    void setSelectedOffset(std::int32_t offset) { state_.SelectedOffset = offset; }
    // The selected byte when it is a byte of the page shown; -1 otherwise.
    std::int64_t selectedOnPage() const;

    // A complete entry for the byte at offset: it becomes the selected byte and, when
    // it has its cells on the page shown, it is recorded in the history (so the
    // document counts as changed and the offset is listed on this page), the value is
    // stored and the byte is painted black on yellow in both columns. Its character
    // cell shows the value's display character, or the character as typed where the
    // character editor stands. False, with nothing else done, for a byte off the page.
    bool commitByte(std::int64_t offset, std::uint8_t value,
                    const std::optional<TypedChar>& typed = std::nullopt);

    // Steps the history back over the last entry, or forward over the next one, and
    // stores the byte it hands back; FileChanged follows the history. Nothing happens,
    // and nothing is returned, when there is no entry that way. Drawing is the
    // caller's (editing/undo_redo).
    std::optional<ByteEdit> undo();
    std::optional<ByteEdit> redo();

    // A consistency message with an OK button.
    void notice(const QString& text);

    // Cell positions on the page shown; an offset after the page tells the user.
    OptGridPos gridFromOffset(std::int64_t offset);
    OptGridPos charGridFromOffset(std::int64_t offset);

private:
    std::optional<ByteEdit> apply(const std::optional<ByteEdit>& edit);

    EditState& state_;
    Dialogs& dialogs_;
};

} // namespace bl
