// SPDX-License-Identifier: MIT
#include "paging.h"

#include "dump_text.h"
#include "selection.h"

namespace bl {

namespace {
// Highlights every byte listed as edited on the page shown; the last one listed ends
// up selected.
void ShowChanges(FormContext& ctx) {
    for (const std::int32_t offset : ctx.changesOfPage()) {
        SelectByte(ctx, offset, true);
    }
}

void recover(FormContext& ctx) {
    ScrollBar& scroll = ctx.controls.scroll;
    const int value = scroll.value();
    if (value == scroll.maximum() && value > 0) {
        scroll.setValue(value - 1); // draws the page before, nested
        scroll.setMaximum(scroll.value());
    }
}
} // namespace

void drawPage(FormContext& ctx) {
    ctx.controls.picDisp.clear();
    ctx.controls.txtEdit.hide();
    ctx.controls.txtChr.hide();
    ctx.controls.picDisp.print(ctx.pageText());
    ShowChanges(ctx);
}

void scrollChange(FormContext& ctx) {
    try {
        drawPage(ctx);
    } catch (const PageTextError&) {
        // A page at or past the data's end: the one before is shown instead.
        recover(ctx);
    }
}

void txtEditKeyDown(FormContext& ctx, int keyCode, int /*shift*/) {
    if (!ctx.controls.txtEdit.isVisible()) {
        return; // a hidden editor has no page keys
    }
    ScrollBar& scroll = ctx.controls.scroll;
    if (keyCode == kKeyPageUp && scroll.value() > 0) {
        scroll.setValue(scroll.value() - 1);
    } else if (keyCode == kKeyPageDown && scroll.value() != scroll.maximum()) {
        scroll.setValue(scroll.value() + 1);
    }
}

} // namespace bl
