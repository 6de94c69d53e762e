// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

using namespace std;

// The command's name, as it is built and installed, which the diagnostic
// gives: the build defines it for a name other than this one. It is joined
// to the words of the line as they are written, so it is a macro.
#ifndef HELLO_COMMAND
#define HELLO_COMMAND "hello" // NOLINT(cppcoreguidelines-macro-usage)
#endif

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
    // inserted at once, so that it leaves in one write. It has room for the
    // name and any reason that the C library gives, so the length is not
    // needed.
    array<char, sizeof(HELLO_COMMAND) + 122> line {};
    static_cast<void>(snprintf(line.data(), line.size(), HELLO_COMMAND ": write error: %s\n", strerror(errno)));
    cerr << line.data();
    return 1;
}
