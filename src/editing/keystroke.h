#pragma once
// Typing over a byte: the key filter, overwrite caret placement, and the commit
// that stores a complete entry and moves the editor on to the next byte.
#include "form_context.h"

#include <QString>
#include <cstdint>

namespace bl {

// Keeps hex digits and backspace, upper-cases a-f, turns every other key into 0.
int FilterHexKey(int& mInkey);

// Key handlers: place the caret for overwrite typing; a hidden editor takes no key.
void txtEditKeyPress(FormContext& ctx, int& keyAscii);
void txtChrKeyPress(FormContext& ctx, int& keyAscii);

// Change handlers: commit when the caret stands at the end of a complete entry of a
// shown editor.
void txtEditChange(FormContext& ctx);
void txtChrChange(FormContext& ctx);

// Stores the byte written in hex into the element under a hex cell / at an offset.
// Both check the bounds first and store nothing for text that is not a hex byte.
void ChangeByteFromGrid(FormContext& ctx, double x, double y, const QString& hexStrNewVal);
void ChangeByteFromOffset(FormContext& ctx, std::int64_t offset, const QString& hexstrValue);

// The byte under a hex cell as two upper-case hex digits.
QString GetByteFromGrid(FormContext& ctx, double x, double y);

} // namespace bl
