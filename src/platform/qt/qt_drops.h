// SPDX-License-Identifier: MIT
#pragma once
// Drops of files on the window, answered the same wherever they land (the dump
// surface, an open editor, the scroll bar, the frame). A drop is taken as a copy:
// the source always keeps its file.
#include <QStringList>
#include <Qt>
#include <functional>

class QDropEvent;
class QMimeData;

namespace bl::drops {

// The action a drop is taken with: Copy, else Link when the source offers no Copy.
// Never Move, which tells the source to delete its file; Qt::IgnoreAction (refused)
// when the source offers neither Copy nor Link.
Qt::DropAction takenAction(Qt::DropActions possible);

// The local files a drag carries, in order, as paths by their bytes (names that are
// not UTF-8 included); empty when it carries none.
QStringList localFiles(const QMimeData& data);

// Answers a drag entering or moving over the window (QDragEnterEvent and
// QDragMoveEvent are drop events too): accepted when it carries URLs and the source
// offers Copy or Link, refused otherwise. Text is never taken.
void answerDrag(QDropEvent* event);

// Answers a drop as answerDrag does and, when it is taken, hands its local files
// (possibly none) to `dropped`.
void takeDrop(QDropEvent* event, const std::function<void(const QStringList&)>& dropped);

} // namespace bl::drops
