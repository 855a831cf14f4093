// Where the high-score file is: the name split into its directory and its last part, the
// file that a chain of symbolic links leads to, and the directory as a message gives it.
#pragma once

#include <string>

namespace dalvo {

// Everything up to and including the last slash ("" for a name in the current directory).
std::string DirectoryPrefix(const std::string& path);
// The part after the last slash.
std::string BaseName(const std::string& path);
// The directory of `path`, absolute (the current directory prepended when it is relative).
std::string AbsoluteDirectory(const std::string& path);
std::string AbsolutePath(const std::string& path);

// The file that the symbolic links in the last part of `path` lead to, which is the one to
// read and write, even when it does not exist yet. Returns "" with errno set on failure.
std::string FollowLinks(const std::string& path);

}  // namespace dalvo
