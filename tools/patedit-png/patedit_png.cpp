// patedit-png: a pattern file as an indexed-colour PNG.
#include <cstdio>
#include <string>
#include <vector>

#include "png_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return patedit::pngCommand(args, stdin, stdout, stderr);
}
