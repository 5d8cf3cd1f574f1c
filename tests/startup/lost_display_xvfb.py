#!/usr/bin/env python3
"""Starts the real program from a fresh program folder (no work folders) under a private Xvfb, logs in and
then kills the X server under it. The program must end within a few seconds with exit code 0, after the
shut-down's work (the exit backup that the shipped settings ask for), and let its single-instance lock go:
a new start on a new display reaches the login dialog instead of "软件已启动，不能重复启动！". The start
itself must have made the missing work folders. Screenshots go to <out>/lost-display-<n>-<step>.png."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb_session import (MAIN_WINDOW, desktop_session, key, log_in, screenshot, script_arguments,  # noqa: E402
                          start_program, start_xvfb, wait_for_window)


def main():
    args = script_arguments()
    with desktop_session(args.app_dir, "vorla-lost-display-") as (folder, env, processes):
        for name in ["Print", "T_Zip", "ErrorLog"]:
            if os.path.exists(os.path.join(folder, name)):
                raise AssertionError(f"the fresh program folder already holds {name}")
        xvfb = processes[0]
        program = start_program(folder, env, processes)
        log_in(env)
        prompt = wait_for_window("请填写您的公司或个人信息", env)
        key(env, prompt, "alt+c")
        wait_for_window(MAIN_WINDOW, env)
        time.sleep(1.0)
        screenshot(env, args.out, "lost-display-1-main-window.png")
        for name in ["Print", "T_Zip", "ErrorLog"]:
            if not os.path.isdir(os.path.join(folder, name)):
                raise AssertionError(f"the start did not make the work folder {name}")

        xvfb.kill()
        xvfb.wait()
        try:
            # It ends within a second or two, its exit backup made; a hang is told by a bound far beyond.
            program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program still runs 60 s after its display has gone")
        output = program.stdout.read()
        if program.returncode != 0:
            raise AssertionError(f"the program ended with {program.returncode}: {output}")
        backups = os.listdir(os.path.join(folder, "自动备份数据"))
        if not any(name.endswith(".zip") for name in backups):
            raise AssertionError(f"no exit backup was made: {backups}")

        start_xvfb(env, processes)  # a second display for the same user
        again = start_program(folder, env, processes)
        wait_for_window("系统登录", env)
        screenshot(env, args.out, "lost-display-2-new-start.png")
        again.terminate()
        again.wait(timeout=30)
        print("the program ended with its display and started again")
        return 0


if __name__ == "__main__":
    sys.exit(main())
