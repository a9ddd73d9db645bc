#include "undo_redo.h"

#include "paging.h"
#include "selection.h"

namespace bl {

namespace {
void show(FormContext& ctx, const ByteEdit& edit) {
    const std::int32_t page = edit.offset / kPageSize;
    if (page != ctx.currentPage()) {
        ctx.controls.scroll.setValue(page);
    } else {
        scrollChange(ctx);
    }
    const OptGridPos cell = edit.column == EditColumn::Hex ? ctx.gridFromOffset(edit.offset)
                                                           : ctx.charGridFromOffset(edit.offset);
    if (cell) {
        leftPress(ctx, kShiftMask, static_cast<float>(cell->x), static_cast<float>(cell->y));
    }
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
