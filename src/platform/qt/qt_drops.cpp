// SPDX-License-Identifier: MIT
#include "qt_drops.h"

#include "qt_paths.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace bl::drops {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// A line of a URI list as a URL. Some sources write a name's bytes unescaped;
// escaping every byte above 0x7F first keeps them bytes instead of letting the
// URL parser read them as UTF-8.
QUrl urlOf(const QByteArray& line) {
    QByteArray escaped;
    escaped.reserve(line.size());
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            escaped.append(c);
            continue;
        }
        escaped.append('%');
        escaped.append(QByteArray::number(b, 16).toUpper());
    }
    return QUrl::fromEncoded(escaped);
}

// The path of a local file URL by its bytes: the percent-decoded path, not the
// UTF-8 reading that QUrl::toLocalFile makes of it. A host other than this one
// is kept in front, as toLocalFile does.
QString pathOf(const QUrl& url) {
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    if (!host.isEmpty()) {
        bytes.prepend(QByteArray("//") + host.toUtf8());
    }
    return decodePath(bytes);
}

bool taken(const QDropEvent& event) {
    return event.mimeData() && event.mimeData()->hasUrls() &&
           takenAction(event.possibleActions()) != Qt::IgnoreAction;
}

} // namespace

Qt::DropAction takenAction(Qt::DropActions possible) {
    if (possible & Qt::CopyAction) {
        return Qt::CopyAction;
    }
    if (possible & Qt::LinkAction) {
        return Qt::LinkAction;
    }
    return Qt::IgnoreAction;
}

QStringList localFiles(const QMimeData& data) {
    QStringList files;
    // The list as the source wrote it, one URL a line, '#' starting a comment.
    const QList<QByteArray> lines = data.data(kUriList).split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QUrl url = urlOf(line);
        if (url.isLocalFile()) {
            files << pathOf(url);
        }
    }
    return files;
}

void answerDrag(QDropEvent* event) {
    if (!taken(*event)) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    // Whatever the source proposes: a Shift-drag proposes Move.
    event->setDropAction(takenAction(event->possibleActions()));
    event->accept();
}

void takeDrop(QDropEvent* event, const std::function<void(const QStringList&)>& dropped) {
    answerDrag(event);
    if (!event->isAccepted()) {
        return;
    }
    const QStringList files = localFiles(*event->mimeData());
    if (dropped) {
        dropped(files);
    }
}

} // namespace bl::drops
