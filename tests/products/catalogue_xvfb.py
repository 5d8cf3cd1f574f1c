#!/usr/bin/env python3
"""Starts the real program under Xvfb on a program folder with a shop's catalogue, logs in, opens the
product list through the main window's command 产品目录, searches it by code and opens a product in the
editor by a double click,
and writes a screenshot of each step to <out>/catalogue-<n>-<step>.png."""

import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb_session import (click, close_main_window, desktop_session, key, log_in_as_first_administrator,  # noqa: E402
                          screenshot, script_arguments, start_program, wait_for_window)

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
    args = script_arguments()
    with desktop_session(args.app_dir, "vorla-catalogue-") as (folder, env, processes):
        fill_catalogue(os.path.join(folder, "TP_datacfg10.1.mdb"))
        program = start_program(folder, env, processes)
        log_in_as_first_administrator(env)
        screenshot(env, args.out, "catalogue-1-main-window.png")

        click(env, 656, 85)  # 基础数据 -> 产品目录
        time.sleep(2.0)
        screenshot(env, args.out, "catalogue-2-list.png")
        # A code search through the search index: 产品编号 contains "0001".
        click(env, 89, 184)  # the tab 查询条件1
        click(env, 20, 274)  # tick 产品编号
        click(env, 170, 274)
        key(env, wait_for_window("Vorla条码标签打印软件", env), "0", "0", "0", "1")
        click(env, 204, 673)  # 查询
        time.sleep(1.0)
        screenshot(env, args.out, "catalogue-3-code-search.png")

        click(env, 700, 200, repeat=2)  # a double click edits the product of the first row
        editor = wait_for_window("产品资料", env)
        time.sleep(1.0)
        screenshot(env, args.out, "catalogue-4-editor.png")
        key(env, editor, "Escape")
        time.sleep(0.5)
        close_main_window(env, program, args.out, "catalogue-5-exit-question.png")
        print("the product list, a code search and the editor opened from the main window")
        return 0


if __name__ == "__main__":
    sys.exit(main())
