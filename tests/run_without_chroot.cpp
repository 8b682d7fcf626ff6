// Runs a command with chroot(2) refused to it and to all it starts: what a system that restricts
// unprivileged user namespaces (Ubuntu's AppArmor rules) leaves a program inside a new one.
// Usage: run_without_chroot COMMAND [ARGUMENT...]
#include "SyscallRefusal.h"

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    if (!refuseSystemCall(SYS_chroot)) {
        std::perror("seccomp");
        return 126;
    }
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
