#pragma once
// Keeping edited bytes highlighted: the change list of the page shown.
#include "form_context.h"

#include <cstdint>

namespace bl {

// Records an edited offset in the change list of the page shown.
void RemberChange(FormContext& ctx, std::int32_t offset);

// Highlights every listed byte of the page shown; the last one listed ends up selected.
void ShowChanges(FormContext& ctx);

} // namespace bl
