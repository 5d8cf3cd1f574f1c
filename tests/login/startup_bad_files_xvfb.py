#!/usr/bin/env python3
"""Starts the real program under Xvfb with the files a shop may end up with: an SQLite file of another
program and a damaged file in place of the data file, then a config.ini past the size limit. The data
files are refused with their reason and the way back through a backup, and stay byte for byte as they
were; the oversized settings file is reported and start-up goes on to the login with the defaults. Each
screen is written to <out>/startup-bad-files-<n>-<case>.png."""

import os
import sqlite3
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb_session import (desktop_session, key, screenshot, script_arguments, start_program,  # noqa: E402
                          wait_for_window)


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def error_log(folder):
    """The text of the program folder's error log (UTF-16 files, one a day)."""
    logs = os.path.join(folder, "ErrorLog")
    if not os.path.isdir(logs):
        return ""
    return "".join(read_bytes(os.path.join(logs, name)).decode("utf-16", errors="replace")
                   for name in sorted(os.listdir(logs)))


def foreign_database(path):
    os.remove(path)
    with sqlite3.connect(path) as db:
        db.execute("create table notes(id integer primary key, text)")
        db.execute("insert into notes(text) values('shopping list')")
    db.close()


def damaged_database(path):
    with sqlite3.connect(path) as db:
        db.execute("pragma writable_schema=on")
        db.execute("update sqlite_master set sql='create table xt_log(' where name='xt_log'")
    db.close()


def refused_and_untouched(folder, env, processes, out, number, name, make, cause):
    data = os.path.join(folder, "TP_datacfg10.1.mdb")
    make(data)
    before = read_bytes(data)
    logged = error_log(folder)
    program = start_program(folder, env, processes)
    message = wait_for_window("提示", env)
    screenshot(env, out, f"startup-bad-files-{number}-{name}.png")
    key(env, message, "Return")
    program.wait(timeout=120)
    if read_bytes(data) != before or os.path.exists(data + "-wal"):
        raise AssertionError(f"{name}: the refused data file was changed")
    written = error_log(folder)[len(logged):]
    if cause not in written:
        raise AssertionError(f"{name}: the error log holds no {cause!r}: {written!r}")


def main():
    args = script_arguments()
    with desktop_session(args.app_dir, "vorla-xvfb-") as (folder, env, processes):
        data = os.path.join(folder, "TP_datacfg10.1.mdb")
        pristine = read_bytes(data)
        refused_and_untouched(folder, env, processes, args.out, 1, "another-programs-database", foreign_database,
                              "不是本软件的数据文件")
        with open(data, "wb") as file:
            file.write(pristine)
        refused_and_untouched(folder, env, processes, args.out, 2, "damaged-database", damaged_database,
                              "malformed database schema")
        with open(data, "wb") as file:
            file.write(pristine)

        config = os.path.join(folder, "config.ini")
        with open(config, "ab") as file:
            file.write(b"[Junk]\nx=" + b"x" * (2 * 1024 * 1024) + b"\n")
        oversized = read_bytes(config)
        logged = error_log(folder)
        program = start_program(folder, env, processes)
        message = wait_for_window("提示", env)
        screenshot(env, args.out, "startup-bad-files-3-oversized-settings.png")
        key(env, message, "Return")
        login = wait_for_window("系统登录", env)
        screenshot(env, args.out, "startup-bad-files-4-login-after-the-message.png")
        key(env, login, "alt+c")
        key(env, wait_for_window("询问", env), "alt+y")
        program.wait(timeout=120)
        if read_bytes(config) != oversized:
            raise AssertionError("the oversized settings file was rewritten")
        if "读取不完整" not in error_log(folder)[len(logged):]:
            raise AssertionError("the oversized settings file was not written to the error log")
        print("both data files were refused untouched; the oversized settings file was reported and the "
              "login followed")
        return 0


if __name__ == "__main__":
    sys.exit(main())
