// SPDX-License-Identifier: MIT
#pragma once
// Typing over a byte: the key filter, overwrite caret placement, and the change
// handlers that commit a complete entry for the byte under the editor
// (FormContext::commitByte) and move the editor on to the next byte.
#include "form_context.h"

namespace bl {

// Keeps hex digits and backspace, upper-cases a-f, turns every other key into 0.
int FilterHexKey(int& mInkey);

// Key handlers: place the caret for overwrite typing; a hidden editor takes no key.
void txtEditKeyPress(FormContext& ctx, int& keyAscii);
void txtChrKeyPress(FormContext& ctx, int& keyAscii);

// Change handlers: commit when the caret stands at the end of a complete entry of a
// shown editor; text that is no byte commits nothing and the editor shows the byte again.
void txtEditChange(FormContext& ctx);
void txtChrChange(FormContext& ctx);

} // namespace bl
