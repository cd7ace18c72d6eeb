/* Failing writes, closes and syncs for the program tests: preloaded into a program
 * (LD_PRELOAD), it makes the system calls on the files whose path holds the text of
 * TORREX_FAULT_PATH fail as a broken disk would. Only the tests set these variables:
 *   TORREX_FAULT_WRITE_AFTER=N  writes fail with EIO once N bytes have gone to such files;
 *   TORREX_FAULT_HANG=1         ... or, instead of failing, the program stops there for good
 *                               (to be killed in the middle of a write);
 *   TORREX_FAULT_CLOSE=1        closing such a file after writing to it fails with EIO (the
 *                               descriptor is released, as Linux always does);
 *   TORREX_FAULT_FSYNC=1        syncing such a file fails with EIO. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum { MAX_FD = 4096 };

static char written[MAX_FD];
static long long total;

static const char* setting(const char* name) {
  const char* value = getenv(name);
  return value && *value ? value : NULL;
}

/* Whether the descriptor is a regular file whose path holds TORREX_FAULT_PATH. */
static int targeted(int fd) {
  const char* text = setting("TORREX_FAULT_PATH");
  if (!text || fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  return strstr(path, text) != NULL;
}

/* Counts `count` bytes for a targeted descriptor; nonzero when the write must fail. */
static int refuseWrite(int fd, size_t count) {
  if (!targeted(fd)) return 0;
  if (fd < MAX_FD) written[fd] = 1;
  const char* limit = setting("TORREX_FAULT_WRITE_AFTER");
  if (!limit) return 0;
  if (total + (long long)count > atoll(limit)) {
    if (setting("TORREX_FAULT_HANG"))
      for (;;) pause();
    errno = EIO;
    return 1;
  }
  total += (long long)count;
  return 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* buf, size_t count) {
  if (refuseWrite(fd, count)) return -1;
  return NEXT(write)(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  if (refuseWrite(fd, count)) return -1;
  return NEXT(pwrite)(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  if (refuseWrite(fd, count)) return -1;
  return NEXT(pwrite64)(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int n) {
  size_t count = 0;
  for (int i = 0; i < n; ++i) count += iov[i].iov_len;
  if (refuseWrite(fd, count)) return -1;
  return NEXT(writev)(fd, iov, n);
}

int close(int fd) {
  const int fail = setting("TORREX_FAULT_CLOSE") && fd >= 0 && fd < MAX_FD && written[fd] && targeted(fd);
  if (fd >= 0 && fd < MAX_FD) written[fd] = 0;
  const int result = NEXT(close)(fd);
  if (fail && result == 0) {
    errno = EIO;
    return -1;
  }
  return result;
}

int fsync(int fd) {
  if (setting("TORREX_FAULT_FSYNC") && targeted(fd)) {
    errno = EIO;
    return -1;
  }
  return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
  if (setting("TORREX_FAULT_FSYNC") && targeted(fd)) {
    errno = EIO;
    return -1;
  }
  return NEXT(fdatasync)(fd);
}
