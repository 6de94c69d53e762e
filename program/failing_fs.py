#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
"""A FUSE file system whose files fail as their names say, served straight
over /dev/fuse with no library:

    quota   closing it fails with EDQUOT, as a full quota on NFS reports
    eio     closing it fails with EIO
    full    every write to it fails with ENOSPC
    fine    nothing fails

What is written to a file is kept in STORE/NAME. It prints "mounted" once
MOUNTPOINT is mounted, and serves until it is unmounted, which --unmount does.
Needs root.

    failing_fs.py MOUNTPOINT STORE
    failing_fs.py --unmount MOUNTPOINT
"""

import ctypes
import errno
import os
import re
import struct
import sys


LOOKUP, FORGET, GETATTR, SETATTR, OPEN, WRITE, RELEASE, FSYNC = 1, 2, 3, 4, 14, 16, 18, 20
FLUSH, INIT, INTERRUPT, BATCH_FORGET = 25, 26, 36, 42
NO_REPLY = (FORGET, INTERRUPT, BATCH_FORGET)
SETATTR_SIZE = 1 << 3
DIRECT_IO = 1

names = ["quota", "eio", "full", "fine"]
close_error = {"quota": errno.EDQUOT, "eio": errno.EIO}
write_error = {"full": errno.ENOSPC}
node_of = {name: node for node, name in enumerate(names, start=2)}
name_of = {node: name for name, node in node_of.items()}


libc = ctypes.CDLL(None, use_errno=True)


def stored(name):
    return os.path.join(store, name)


def attr(node):
    """struct fuse_attr: the root folder, or a file of the size stored."""
    if node == 1:
        mode, nlink, size = 0o040755, 2, 0
    else:
        mode, nlink, size = 0o100666, 1, os.path.getsize(stored(name_of[node]))
    return struct.pack("<6Q10I", node, size, 0, 0, 0, 0, 0, 0, 0, mode, nlink, 0, 0, 0, 4096, 0)


def entry(node):
    return struct.pack("<4Q2I", node, 0, 0, 0, 0, 0) + attr(node)


def attr_out(node):
    return struct.pack("<Q2I", 0, 0, 0) + attr(node)


def handle(opcode, node, body):
    """The reply's error and data for one request."""
    if opcode == INIT:
        major, minor, readahead, _ = struct.unpack_from("<4I", body)
        if major != 7:
            return -errno.EPROTO, b""
        return 0, struct.pack("<4I2H2I2H8I", 7, min(minor, 31), readahead, 0, 0, 0, 1 << 16, 1, 0, 0,
                              *[0] * 8)
    if opcode == LOOKUP:
        name = body.split(b"\0")[0].decode()
        return (0, entry(node_of[name])) if node == 1 and name in node_of else (-errno.ENOENT, b"")
    if opcode == GETATTR:
        return 0, attr_out(node)
    if opcode == SETATTR:
        valid, _, _, size = struct.unpack_from("<2I2Q", body)
        if valid & SETATTR_SIZE and node in name_of:
            os.truncate(stored(name_of[node]), size)
        return 0, attr_out(node)
    if opcode == OPEN:
        return 0, struct.pack("<Q2I", 0, DIRECT_IO, 0)
    if opcode == WRITE:
        name = name_of[node]
        _, offset, size = struct.unpack_from("<2QI", body)
        if name in write_error:
            return -write_error[name], b""
        with open(stored(name), "r+b") as file:
            file.seek(offset)
            file.write(body[40:40 + size])
        return 0, struct.pack("<2I", size, 0)
    if opcode == FLUSH:
        return -close_error.get(name_of.get(node), 0), b""
    if opcode in (RELEASE, FSYNC):
        return 0, b""
    return -errno.ENOSYS, b""


def serve(device):
    while True:
        try:
            request = os.read(device, (1 << 16) + 4096)
        except OSError as error:
            if error.errno == errno.ENODEV:  # unmounted
                return
            if error.errno in (errno.EINTR, errno.ENOENT):
                continue
            raise
        _, opcode, unique, node = struct.unpack_from("<2I2Q", request)
        if opcode in NO_REPLY:
            continue
        error, data = handle(opcode, node, request[40:])
        try:
            os.write(device, struct.pack("<IiQ", 16 + len(data), error, unique) + data)
        except FileNotFoundError:  # the request was interrupted
            pass


def mounted(mountpoint):
    """Whether MOUNTPOINT is mounted, as the mount table says: that holds even
    where the server has died and the folder cannot be looked at."""
    wanted = os.path.abspath(mountpoint)
    with open("/proc/self/mountinfo", encoding="utf-8") as table:
        points = [line.split()[4] for line in table]
    unescaped = (re.sub(r"\\([0-7]{3})", lambda code: chr(int(code.group(1), 8)), point) for point in points)
    return wanted in unescaped


def unmount(mountpoint):
    """Lazily, so that a file still open cannot keep it mounted; a folder
    that is not mounted is left as it is."""
    mnt_detach = 2
    if mounted(mountpoint) and libc.umount2(mountpoint.encode(), mnt_detach) != 0:
        sys.exit(f"failing_fs: unmount {mountpoint}: {os.strerror(ctypes.get_errno())}")


def mount(mountpoint):
    for name in names:
        open(stored(name), "wb").close()
    device = os.open("/dev/fuse", os.O_RDWR)
    options = f"fd={device},rootmode=40000,user_id={os.getuid()},group_id={os.getgid()}"
    nosuid_nodev = 2 | 4
    if libc.mount(b"failing_fs", mountpoint.encode(), b"fuse", nosuid_nodev, options.encode()) != 0:
        sys.exit(f"failing_fs: mount {mountpoint}: {os.strerror(ctypes.get_errno())}")
    print("mounted", flush=True)
    serve(device)


if sys.argv[1:2] == ["--unmount"]:
    unmount(sys.argv[2])
else:
    mountpoint, store = sys.argv[1:]
    mount(mountpoint)
