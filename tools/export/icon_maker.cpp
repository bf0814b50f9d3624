/*
 * Holds the first and last steps of an icon maker: drawIcon checks the command line and renders
 * the pattern, and writeMadeFile stores the finished bytes. Both print their own message and
 * return an exit status, so a caller need only pass on a nonzero result.
 */
#include "icon_maker.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "pattern_file.h"
#include "pattern_picture.h"

namespace patedit {

int drawIcon(const IconMaker& maker, const std::vector<std::string>& args, IndexedImage& icon) {
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: %s ICON.pat CELL %s\n", maker.name, maker.output);
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Pattern pattern;
  PatternReader reader(fromBytes(bytes));
  // Reading through the buffer iterators leaves the stream's state alone, so !in here means that
  // the file did not open.
  if (!in || readPattern(reader, pattern) == ReadResult::kRefused) {
    std::fprintf(stderr, "%s: %s is no pattern file\n", maker.name, args[0].c_str());
    return 1;
  }
  // Text that is no number gives 0, which the range check refuses.
  const int cell = std::atoi(args[1].c_str());
  if (cell < 1 || cell > maker.most_cell) {
    std::fprintf(stderr, "%s: a cell of 1-%d pixels\n", maker.name, maker.most_cell);
    return 2;
  }
  icon = renderCells(pattern, cell);
  return 0;
}

int writeMadeFile(const IconMaker& maker, const std::string& name, const std::string& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file << bytes;
  file.close();
  // Tested after close, so that a failed flush counts too.
  if (bytes.empty() || !file) {
    std::fprintf(stderr, "%s: cannot write %s\n", maker.name, name.c_str());
    return 1;
  }
  return 0;
}

}  // namespace patedit
