#!/usr/bin/env python3
"""A pass-through file system for tests whose requests on chosen paths can be held until released.

    stall_fs.py BACKING MOUNT_POINT CONTROL_SOCKET

Mirrors BACKING at MOUNT_POINT, on several threads, so that a held request does not hold up any
other. Once mounted it listens on CONTROL_SOCKET, a Unix stream socket outside the mount, for
one command a line, each answered by one line:

    block OPERATION PATH  hold every later OPERATION (a FUSE operation: readdir, getattr,
                          unlink, rmdir, ...) on PATH (relative to the mount) -> ok
    fail OPERATION PATH   answer every later OPERATION on PATH with EIO, as a file system that
                          gave up does -> ok
    release               let every held request go, and hold and fail nothing more -> ok
    blocked               how many requests are being held now -> a number
    served OPERATION PATH how many OPERATION requests on PATH have been answered -> a number

Lists directories in name order. Ends when unmounted. The kernel keeps its attributes and names for no time, so that every look-up
reaches this program and can be held.
"""

import errno
import os
import socket
import sys
import threading

try:
    from fusepy import FUSE, FuseOSError, Operations
except ImportError:
    from fuse import FUSE, FuseOSError, Operations


class StallFs(Operations):
    use_ns = True

    def __init__(self, backing, control_path):
        self.backing = os.path.realpath(backing)
        self.control_path = control_path
        self.condition = threading.Condition()
        self.holds = set()
        self.failing = set()
        self.held = 0
        self.served = {}

    def __call__(self, op, path, *args):
        key = (op, path)
        with self.condition:
            if key in self.holds:
                self.held += 1
                while key in self.holds:
                    self.condition.wait()
                self.held -= 1
            if key in self.failing:
                raise FuseOSError(errno.EIO)
        try:
            return super().__call__(op, path, *args)
        finally:
            with self.condition:
                self.served[key] = self.served.get(key, 0) + 1

    def real(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    # The control channel, served once the mount is ready.

    def init(self, path):
        threading.Thread(target=self.serve_control, daemon=True).start()

    def serve_control(self):
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # Bound under another name and renamed: a test that can connect finds the mount ready.
        partial = self.control_path + ".new"
        server.bind(partial)
        server.listen(4)
        os.rename(partial, self.control_path)
        while True:
            connection, _ = server.accept()
            threading.Thread(target=self.serve_client, args=(connection,), daemon=True).start()

    def serve_client(self, connection):
        with connection, connection.makefile("rwb", buffering=0) as stream:
            for line in stream:
                reply = self.command(line.decode().rstrip("\n"))
                stream.write((reply + "\n").encode())

    def command(self, line):
        verb, _, rest = line.partition(" ")
        op, _, path = rest.partition(" ")
        key = (op, "/" + path.strip("/"))
        with self.condition:
            if verb == "block" and op:
                self.holds.add(key)
                return "ok"
            if verb == "fail" and op:
                self.failing.add(key)
                return "ok"
            if verb == "release":
                self.holds.clear()
                self.failing.clear()
                self.condition.notify_all()
                return "ok"
            if verb == "blocked":
                return str(self.held)
            if verb == "served" and op:
                return str(self.served.get(key, 0))
        return "error: unknown command " + line

    # Pass-through operations.

    def getattr(self, path, fh=None):
        status = os.lstat(self.real(path))
        return {key: getattr(status, key) for key in (
            "st_mode", "st_ino", "st_nlink", "st_uid", "st_gid", "st_size", "st_blocks")} | {
            "st_atime": status.st_atime_ns, "st_mtime": status.st_mtime_ns,
            "st_ctime": status.st_ctime_ns}

    # In name order, so that a walk on one thread goes the same way on every backing file system.
    def readdir(self, path, fh):
        entries = [".", ".."]
        with os.scandir(self.real(path)) as listing:
            for entry in sorted(listing, key=lambda entry: entry.name):
                status = entry.stat(follow_symlinks=False)
                entries.append((entry.name, {"st_mode": status.st_mode, "st_ino": status.st_ino}, 0))
        return entries

    def readlink(self, path):
        return os.readlink(self.real(path))

    def access(self, path, mode):
        if not os.access(self.real(path), mode, follow_symlinks=False):
            raise FuseOSError(errno.EACCES)

    def statfs(self, path):
        status = os.statvfs(self.real(path))
        return {key: getattr(status, key) for key in (
            "f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail", "f_files", "f_ffree",
            "f_favail", "f_flag", "f_namemax")}

    def mkdir(self, path, mode):
        os.mkdir(self.real(path), mode)

    def rmdir(self, path):
        os.rmdir(self.real(path))

    def unlink(self, path):
        os.unlink(self.real(path))

    def symlink(self, target, source):
        os.symlink(source, self.real(target))

    def link(self, target, source):
        os.link(self.real(source), self.real(target))

    def rename(self, old, new):
        os.rename(self.real(old), self.real(new))

    def chmod(self, path, mode):
        os.chmod(self.real(path), mode, follow_symlinks=False)

    def chown(self, path, uid, gid):
        os.chown(self.real(path), uid, gid, follow_symlinks=False)

    def utimens(self, path, times=None):
        os.utime(self.real(path), ns=times, follow_symlinks=False)

    def truncate(self, path, length, fh=None):
        os.truncate(self.real(path), length)

    def open(self, path, flags):
        return os.open(self.real(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self.real(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        return os.pwrite(fh, data, offset)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        os.fsync(fh)

    def release(self, path, fh):
        os.close(fh)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: stall_fs.py BACKING MOUNT_POINT CONTROL_SOCKET")
    backing, mount_point, control = sys.argv[1:]
    FUSE(StallFs(backing, control), mount_point, foreground=True, nothreads=False, use_ino=True,
         attr_timeout=0, entry_timeout=0, negative_timeout=0, fsname="stall_fs")
    # Threads still held in Python would keep the interpreter from ending.
    os._exit(0)


if __name__ == "__main__":
    main()
