// SPDX-License-Identifier: MIT
#pragma once
// Gives memory the C library holds free back to the system once the event loop
// goes idle after a long busy spell, such as a backlog of input that arrived faster
// than pages were drawn. Without it the process keeps its largest backlog's memory
// for good. Does nothing where the C library has no malloc_trim.

namespace bl {

// Call once, after the application object exists.
void returnFreedMemoryWhenIdle();

} // namespace bl
