// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

// The least the greeting can cost on x86-64: no C library at all, an entry
// point of its own, three write system calls and exit_group. Built with
// CPUIDS=N, it first runs N cpuid instructions, which a C library's start
// runs to learn what the processor is, and which a virtual machine traps.
#ifndef CPUIDS
#define CPUIDS 0
#endif

namespace {

long writeLine()
{
    // The call's number goes in, and its result comes out, in one register:
    // the checker does not see that the asm statement writes it.
    long result = 1; // NOLINT(misc-const-correctness)
    asm volatile("syscall"
                 : "+a"(result)
                 : "D"(1), "S"("hello\n"), "d"(6)
                 : "rcx", "r11", "memory");
    return result;
}

[[noreturn]] void exitGroup(int status)
{
    asm volatile("syscall"
                 :
                 : "a"(231), "D"(status)
                 : "rcx", "r11", "memory");
    __builtin_unreachable();
}

} // namespace

extern "C" [[noreturn]] void start()
{
    for (int i = 0; i < CPUIDS; ++i)
        asm volatile("xor %%eax, %%eax\n\txor %%ecx, %%ecx\n\tcpuid"
                     :
                     :
                     : "eax", "ebx", "ecx", "edx");
    int status = 0;
    for (int line = 0; line < 3; ++line) {
        if (writeLine() != 6)
            status = 1;
    }
    exitGroup(status);
}
