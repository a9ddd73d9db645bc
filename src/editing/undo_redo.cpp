// SPDX-License-Identifier: MIT
#include "undo_redo.h"

#include "paging.h"
#include "show_byte.h"

namespace bl {

namespace {
void show(FormContext& ctx, const ByteEdit& edit) {
    const std::int32_t page = edit.offset / kPageSize;
    if (page == ctx.currentPage()) {
        scrollChange(ctx); // the page shown drawn again, as a save draws it
    } else {
        turnTo(ctx, page);
    }
    showByte(ctx, edit.offset, edit.column == EditColumn::Hex ? Column::Hex : Column::Char);
}

void step(FormContext& ctx, bool back) {
    const std::optional<ByteEdit> edit = back ? ctx.undo() : ctx.redo();
    if (edit) {
        show(ctx, *edit);
    }
}
} // namespace

void undoEntry(FormContext& ctx) {
    step(ctx, true);
}

void redoEntry(FormContext& ctx) {
    step(ctx, false);
}

} // namespace bl
