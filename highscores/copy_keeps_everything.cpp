#include "highscores/copy_keeps_everything.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dalvo {

namespace {

using Attributes = std::map<std::string, std::string>;

constexpr const char* kAccessAcl = "system.posix_acl_access";

// An ACL as the kernel stores it: a 4-byte version, then 8-byte entries (tag, permissions,
// id). Only the owner's, the group's and the others' entries => it says what the mode
// bits say, and a copy given those bits carries it.
bool OnlyModeBits(const std::string& acl) {
  constexpr std::uint16_t kUserObject = 0x01;
  constexpr std::uint16_t kGroupObject = 0x04;
  constexpr std::uint16_t kOther = 0x20;
  if (acl.size() < 4 || (acl.size() - 4) % 8 != 0) return false;
  for (std::size_t at = 4; at < acl.size(); at += 8) {
    std::uint16_t tag = 0;
    std::memcpy(&tag, acl.data() + at, sizeof tag);
    if (tag != kUserObject && tag != kGroupObject && tag != kOther) return false;
  }
  return true;
}

// A buffer filled by `get(buffer, size)`, which returns the length or -1 (ERANGE where the
// value grew since its size was asked).
template <typename Get>
std::optional<std::string> ReadGrowing(Get get) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string buffer(static_cast<std::size_t>(size), '\0');
    const ssize_t got = get(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return buffer;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

// Every extended attribute this process can list on `fd`, with its value; none where the
// file system has none. A value that cannot be read (a user. attribute of a file this user
// may not read) => nullopt: nothing can be promised about it.
std::optional<Attributes> AttributesOf(int fd) {
  const auto names =
      ReadGrowing([fd](char* buffer, std::size_t size) { return flistxattr(fd, buffer, size); });
  if (!names) return errno == ENOTSUP ? std::optional<Attributes>(Attributes{}) : std::nullopt;
  Attributes attributes;
  for (std::size_t at = 0; at < names->size();) {
    const std::string name(names->c_str() + at);
    at += name.size() + 1;
    const auto value = ReadGrowing([fd, &name](char* buffer, std::size_t size) {
      return fgetxattr(fd, name.c_str(), buffer, size);
    });
    if (!value) {
      if (errno == ENODATA) continue;  // removed since it was listed
      return std::nullopt;
    }
    if (name == kAccessAcl && OnlyModeBits(*value)) continue;
    attributes[name] = *value;
  }
  return attributes;
}

// The inode flags; 0 where the file system keeps none.
std::optional<int> FlagsOf(int fd) {
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) return flags;
  if (errno == ENOTTY || errno == ENOTSUP || errno == ENOSYS || errno == EINVAL) return 0;
  return std::nullopt;
}

// The rest of what the kernel keeps beside the flags: the project of project quotas, the
// extent size hints.
bool SameExtendedFlags(int file, int copy) {
  struct fsxattr of_file {};
  struct fsxattr of_copy {};
  if (ioctl(file, FS_IOC_FSGETXATTR, &of_file) != 0)
    return ioctl(copy, FS_IOC_FSGETXATTR, &of_copy) != 0;
  if (ioctl(copy, FS_IOC_FSGETXATTR, &of_copy) != 0) return false;
  return of_file.fsx_xflags == of_copy.fsx_xflags && of_file.fsx_projid == of_copy.fsx_projid &&
         of_file.fsx_extsize == of_copy.fsx_extsize &&
         of_file.fsx_cowextsize == of_copy.fsx_cowextsize;
}

bool SameFlags(int file, int copy) {
  const std::optional<int> wanted = FlagsOf(file);
  if (!wanted) return false;
  std::optional<int> made = FlagsOf(copy);
  if (made && *made != *wanted) {
    int flags = *wanted;
    // Refused or partly taken where this user may not set a flag (+i, +a, +j) or the file
    // system has no such flag; the second look tells.
    [[maybe_unused]] const int ignored = ioctl(copy, FS_IOC_SETFLAGS, &flags);
    made = FlagsOf(copy);
  }
  return made && *made == *wanted && SameExtendedFlags(file, copy);
}

bool SameOwnerAndMode(const struct stat& info, int copy) {
  struct stat made {};
  if (fstat(copy, &made) != 0) return false;
  return made.st_uid == info.st_uid && made.st_gid == info.st_gid &&
         (made.st_mode & 07777) == (info.st_mode & 07777);
}

}  // namespace

bool CopyKeepsEverything(int file, const struct stat& info, int copy) {
  // The kernel silently drops set-group-ID for a group this user is not in; the check tells.
  if (fchmod(copy, info.st_mode & 07777) != 0) return false;
  if (!SameFlags(file, copy) || !SameOwnerAndMode(info, copy)) return false;
  const std::optional<Attributes> of_file = AttributesOf(file);
  const std::optional<Attributes> of_copy = AttributesOf(copy);
  return of_file && of_copy && *of_file == *of_copy;
}

}  // namespace dalvo
