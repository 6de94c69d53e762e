// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

// The streams floor, the least a greeting can cost with the standard
// streams: the C++ runtime makes them ready, then one write.
#include <iostream>
#include <unistd.h>

int main()
{
    std::cout.flush();
    return write(STDOUT_FILENO, "hello\nhello\nhello\n", 18) == 18 ? 0 : 1;
}
