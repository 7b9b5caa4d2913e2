#include "Terminal.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zarn::cli {

bool ProgressFitsOn(int outFd, int errFd) {
    if (isatty(errFd) != 1) return false;
    struct stat out {};
    struct stat err {};
    if (fstat(outFd, &out) != 0 || fstat(errFd, &err) != 0) return false;
    return out.st_dev != err.st_dev || out.st_ino != err.st_ino;
}

}  // namespace zarn::cli
