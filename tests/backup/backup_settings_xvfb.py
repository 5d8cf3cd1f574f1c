#!/usr/bin/env python3
"""Starts the real program under Xvfb, logs in, opens 工具 -> 备份数据 -> 备份配置, changes the retention
days and the mailbox code with the keyboard, saves, and checks config.ini of the program folder: the new
values are there, the code only protected, and the keys the dialog does not own are kept. Writes a
screenshot of each step to <out>/backup-settings-<n>-<step>.png."""

import configparser
import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb_session import (click, close_main_window, desktop_session, key, log_in_as_first_administrator, run,  # noqa: E402
                          screenshot, script_arguments, start_program, wait_for_window)

SECRET = "smtp-code-731"


def read_config(folder):
    config = configparser.ConfigParser(interpolation=None)
    config.optionxform = str
    config.read(os.path.join(folder, "config.ini"), encoding="utf-8")
    return config


def main():
    args = script_arguments()
    with desktop_session(args.app_dir, "vorla-backup-settings-") as (folder, env, processes):
        with sqlite3.connect(os.path.join(folder, "TP_datacfg10.1.mdb")) as db:
            db.execute("update xt_userinfo set username='邻家便利店'")
        before = read_config(folder)
        program = start_program(folder, env, processes)
        log_in_as_first_administrator(env)

        click(env, 178, 36)  # the ribbon tab 工具
        click(env, 194, 85)  # 备份数据, a menu button
        click(env, 212, 125)  # its first item 备份配置
        dialog = wait_for_window("备份配置", env)
        screenshot(env, args.out, "backup-settings-1-dialog.png")

        # The focus starts in the folder field; Enter moves on to the retention days.
        key(env, dialog, "Return", "ctrl+a")
        run(["xdotool", "type", "--delay", "60", "15"], env)
        # On to the mailbox code: mail server, port, sender, code.
        key(env, dialog, "Return", "Return", "Return", "Return")
        run(["xdotool", "type", "--delay", "60", SECRET], env)
        screenshot(env, args.out, "backup-settings-2-edited.png")
        key(env, dialog, "alt+s")
        done = wait_for_window("提示", env)
        screenshot(env, args.out, "backup-settings-3-saved.png")
        key(env, done, "Return")
        time.sleep(1.0)

        config = read_config(folder)
        bak = config["Bak_Cfg"]
        assert bak["B_retentiondays"] == "15", dict(bak)
        assert bak["B_path"] == os.path.join(folder, "自动备份数据") + "/", bak["B_path"]
        assert bak["B_nextdate1"] and bak["B_cfgdate"], dict(bak)
        stored_code = config["Email_Cfg"]["E_password"]
        assert stored_code.startswith("{VLQ-SB1}"), stored_code
        with open(os.path.join(folder, "config.ini"), encoding="utf-8") as f:
            assert SECRET not in f.read()
        # Sections and keys the dialog does not own are still there, as they were.
        for section in before.sections():
            if section not in ("Bak_Cfg", "Email_Cfg", "Ftp_Cfg", "Baidu_NetDisk_Cfg"):
                assert dict(config[section]) == dict(before[section]), section
        assert "B_N_access_token" in config["Baidu_NetDisk_Cfg"]

        close_main_window(env, program, args.out, "backup-settings-4-exit-question.png")
        print("the backup settings were saved from the dialog opened in the main window")
        return 0


if __name__ == "__main__":
    sys.exit(main())
