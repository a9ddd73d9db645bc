#pragma once
// Giving a new copy of a file everything the file had besides its bytes: owner, group,
// permission bits, ACLs and extended attributes (Linux keeps the POSIX ACLs as the
// extended attributes system.posix_acl_*).
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/stat.h>

namespace bl {

// Copies the attributes of the file open as from (its status: old) to the file open as to,
// then reads them back. True only when to now has exactly what from has; false when any of
// them cannot be given (someone else's owner, a group the user is not in, attributes the
// user may not read or set), so that the file must not be replaced by the copy.
bool keepAttributes(int from, const struct stat& old, int to);

} // namespace bl
#endif
