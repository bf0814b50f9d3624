#pragma once
// Where a write to a named file lands. Symbolic links are followed as the kernel
// follows them, with the kernel's rule for shared directories (fs.protected_symlinks)
// applied whatever the machine's setting: in a directory that is sticky and
// world-writable (/tmp), a link is followed only when it belongs to the user (the
// effective uid) or to the directory's owner. Anyone may plant a link there, and one
// followed would turn the write onto a file the user never named.
#include <string>

#include "fd.h"

namespace patedit {

struct WriteTarget {
  Fd dir;                   // the directory the file is in, open with O_PATH
  std::string dirPath;      // that directory's path, with no symbolic link in it
  std::string name;         // the file's name in it
  std::string refusedLink;  // after a refusal by the rule: the link not followed
};

// Where a write to the file `path` lands: every link on the way followed, the last
// one too (a link that points nowhere gives the name it points to, which the write
// then creates). False with errno when there is no such place: EACCES with
// `refusedLink` set for a link the rule refuses, ELOOP after 40 links, EISDIR for a
// name that stands for a directory by its form ("/", "x/", "x/.", "x/..").
bool findWriteTarget(const std::string& path, WriteTarget& target);

// The directory `path`, every link on the way followed by the same rule, open with
// O_PATH in `dir`; false with errno otherwise (EACCES with `refusedLink` set).
bool openDirectoryForWrite(const std::string& path, Fd& dir, std::string& refusedLink);

// The message for a link the rule refused: "LINK: not followed: ...".
std::string refusedLinkMessage(const std::string& link);

}  // namespace patedit
