// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

// The least the greeting can cost on x86-64: no C library, three write
// system calls and exit_group. CPUIDS=N runs N cpuid first, as a C library's
// start-up does to learn the processor, and as a virtual machine traps.
extern "C" [[noreturn]] void start()
{
    for (int i = 0; i < CPUIDS; ++i)
        asm volatile("xor %%eax, %%eax\n\txor %%ecx, %%ecx\n\tcpuid"
                     :
                     :
                     : "eax", "ebx", "ecx", "edx");
    int status = 0;
    for (int line = 0; line < 3; ++line) {
        // The checker does not see the asm write the call's result in it.
        long result = 1; // NOLINT(misc-const-correctness)
        asm volatile("syscall"
                     : "+a"(result)
                     : "D"(1), "S"("hello\n"), "d"(6)
                     : "rcx", "r11", "memory");
        if (result != 6)
            status = 1;
    }
    asm volatile("syscall"
                 :
                 : "a"(231), "D"(status)
                 : "rcx", "r11", "memory");
    __builtin_unreachable();
}
