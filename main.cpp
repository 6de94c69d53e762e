// SPDX-FileCopyrightText: 2026 the hello developers
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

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
    if (!cout) {
        // Once the stream has failed it makes no further calls, so errno still
        // holds the error of the write that failed.
        const string reason = strerror(errno);
        // One string, so the diagnostic leaves in a single write.
        cerr << "hello: write error: " + reason + '\n';
        return 1;
    }
    return 0;
}
