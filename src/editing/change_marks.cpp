/*
 * Appends edited offsets to the change text of the page the scroll bar shows, and parses that text
 * again to select each listed byte.
 */
#include "change_marks.h"

#include "change_log.h"
#include "selection.h"

namespace bl {

void RemberChange(FormContext& ctx, std::int32_t offset) {
    appendChange(ctx.st.PageChanges.at(ctx.c.scroll.value()), offset);
}

void ShowChanges(FormContext& ctx) {
    const QString& list = ctx.st.PageChanges.at(ctx.c.scroll.value());
    if (list.isEmpty()) {
        return;
    }
    for (const std::int32_t offset : listedOffsets(list)) {
        SelectByte(ctx, offset, true);
    }
}

} // namespace bl
