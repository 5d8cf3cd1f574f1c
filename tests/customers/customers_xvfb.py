#!/usr/bin/env python3
"""Starts the real program under Xvfb with a customer book of a small wholesaler, logs in as the first
administrator, opens "客户目录" from the ribbon's "基础数据" page, and then the customer editor from the
list (a new customer in the selected category, and an existing customer through a double click). Each
step's screen is written to <out>/customers-<n>-<step>.png; the customer typed into the editor must arrive
in the database with an automatic number."""

import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb_session import (click, close_main_window, desktop_session, key, log_in_as_first_administrator, run,  # noqa: E402
                          screenshot, script_arguments, start_program, wait_for_rows, wait_for_window)

CATEGORIES = [(1, "批发客户", -1, "01", "01"), (2, "华东区", 1, "0101", "0101"), (3, "华南区", 1, "0102", "0102"),
              (4, "零售客户", -1, "02", "02"), (5, "电商平台", -1, "03", "03")]
CITIES = [("上海", "021", "浦东新区张江路", 2), ("杭州", "0571", "西湖区文三路", 2), ("广州", "020", "天河区体育西路", 3),
          ("深圳", "0755", "南山区科技园", 3), ("南京", "025", "鼓楼区中山路", 2), ("成都", "028", "武侯区人民南路", 4)]
KINDS = ["百货商行", "食品超市", "五金批发部", "文具店", "母婴连锁", "电子商城", "服装城"]
CONTACTS = ["王芳", "李强", "陈静", "张伟", "刘洋", "赵敏", "孙磊", "周婷"]


def fill_customers(data):
    with sqlite3.connect(data) as db:
        db.execute("update xt_userinfo set username='顺达商贸有限公司'")
        db.executemany("insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) values(?,?,?,?,?)",
                       CATEGORIES)
        n = 0
        for city, area, street, category in CITIES:
            for kind in KINDS:
                n += 1
                db.execute("insert into aa_company(companyid,tablecode,name,namecode,phone,linkman,companytypeid,"
                           "adr,remark,useflag,startdate,updatetime,updateop) values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           (n, f"KH{n:05d}", city + kind, "", f"{area}-{5550100 + n}", CONTACTS[n % 8],
                            category if n % 5 else 5, f"{city}市{street}{n}号", "月结30天" if n % 3 == 0 else "",
                            1 if n % 11 == 0 else 0, f"2024-0{1 + n % 9}-1{n % 10}",
                            f"2024-06-0{1 + n % 9} 1{n % 10}:2{n % 10}:00", "管理员"))
        db.execute("insert into xt_tablekey(tablename,maxkey) values('aa_company',?)", (n,))


def main():
    args = script_arguments()
    with desktop_session(args.app_dir, "vorla-customers-") as (folder, env, processes):
        data = os.path.join(folder, "TP_datacfg10.1.mdb")
        fill_customers(data)
        program = start_program(folder, env, processes)
        log_in_as_first_administrator(env)
        click(env, 428, 85)  # 基础数据 -> 客户目录
        time.sleep(1.5)
        screenshot(env, args.out, "customers-1-list.png")

        click(env, 94, 219)  # the category 批发客户 and its subcategories
        time.sleep(1.0)
        screenshot(env, args.out, "customers-2-category.png")

        click(env, 993, 141)  # 新增: the editor with the category preset
        editor = wait_for_window("客户资料", env)
        time.sleep(1.0)
        run(["xdotool", "type", "--delay", "40", "Metro Cash and Carry"], env)
        key(env, editor, "Return", "Return", "Return")
        run(["xdotool", "type", "--delay", "40", "021-62881234"], env)
        key(env, editor, "Return", "Return")
        run(["xdotool", "type", "--delay", "40", "Mr. Zhou"], env)
        screenshot(env, args.out, "customers-3-editor-new.png")
        key(env, editor, "alt+a")
        wait_for_rows("the new customer is saved", data, "select count(*) from aa_company where name=?",
                      ("Metro Cash and Carry",), [(1,)])
        time.sleep(1.5)  # the list shows it
        screenshot(env, args.out, "customers-4-list-after-add.png")

        click(env, 440, 195, repeat=2)  # a double click edits the first customer
        editor = wait_for_window("客户资料", env)
        time.sleep(1.0)
        screenshot(env, args.out, "customers-5-editor-edit.png")
        key(env, editor, "Escape")
        time.sleep(0.5)
        close_main_window(env, program, args.out, "customers-6-exit-question.png")

        with sqlite3.connect(data) as db:
            added = db.execute("select tablecode,companytypeid,phone,linkman,namecode from aa_company "
                               "where name='Metro Cash and Carry'").fetchall()
        if added != [("KH00043", 1, "021-62881234", "Mr. Zhou", "Metro Cash and Carry")]:
            raise AssertionError(f"the customer typed into the editor was saved as {added}")
        print("the customer list and editor opened from the main window; the new customer is KH00043")
        return 0


if __name__ == "__main__":
    sys.exit(main())
