// Preloaded into a child `qpn` by the crash tests. It sees every durable step
// of a commit (each fsync/fdatasync and each deletion of a journal or
// super-journal) and, on request, kills the process just before one of them,
// or makes file writes fail as on a full disk.
//
//   QPN_DURABLE_LOG=FILE     appends one line per durable step ("sync" or "unlink NAME")
//   QPN_KILL_AT=N            SIGKILL before the N-th durable step (from 1)
//   QPN_FULL_AFTER=BYTES     writes to files fail with ENOSPC once BYTES were written
//   QPN_READONLY_DIR=DIR     DIR behaves as a read-only folder: no file is created in it
//                            (the tests run as root, whom a chmod does not stop)
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace {

long steps = 0;
long bytesWritten = 0;

long envNumber(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? std::atol(value) : -1;
}

void durableStep(const char *what, const char *name)
{
    ++steps;
    const char *log = std::getenv("QPN_DURABLE_LOG");
    if (log && *log) {
        std::FILE *file = std::fopen(log, "a");
        if (file) {
            std::fprintf(file, "%s%s%s\n", what, name ? " " : "", name ? name : "");
            std::fclose(file);
        }
    }
    if (steps == envNumber("QPN_KILL_AT"))
        kill(getpid(), SIGKILL);
}

bool isJournal(const char *path)
{
    return path && (std::strstr(path, "-journal") || std::strstr(path, "-mj"));
}

// Only files count toward a full disk: not the terminal.
bool fullDisk(int fd, size_t count)
{
    const long limit = envNumber("QPN_FULL_AFTER");
    if (limit < 0 || fd <= 2)
        return false;
    if (bytesWritten + long(count) > limit) {
        errno = ENOSPC;
        return true;
    }
    bytesWritten += long(count);
    return false;
}

// True when the path would create a file in the read-only folder.
bool inReadOnlyFolder(const char *path)
{
    const char *folder = std::getenv("QPN_READONLY_DIR");
    if (!folder || !*folder || !path)
        return false;
    const size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && path[length] == '/' && !std::strchr(path + length + 1, '/');
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int fsync(int fd)
{
    durableStep("sync", NULL);
    return next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    durableStep("sync", NULL);
    return next<int (*)(int)>("fdatasync")(fd);
}

int unlink(const char *path)
{
    if (inReadOnlyFolder(path)) {
        errno = EACCES;
        return -1;
    }
    if (isJournal(path))
        durableStep("unlink", path);
    return next<int (*)(const char *)>("unlink")(path);
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    if (fullDisk(fd, count))
        return -1;
    return next<ssize_t (*)(int, const void *, size_t)>("write")(fd, buffer, count);
}

ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    if (fullDisk(fd, count))
        return -1;
    return next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite")(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t count, off64_t offset)
{
    if (fullDisk(fd, count))
        return -1;
    return next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64")(fd, buffer, count, offset);
}

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = va_arg(args, mode_t);
    va_end(args);
    if ((flags & O_CREAT) && inReadOnlyFolder(path) && access(path, F_OK) != 0) {
        errno = EACCES;
        return -1;
    }
    return next<int (*)(const char *, int, ...)>("open")(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = va_arg(args, mode_t);
    va_end(args);
    if ((flags & O_CREAT) && inReadOnlyFolder(path) && access(path, F_OK) != 0) {
        errno = EACCES;
        return -1;
    }
    return next<int (*)(const char *, int, ...)>("open64")(path, flags, mode);
}

int access(const char *path, int mode)
{
    const char *folder = std::getenv("QPN_READONLY_DIR");
    if ((mode & W_OK) && folder && *folder && std::strcmp(path, folder) == 0) {
        errno = EACCES;
        return -1;
    }
    return next<int (*)(const char *, int)>("access")(path, mode);
}

} // extern "C"
