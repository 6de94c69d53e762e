// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

// The least a greeting can cost with the standard streams: the C++ runtime
// makes them ready, as it does for any program that uses them, then the
// greeting leaves in one write. hello is measured against it, so that what
// the program itself adds shows apart from what the runtime's set-up costs.
#include <iostream>
#include <unistd.h>

int main()
{
    std::cout.flush();
    return write(STDOUT_FILENO, "hello\nhello\nhello\n", 18) == 18 ? 0 : 1;
}
