/*
 * Opens a command's inputs and writes its output, saying each failure on the error stream it is
 * given. Opening an input records the device and inode of a regular file. The caller collects
 * these and hands them to the writer, which compares them with the target's, so the same file is
 * recognised under another path or through a link. For that to work, the inputs must be opened and
 * their identities gathered before the output is written.
 */
#include "tool_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "path_walk.h"
#include "preserving_write.h"

namespace patedit {

void complain(const ToolStreams& io, const std::string& message) {
  const std::string line = "patedit-png: " + message + "\n";
  std::fputs(line.c_str(), io.err);
}

std::string inputName(const std::string& name) { return name == "-" ? "standard input" : name; }

Input::~Input() {
  // Standard input belongs to the caller and stays open.
  if (owned_ && file_) std::fclose(file_);
}

std::unique_ptr<Input> Input::open(const std::string& name, const ToolStreams& io) {
  std::unique_ptr<Input> input;
  if (name == "-") {
    input.reset(new Input(name, io.in, false));
  } else {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
      complain(io, name + ": " + std::strerror(errno));
      return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
      complain(io, name + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file; use - for standard input"));
      return nullptr;
    }
    // Cleared so that a null return that sets no errno is not explained by an older error.
    errno = 0;
    std::FILE* f = openRegular(name.c_str());
    if (!f) {
      complain(io, name + ": " + (errno ? std::strerror(errno) : "cannot be opened"));
      return nullptr;
    }
    input.reset(new Input(name, f, true));
  }
  // Asked of the open stream rather than the name, so standard input redirected from a file gets
  // an identity too, while a pipe gets none.
  struct stat st {};
  if (::fstat(::fileno(input->file_), &st) == 0 && S_ISREG(st.st_mode)) {
    input->ids_.push_back({st.st_dev, st.st_ino});
  }
  return input;
}

bool Input::readAll(size_t most, std::string& bytes, const ToolStreams& io) {
  char buffer[65536];
  bytes.clear();
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
    bytes.append(buffer, n);
    // Checked after each chunk, so an endless input stops at most one buffer past the limit;
    // exactly `most` bytes still pass.
    if (bytes.size() > most) {
      complain(io, inputName(name_) + ": larger than " + std::to_string(most) + " bytes");
      return false;
    }
  }
  // fread returns 0 at the end of the file and on an error alike; this tells them apart.
  return !failed(io);
}

bool Input::failed(const ToolStreams& io) {
  // Saved before any other call can change it, so this must be called right after the read that
  // may have failed.
  const int error = errno;
  if (std::ferror(file_) == 0) return false;
  complain(io, inputName(name_) + ": " + std::strerror(error));
  return true;
}

bool fileIdOf(const std::string& name, FileId& id) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

int writeOutput(const std::string& name, const std::string& bytes, bool binary,
                const std::vector<FileId>& inputs, const ToolStreams& io) {
  // These equal kExitOk and kExitFailure in png_command.h; callers return them as the exit status
  // and must keep them equal.
  constexpr int kOk = 0;
  constexpr int kFailed = 1;
  if (name == "-") {
    if (binary && ::isatty(::fileno(io.out))) {
      complain(io, "standard output is a terminal; name an output file or redirect it");
      return kFailed;
    }
    // The flush belongs to the test: an error such as a full disk may show only when buffered
    // bytes leave.
    if (std::fwrite(bytes.data(), 1, bytes.size(), io.out) != bytes.size() || std::fflush(io.out) != 0) {
      complain(io, std::string("standard output: ") + std::strerror(errno));
      return kFailed;
    }
    return kOk;
  }
  // Only a refused link stops here; any other trouble in finding the target falls through to the
  // checks and the write below, which report it.
  if (WriteTarget target; !findWriteTarget(name, target) && !target.refusedLink.empty()) {
    const std::string refusal = refusedLinkMessage(target.refusedLink);
    complain(io, target.refusedLink == name ? refusal : name + ": cannot write: " + refusal);
    return kFailed;
  }
  // Zeroed, so when the name does not exist yet the mode test further down finds no regular file
  // and lets the new output through.
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    complain(io, name + ": not a regular file; use - for standard output");
    return kFailed;
  }
  // A file that grants no one write permission is left alone, by root too, who the
  // kernel would let write it: the mode says its owner wants it kept.
  if ((st.st_mode & 0222) == 0 && S_ISREG(st.st_mode)) {
    complain(io, name + ": cannot write: the file is read-only (no one may write it); make it"
                        " writable first (chmod u+w) or name another output");
    return kFailed;
  }
  FileId target;
  // A name without a regular file behind it cannot be one of the inputs, so there is nothing to
  // compare.
  if (fileIdOf(name, target)) {
    for (const FileId& input : inputs) {
      if (input == target) {
        complain(io, name + ": is the input file; name another output");
        return kFailed;
      }
    }
  }
  // Written beside the target and renamed over it: a failure leaves no half file.
  Disk disk;
  // Cleared for the message below: a failure that gives neither a reason nor an errno is reported
  // as "failed".
  errno = 0;
  std::string why;
  if (!replaceFile(disk, name.c_str(), bytes, &why)) {
    const int error = errno;
    if (why.empty()) why = error ? std::strerror(error) : "failed";
    complain(io, name + ": cannot write: " + why);
    return kFailed;
  }
  return kOk;
}

// The dot counts only inside the last path component and past its first character: "x.pat" gives
// "x.png", "a.b/tiles" gives "a.b/tiles.png", ".hidden" gives ".hidden.png" and "x.png" gives
// "x.png.png".
std::string defaultOutputName(const std::string& input, const std::string& extension) {
  const size_t slash = input.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = input.rfind('.');
  // A leading dot names a hidden file rather than starting an extension.
  if (dot == std::string::npos || dot <= base || std::string_view(input).substr(dot) == extension) {
    return input + extension;
  }
  return input.substr(0, dot) + extension;
}

}  // namespace patedit
