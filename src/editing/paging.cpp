#include "paging.h"

#include "change_marks.h"
#include "dump_text.h"

#include <exception>

namespace bl {

namespace {
void drawPage(FormContext& ctx) {
    ctx.c.picDisp.clear();
    ctx.c.txtEdit.hide();
    ctx.c.txtChr.hide();
    const int v = ctx.c.scroll.value();
    ctx.c.picDisp.print(HexDumpByteArray(ctx.st.FileBytes, std::int64_t{kPageSize} * v,
                                         kPageSize - 1,
                                         [&ctx](const QString& text) { ctx.notice(text); }));
    ShowChanges(ctx);
}

void recover(FormContext& ctx) {
    ScrollBar& scroll = ctx.c.scroll;
    const int value = scroll.value();
    if (value == scroll.maximum() && value > 0) {
        scroll.setValue(value - 1); // draws the page before, nested
        scroll.setMaximum(scroll.value());
    }
}
} // namespace

void scrollChange(FormContext& ctx) {
    try {
        drawPage(ctx);
    } catch (const std::exception&) {
        recover(ctx);
    }
}

void txtEditKeyDown(FormContext& ctx, int keyCode, int /*shift*/) {
    if (!ctx.c.txtEdit.isVisible()) {
        return; // a hidden editor has no page keys
    }
    ScrollBar& scroll = ctx.c.scroll;
    if (keyCode == kKeyPageUp && scroll.value() > 0) {
        scroll.setValue(scroll.value() - 1);
    } else if (keyCode == kKeyPageDown && scroll.value() != scroll.maximum()) {
        scroll.setValue(scroll.value() + 1);
    }
}

} // namespace bl
