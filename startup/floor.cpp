// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

// The floor, the least a greeting can cost: three writes straight to
// descriptor 1, no streams.
#include <unistd.h>

int main()
{
    if (write(1, "hello\n", 6) != 6)
        return 1;
    if (write(1, "hello\n", 6) != 6)
        return 1;
    if (write(1, "hello\n", 6) != 6)
        return 1;
    return 0;
}
