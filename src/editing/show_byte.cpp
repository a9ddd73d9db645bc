// SPDX-License-Identifier: MIT
#include "show_byte.h"

#include "selection.h"

namespace bl {

// goToByte sets the scroll bar, whose change handler draws the page, then showByte opens the
// editor over the byte's cell.
bool turnTo(FormContext& ctx, std::int32_t page) {
    ScrollBar& scroll = ctx.controls.scroll;
    scroll.setValue(page);
    // Read back because the change handler can step back from a last page it cannot draw.
    return scroll.value() == page;
}

void showByte(FormContext& ctx, std::int64_t offset, Column column) {
    const OptGridPos cell =
        column == Column::Hex ? ctx.gridFromOffset(offset) : ctx.charGridFromOffset(offset);
    if (!cell) {
        return;
    }
    if (!ctx.isByteOfFile(offset)) {
        ClearSelection(ctx, true);
        return;
    }
    if (column == Column::Hex) {
        EditByte(ctx, offset);
    } else {
        EditChar(ctx, *cell);
    }
}

void goToByte(FormContext& ctx, std::int64_t offset, Column column) {
    const auto page = static_cast<std::int32_t>(offset / kPageSize);
    const std::int32_t selected = ctx.selectedOffset();
    // If kept, ClearSelection below would repaint a byte that has no cell on the new page.
    if (selected >= 0 && selected / kPageSize != page) {
        ctx.setSelectedOffset(-1);
    }
    if (!turnTo(ctx, page)) {
        return;
    }
    // On a page already shown nothing was redrawn, so an editor may still be open.
    ClearSelection(ctx, false);
    showByte(ctx, offset, column);
}

} // namespace bl
