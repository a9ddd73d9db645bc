// SPDX-License-Identifier: MIT
#pragma once
// The folder that holds the journals of saves in place: the user's own cache folder,
// $XDG_CACHE_HOME/byteloom, else ~/.cache/byteloom. A journal holds a file's new bytes
// and is applied to that file when the file is next loaded, so no one else may read the
// folder or put anything in it.
#include <QByteArray>
#include <QString>

namespace bl::journal {

class JournalFolder {
public:
    JournalFolder() = default;
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;
    JournalFolder(JournalFolder&& other) noexcept;
    JournalFolder& operator=(JournalFolder&& other) noexcept;
    ~JournalFolder();

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    const QByteArray& path() const { return path_; }
    // Why it is not open, for the user; empty when it simply does not exist yet.
    const QString& error() const { return error_; }

    // create: a save, which makes the folder (mode 0700, and any missing folder above it)
    // when there is none; otherwise a load, which only opens one that exists. Refused,
    // with the reason, unless it is a folder (not a symbolic link) of this user that no
    // one else may write; read access for others is taken away.
    static JournalFolder open(bool create);

private:
    int fd_ = -1;
    QByteArray path_;
    QString error_;
};

// Where the folder is: $XDG_CACHE_HOME when it is an absolute path, else the home folder's
// .cache ($HOME, else the user's entry in the password file), and "byteloom" in it.
QByteArray journalFolderPath();

} // namespace bl::journal
