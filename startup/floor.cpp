// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

// The least a greeting can cost: three writes straight to descriptor 1, no
// streams, linked as each build of hello is. The benchmark measures hello
// against it.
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
