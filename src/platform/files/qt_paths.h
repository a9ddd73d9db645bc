// SPDX-License-Identifier: MIT
#pragma once
// File names are the system's bytes. Bytes that are not UTF-8 travel inside a QString as
// lone surrogates U+DC80..U+DCFF (one per byte) and are turned back into those bytes when
// the name goes to the system, so every name the system accepts can be opened and saved.
#include <QByteArray>
#include <QString>

namespace bl {

// Strict UTF-8; every byte that is not part of a valid sequence (overlong forms, encoded
// surrogates, code points above U+10FFFF, truncated sequences, stray continuation bytes)
// becomes one escape: 0x80..0xFF -> U+DC80..U+DCFF.
QString decodePath(const QByteArray& bytes);
// The inverse: escapes become their bytes again, everything else UTF-8. A lone surrogate
// that is not an escape (it never comes from decodePath) becomes U+FFFD.
QByteArray encodePath(const QString& path);
// For captions and messages: every lone surrogate shown as U+FFFD.
QString readablePath(const QString& path);

} // namespace bl
