#include "form_context.h"

namespace bl {

namespace {
OptGridPos resolve(FormContext& ctx, const GridLookup& lookup) {
    if (lookup.place == PagePlace::AfterPage) {
        ctx.notice(kMsgSelOffPage);
    }
    return lookup.pos;
}
} // namespace

OptGridPos FormContext::gridFromOffset(std::int64_t offset) {
    return resolve(*this, GetGridFromOffset(offset, top()));
}

OptGridPos FormContext::charGridFromOffset(std::int64_t offset) {
    return resolve(*this, GetCharGridFromOffset(offset, top()));
}

} // namespace bl
