// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

using namespace std;

void sayHello()
{
    cout << "hello" << endl;
}

int main()
{
    sayHello();
    sayHello();
    sayHello();
    // Some file systems report that they could not store what was written
    // only when the file is closed, so standard output is closed here and the
    // close checked. The flushes at exit then find nothing left to write.
    if (cout && close(STDOUT_FILENO) == 0)
        return 0;
    // A failed stream makes no further calls, so errno still holds the error
    // of the write that failed, or else that of the close. The line is built
    // on the stack, so that it is reported however short memory is, and
    // inserted at once, so that it leaves in one write.
    array<char, 128> line {};
    // Every reason the C library gives fits, so the length is not needed.
    static_cast<void>(snprintf(line.data(), line.size(), "hello: write error: %s\n", strerror(errno)));
    cerr << line.data();
    return 1;
}
