#!/usr/bin/env python3
"""Starts the real program from a fresh program folder under Xvfb and goes through start-up as a person
does: the login dialog (a wrong password first, whose message box must stand over the dialog's middle,
then the first administrator with the empty password), the company prompt and the main window, which is
closed through its exit question. A second start, without the prompt, must show the main window soon
after the confirmed login: it comes in a few tenths of a second, and the test fails it only when it takes
ten seconds (work that waits before the window shows, or that grows with the data), so that a busy
machine does not fail it. Each step's screen is written to <out>/startup-login-<n>-<step>.png.

The program folder's database is one version behind, so the upgrade runs at that login; afterwards the
database holds the current version and the company name typed in the prompt."""

import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb_session import (MAIN_WINDOW, close_main_window, desktop_session, key, run, screenshot,  # noqa: E402
                          script_arguments, start_program, wait_for_window, window_geometry)


def check_centred_on(box, window):
    """Qt centres a message box's frame on its owner, guessing the frame: the inside of the box lies a
    frame's height above the middle, tens of pixels at most."""
    box_middle = (box[0] + box[2] / 2, box[1] + box[3] / 2)
    window_middle = (window[0] + window[2] / 2, window[1] + window[3] / 2)
    if abs(box_middle[0] - window_middle[0]) + abs(box_middle[1] - window_middle[1]) > 80:
        raise AssertionError(f"the message box {box} is not centred on the login dialog {window}")


def main():
    args = script_arguments()
    with desktop_session(args.app_dir, "vorla-xvfb-") as (folder, env, processes):
        os.makedirs(os.path.join(folder, "Tmp"))
        data = os.path.join(folder, "TP_datacfg10.1.mdb")
        with sqlite3.connect(data) as db:
            db.execute("update xt_accountset set cfgvalues='4' where typeflag=1 and cfgkey='dbver'")

        program = start_program(folder, env, processes)

        login = wait_for_window("系统登录", env)
        screenshot(env, args.out, "startup-login-1-dialog.png")
        # The operator box has the focus: Down opens the list, Enter picks its first row (the first
        # administrator) and moves to the password, Enter there logs in with the empty password.
        key(env, login, "Down")
        time.sleep(1.0)
        screenshot(env, args.out, "startup-login-2-operator-list.png")
        key(env, login, "Return")
        screenshot(env, args.out, "startup-login-3-operator-picked.png")
        # A wrong password: the refusal stands over the middle of the dialog, not at the screen's corner.
        run(["xdotool", "type", "--delay", "40", "wrong"], env)
        key(env, login, "Return")
        refusal = wait_for_window("提示", env)
        screenshot(env, args.out, "startup-login-3a-wrong-password.png")
        check_centred_on(window_geometry(refusal, env), window_geometry(login, env))
        key(env, refusal, "Return")
        key(env, login, *["BackSpace"] * len("wrong"))
        key(env, login, "Return")

        prompt = wait_for_window("请填写您的公司或个人信息", env)
        screenshot(env, args.out, "startup-login-4-company-prompt.png")
        key(env, prompt, "ctrl+a")
        run(["xdotool", "type", "--delay", "40", "Good Neighbour Shop"], env)
        screenshot(env, args.out, "startup-login-5-company-typed.png")
        key(env, prompt, "alt+s")

        wait_for_window(MAIN_WINDOW, env)
        time.sleep(1.0)  # the navigator page and the status bar fill in
        screenshot(env, args.out, "startup-login-6-main-window.png")
        close_main_window(env, program, args.out, "startup-login-7-exit-question.png")

        # Second start: the company is named, so the login leads straight to the main window.
        program = start_program(folder, env, processes)
        login = wait_for_window("系统登录", env)
        key(env, login, "Down")
        time.sleep(1.0)
        key(env, login, "Return")
        run(["xdotool", "windowactivate", "--sync", login], env, check=False)
        confirmed = time.monotonic()
        run(["xdotool", "key", "--clearmodifiers", "Return"], env)
        deadline = confirmed + 60
        while time.monotonic() < deadline:
            found = run(["xdotool", "search", "--onlyvisible", "--name", MAIN_WINDOW], env, check=False)
            if found.stdout.split():
                break
            time.sleep(0.02)
        elapsed = time.monotonic() - confirmed
        screenshot(env, args.out, "startup-login-8-main-window-again.png")
        if elapsed >= 10:
            raise AssertionError(f"the main window took {elapsed:.2f} s after the login was confirmed")
        close_main_window(env, program, args.out, "startup-login-9-exit-question.png")

        with sqlite3.connect(data) as db:
            version = db.execute("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'").fetchone()
            company = db.execute("select username from xt_userinfo order by userinfoid").fetchone()
        if version[0] != "7":
            raise AssertionError(f"the database was not upgraded at the login: dbver {version[0]}")
        if company[0] != "Good Neighbour Shop":
            raise AssertionError(f"the company prompt did not save: {company[0]!r}")
        if os.path.exists(os.path.join(folder, "Tmp")):
            raise AssertionError("the shut-down left the Tmp folder")
        print(f"start-up reached the login, the upgrade, the company prompt and the main window; "
              f"the main window came {elapsed:.2f} s after the login")
        return 0


if __name__ == "__main__":
    sys.exit(main())
