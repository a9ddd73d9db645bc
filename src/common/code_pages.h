// SPDX-License-Identifier: MIT
#pragma once
// The two 8-bit code pages the editor needs: OEM 437 for how a byte looks in the
// dump font, Windows-1252 for the byte value of a character typed in the
// character editor.
#include <QChar>
#include <cstdint>
#include <optional>

namespace bl {

// The character that OEM code page 437 shows for a byte.
QChar oem437ToUnicode(std::uint8_t byte);

// The Windows-1252 byte of a character; nothing when it has no single-byte code.
std::optional<std::uint8_t> unicodeToAnsi1252(QChar ch);

// The character that Windows-1252 maps a byte to (undefined bytes map to themselves).
QChar ansi1252ToUnicode(std::uint8_t byte);

// The byte a character typed as text stands for, as the character editor reads it: its
// Windows-1252 code ("ß" is DF); a character without one that the dump shows for a byte
// from 192 on (its OEM 437 glyph: box drawing, Greek, ...) is that byte, so that such
// glyphs type back as their bytes. Nothing when it has neither.
std::optional<std::uint8_t> typedCharacterByte(QChar ch);

} // namespace bl
