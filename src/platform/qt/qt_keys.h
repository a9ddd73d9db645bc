// SPDX-License-Identifier: MIT
#pragma once
// Qt's keys as the form's key numbers and back, from one table, and a form key
// with its modifiers as a Qt key sequence.
#include "keys.h"

#include <QKeySequence>

namespace bl {

// The form's number of a Qt key (the system's virtual key numbers: letters and
// digits are their upper-case characters); 0 for keys without one.
int virtualKeyOf(int qtKey);
// The Qt key of a form's key number; Qt::Key_unknown for none.
Qt::Key qtKeyOf(int virtualKey);
// A form key and its modifier bits as Qt's key sequence.
QKeySequence keySequenceOf(KeyChord key);

} // namespace bl
