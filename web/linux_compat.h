#pragma once
// What emscripten's C library (3.1.6) lacks of Linux's and the editor's disk code uses,
// supplied for the page's build: renameat2 with RENAME_NOREPLACE, getrandom, and the
// extended attribute calls, which fail with ENOTSUP as on a file system without attributes
// (emscripten's has none). CMakeLists.txt includes this header ahead of the editor's
// disk code, which stays unchanged.
#include <fcntl.h>
#include <stdio.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
#endif

#ifdef __cplusplus
extern "C" {
#endif
// renameat, but with RENAME_NOREPLACE failing with EEXIST when `newpath` exists; any
// other flag fails with EINVAL.
int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
              unsigned int flags);
#ifdef __cplusplus
}
#endif
