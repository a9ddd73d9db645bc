// SPDX-License-Identifier: MIT
#pragma once
// Giving a new copy of a file everything the file had besides its bytes: owner, group,
// permission bits, ACLs and extended attributes (Linux keeps the POSIX ACLs as the
// extended attributes system.posix_acl_*), and its inode flags.
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/stat.h>

namespace bl {

// Kept: the copy now has exactly what the file has (read back). Refused: something cannot
// be given or cannot be shown to be given (someone else's owner, a group the user is not
// in, attributes the user may not read or set): the file must not be replaced by this
// copy, but may be written in place. Failed: the system failed otherwise (err), and the
// save fails. Attributes the user cannot list (trusted.*, for anyone but root) are beyond
// any check.
struct Keeping {
    enum class Outcome { Kept, Refused, Failed };
    Outcome outcome = Outcome::Kept;
    int err = 0;
};

// Copies the attributes of the file open as from (its status: old) to the file open as to,
// then reads them back. Without setIds the set-user-ID and set-group-ID bits are left off,
// as they must be while the copy does not yet hold all its bytes.
Keeping keepAttributes(int from, const struct stat& old, int to, bool setIds);

// The inode flags (FS_IOC_GETFLAGS) that a copy must have too, set on the copy while it is
// still empty (no-copy-on-write only takes then) and read back.
Keeping keepInodeFlags(int from, int to);

} // namespace bl
#endif
