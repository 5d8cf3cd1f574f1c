#!/usr/bin/env python3
"""Starts the real program under Xvfb on a program folder with a shop's catalogue, logs in, opens the
product list through the main window's command 产品目录 and a product in the editor, and writes a
screenshot of each to <out>/catalogue-<n>-<step>.png."""

import argparse
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "login"))
from startup_login_xvfb import run, wait_for_window, screenshot, key, MAIN_WINDOW  # noqa: E402

NAMES = ["康师傅绿茶500ml", "农夫山泉矿泉水550ml", "伊利纯牛奶250ml", "蒙牛酸奶家庭装", "南孚电池5号",
         "金龙鱼食用油5L", "统一老坛酸菜面", "云南白药牙膏", "海飞丝洗发水400ml", "五常大米10kg"]


def fill_catalogue(data):
    with sqlite3.connect(data) as db:
        db.execute("update xt_userinfo set username='邻家便利店'")
        db.executemany("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) values(?,?,?,?,?)",
                       [(1, "食品饮料", -1, "01", "0001"), (2, "饮料", 1, "0101", "00010001"),
                        (3, "乳制品", 1, "0102", "00010002"), (4, "日用百货", -1, "02", "0002")])
        rows = []
        for n in range(1, 61):
            name = NAMES[n % len(NAMES)]
            rows.append((n, f"CP{n:05d}", name if n <= 10 else f"{name}-{n}", "", [2, 3, 4][n % 3],
                         ["红色", "蓝色", ""][n % 3], "瓶", n % 7 - 1, round(2.5 + n * 1.3, 2),
                         round(n * 0.8, 2), f"69{n:011d}", 1, n % 4, f"2026-12-{n % 16 + 1:02d} 09:30:00",
                         1 if n % 13 == 0 else 0))
        db.executemany("insert into aa_goods(goodsid,tablecode,name,namecode,goodstypeid,color_name,unit_name,qty,"
                       "outprice,costprice,barcode,printcnt,printqty,updatetime,useflag,updateop) "
                       "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'管理员')", rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app-dir", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--clicks", default="656,85;d700,200")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="vorla-catalogue-")
    processes = []
    try:
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        for name in ["vorla-label", "TP_datacfg10.1.mdb", "TP_gridcfg10.1.mdb", "TP_updatecfg10.1.mdb",
                     "config.ini", "clt_logo.ico"]:
            shutil.copy2(os.path.join(args.app_dir, name), folder)
        shutil.copytree(os.path.join(args.app_dir, "Navigator"), os.path.join(folder, "Navigator"))
        fill_catalogue(os.path.join(folder, "TP_datacfg10.1.mdb"))
        env = dict(os.environ)
        for var in ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "HOME"]:
            path = os.path.join(work, var.lower())
            os.makedirs(path, mode=0o700)
            env[var] = path
        env.pop("QT_QPA_PLATFORM", None)
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        processes.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            env["DISPLAY"] = ":" + pipe.readline().strip()
        processes.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
        time.sleep(0.5)
        program = subprocess.Popen([os.path.join(folder, "vorla-label")], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        processes.append(program)
        login = wait_for_window("系统登录", env)
        key(env, login, "Down")
        time.sleep(1.0)
        key(env, login, "Return")
        key(env, login, "Return")
        main_window = wait_for_window(MAIN_WINDOW, env)
        run(["xdotool", "windowsize", main_window, "1280", "800"], env, check=False)
        time.sleep(1.5)
        screenshot(env, args.out, "catalogue-1-main-window.png")
        # Each click (x,y; a "d" before it double-clicks) is followed by a screenshot.
        for n, point in enumerate(filter(None, args.clicks.split(";")), start=2):
            double = point.startswith("d")
            x, y = point.lstrip("d").split(",")
            run(["xdotool", "mousemove", "--sync", x, y, "click", "--repeat", "2" if double else "1", "1"], env)
            time.sleep(2.0)
            screenshot(env, args.out, f"catalogue-{n}-after-click.png")
        return 0
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
