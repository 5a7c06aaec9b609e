/* Faults put into brindle-cli's copies from outside the program, preloaded into it by the import
 * tests: a bit flipped on its way to the disk, a card that stops answering, and the program
 * killed at a chosen step. Only files whose name holds ".part" (a copy's temporary file) or the
 * name given are touched; every other call goes straight through.
 *
 *   BRINDLE_FAULT_CORRUPT=NAME  flips a bit in the first write to the temporary file of NAME
 *   BRINDLE_FAULT_UNPLUG=NAME   fails every read of NAME after its first with EIO
 *   BRINDLE_FAULT_KILL=STEP:N   SIGKILL at the Nth STEP: "write" (before a write to a temporary
 *                               file), "rename" (before a temporary file takes its name) or
 *                               "renamed" (just after)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int fdNameHolds(int fd, const char* part, const char* name) {
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    return (part == NULL || strstr(path, part) != NULL) && (name == NULL || strstr(path, name));
}

static void killAt(const char* step) {
    static int counts[3];
    static const char* const steps[3] = {"write", "rename", "renamed"};
    const char* wanted = getenv("BRINDLE_FAULT_KILL");
    if (wanted == NULL) return;
    const char* colon = strchr(wanted, ':');
    if (colon == NULL) return;
    for (int i = 0; i < 3; ++i) {
        if (strcmp(step, steps[i]) != 0) continue;
        if ((size_t)(colon - wanted) != strlen(step) || strncmp(wanted, step, strlen(step)) != 0)
            return;
        if (++counts[i] == atoi(colon + 1)) kill(getpid(), SIGKILL);
    }
}

ssize_t write(int fd, const void* data, size_t size) {
    static ssize_t (*real)(int, const void*, size_t);
    static int corrupted;
    if (real == NULL) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (size == 0 || !fdNameHolds(fd, ".part", NULL)) return real(fd, data, size);
    killAt("write");
    const char* name = getenv("BRINDLE_FAULT_CORRUPT");
    if (name == NULL || corrupted || !fdNameHolds(fd, ".part", name)) return real(fd, data, size);
    corrupted = 1;
    char* copy = malloc(size);
    if (copy == NULL) return real(fd, data, size);
    memcpy(copy, data, size);
    copy[size / 2] = (char)(copy[size / 2] ^ 0x10);
    const ssize_t written = real(fd, copy, size);
    free(copy);
    return written;
}

ssize_t read(int fd, void* data, size_t size) {
    static ssize_t (*real)(int, void*, size_t);
    static int readsOfName;
    if (real == NULL) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    const char* name = getenv("BRINDLE_FAULT_UNPLUG");
    if (name != NULL && fdNameHolds(fd, NULL, name) && !fdNameHolds(fd, ".part", NULL) &&
        ++readsOfName > 1) {
        errno = EIO;
        return -1;
    }
    return real(fd, data, size);
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned int flags) {
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (real == NULL)
        real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT,
                                                                                "renameat2");
    const int ours = strstr(from, ".part") != NULL;
    if (ours) killAt("rename");
    const int result = real(fromFd, from, toFd, to, flags);
    if (ours && result == 0) killAt("renamed");
    return result;
}
