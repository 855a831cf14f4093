// Whether a new copy of the score file, renamed over it, would carry everything the file
// carries: owner, group, every mode bit (set-user-ID, set-group-ID and sticky too), its
// inode flags (those chattr sets), its ACL and its extended attributes. A copy that cannot
// be given all of them must not take the file's name: the file is then rewritten in place.
#pragma once

#include <sys/stat.h>

namespace dalvo {

// Gives `copy`, written in full already, the mode bits and inode flags of the file open at
// `file` (whose stat is `info`), then checks that the two now carry the same: the same
// owner, group, mode and flags, and the same extended attributes, an ACL among them (an ACL
// that only repeats the mode bits counts as none). False where anything differs or cannot
// be read.
//
// Call it after the copy's last write: a write by a user without privileges clears the
// set-user-ID bit.
bool CopyKeepsEverything(int file, const struct stat& info, int copy);

}  // namespace dalvo
