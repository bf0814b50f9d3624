#pragma once
// The files of patedit-png: inputs opened by name or standard input for "-", outputs
// replaced whole through the editor's atomic writer or written to standard output,
// and never an output that is one of the inputs.
#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace patedit {

// Which file a stream or name is: its device and inode.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The command's standard streams, and where its messages go.
struct ToolStreams {
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
};

// Writes "patedit-png: " and the message, then a newline, on standard error.
void complain(const ToolStreams& io, const std::string& message);

// "standard input" for "-", else the name.
std::string inputName(const std::string& name);

// An input file, open: the stream (standard input for "-") and, for a regular file, its
// identity. Only regular files are opened by name, without waiting on a pipe.
class Input {
 public:
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input();
  // Opens `name`; null with the message said when it cannot be.
  static std::unique_ptr<Input> open(const std::string& name, const ToolStreams& io);

  std::FILE* stream() const { return file_; }
  const std::vector<FileId>& ids() const { return ids_; }
  // The whole input, at most `most` bytes; false with the message said otherwise.
  bool readAll(size_t most, std::string& bytes, const ToolStreams& io);
  // Whether a read failed; the message is said.
  bool failed(const ToolStreams& io);

 private:
  Input(std::string name, std::FILE* file, bool owned) : name_(std::move(name)), file_(file), owned_(owned) {}
  std::string name_;
  std::FILE* file_;
  bool owned_;
  std::vector<FileId> ids_;
};

// The identity of the regular file `name` stands for (through symbolic links); false
// when there is none.
bool fileIdOf(const std::string& name, FileId& id);

// Writes `bytes` to `name`, or to standard output for "-" (refused on a terminal when
// `binary`). A named file is replaced whole or not at all, and never when it is one of
// `inputs`. Returns the exit status, the message said.
int writeOutput(const std::string& name, const std::string& bytes, bool binary,
                const std::vector<FileId>& inputs, const ToolStreams& io);

// The output name used when none is given: `input` with its extension, if any,
// replaced by `extension` (".png"); a name that already ends in `extension` gets a
// second one, so the input is never the output.
std::string defaultOutputName(const std::string& input, const std::string& extension = ".png");

}  // namespace patedit
