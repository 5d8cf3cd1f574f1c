#!/usr/bin/env python3
"""A shop's first day with the real program, under Xvfb with a window manager, from a fresh copy of the
whole program folder of the build:

 1. log in as 管理员 with the empty password and fill the company prompt;
 2. set a login password (系统 -> 更改登录密码);
 3. add a category (产品分类) and three products in the product editor: one with a Chinese name, one with
    a valid EAN-13, one with an empty 条码 and a 40-character name;
 4. turn on the preview before printing (我的设置) and make a print style from the sample (打印配置);
 5. print the three products: from the preview, export to PDF, then print to the default queue of a cupsd
    of the test's own, whose printer is a socket listener here;
 6. both outputs are on the label's 60 x 40 mm paper, page by page; decode every label of both outputs:
    each code is its product's data, the label of the product without 条码 carries no symbol of it, and
    the print counts and print log rows equal the outputs; a print to the queue while it refuses jobs
    says so, counts nothing and is in the error log;
 7. a manual backup onto the data file is refused and leaves it whole, a good backup, a change (a fourth
    product), a restore of the backup, the restart, a login with the password, and the change gone.

Every step's screen is written to <out>/first-day-<nn>-<step>.png, the label pages to
<out>/first-day-labels-<output>-<n>.png. The manual of the program folder (data/使用说明.html) shows
these screenshots of the walk, under data/使用说明/: first-day-01-login.png as login.png,
first-day-02-company.png as company.png, first-day-03-main-window.png as main-window.png,
first-day-04-password.png as password.png, first-day-06-product-editor.png as product-editor.png,
first-day-07-product-list.png as product-list.png, first-day-08-my-settings.png as my-settings.png,
first-day-09-print-style.png as print-style.png, first-day-11-designer.png as designer.png,
first-day-13-preview.png as preview.png, first-day-19-backup-file.png as backup.png and
first-day-21-restore.png as restore.png (reduced to 256 colours)."""

import argparse
import os
import re
import sqlite3
import subprocess
import sys
import time
import unicodedata
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from private_cups import PrivateCups  # noqa: E402
from xvfb_session import (MAIN_WINDOW, click, click_in, desktop_session, key, log_in, run, screenshot,  # noqa: E402
                          set_clipboard, start_program, wait_for_rows, wait_for_window, wait_until)

QUEUE = "ShopLabels"
PASSWORD = "shop2026"
COMPANY = "邻家便利店"
CATEGORY = "饮料"
LONG_NAME = "特级有机高山云雾绿茶礼盒装明前头采二百五十克双罐装送礼佳品精选春季新茶限量版本装"
assert len(LONG_NAME) == 40
# name, 条码, 销售价
PRODUCTS = [("农夫山泉矿泉水550ml", "6901234567892", "2.5"),
            ("Coca-Cola 330ml", "4006381333931", "3"),
            (LONG_NAME, "", "128")]
CHANGE = "临时商品"
STYLE = "货架标签"


class Walk:
    """The screenshots of the walk, numbered in order, and the steps passed so far (printed as they pass,
    so that a failing run shows how far it got)."""

    def __init__(self, env, out):
        self.env, self.out, self.shot = env, out, 0

    def screen(self, name):
        self.shot += 1
        screenshot(self.env, self.out, f"first-day-{self.shot:02d}-{name}.png")

    @staticmethod
    def passed(step):
        print(f"passed: {step}", flush=True)


def type_text(env, text):
    if text.isascii():
        run(["xdotool", "type", "--delay", "40", text], env)
    else:
        # xdotool types a character missing from the keymap through a key it remaps for the moment, and a
        # busy program may read the key after it was remapped again and lose the character: Chinese text is
        # pasted from the clipboard instead, as an operator's input method hands over a whole word.
        set_clipboard(env, text)
        run(["xdotool", "key", "--clearmodifiers", "ctrl+v"], env)
    time.sleep(0.8)  # the field has taken the text before the next click moves the focus


def fill(env, x, y, text):
    """Types the text into the field at (x, y) of the screen, replacing what it holds."""
    click(env, x, y)
    run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], env)
    type_text(env, text)


def window_shows(title, env):
    return bool(run(["xdotool", "search", "--onlyvisible", "--name", title], env, check=False).stdout.split())


def wait_gone(title, env, timeout=60):
    wait_until(f"the window '{title}' closes", lambda: not window_shows(title, env), timeout)


def answer_message(env, walk, name, titles="^(提示|询问|错误|警告)$"):
    """Waits for the message box, takes its screenshot and closes it with Enter (its default button)."""
    box = wait_for_window(titles, env)
    walk.screen(name)
    key(env, box, "Return")
    time.sleep(0.5)


def query(folder, sql, args=()):
    with sqlite3.connect(os.path.join(folder, "TP_datacfg10.1.mdb")) as db:
        return db.execute(sql, args).fetchall()


def saved(step, folder, sql, expected, args=()):
    """Waits until the query gives the rows expected: the program saves on a worker thread."""
    wait_for_rows(step, os.path.join(folder, "TP_datacfg10.1.mdb"), sql, args, expected)


def check_manual(folder):
    """The program folder ships the manual that 帮助 -> 使用说明 opens, with every picture it shows."""
    with open(os.path.join(folder, "使用说明.html"), encoding="utf-8") as f:
        pictures = re.findall(r'<img src="([^"]+)"', f.read())
    missing = [p for p in pictures if not os.path.isfile(os.path.join(folder, p))]
    assert pictures and not missing, f"the manual shows {pictures}; missing in the program folder: {missing}"


def first_start(env, walk, folder):
    wait_for_window("系统登录", env)
    walk.screen("login")
    log_in(env)
    prompt = wait_for_window("请填写您的公司或个人信息", env)
    key(env, prompt, "ctrl+a")
    type_text(env, COMPANY)
    key(env, prompt, "Tab")
    type_text(env, "王老板")
    key(env, prompt, "Tab")
    type_text(env, "021-62880000")
    walk.screen("company")
    key(env, prompt, "alt+s")
    wait_for_window(MAIN_WINDOW, env)
    time.sleep(1.5)
    walk.screen("main-window")
    saved("the company prompt saves the company", folder, "select username from xt_userinfo", [(COMPANY,)])


def set_password(env, walk, folder):
    click(env, 31, 34)  # the application menu 系统
    click(env, 63, 129)  # 更改登录密码
    dialog = wait_for_window("更改登录密码", env)
    key(env, dialog, "Tab")  # from the old password, empty, to the new one
    type_text(env, PASSWORD)
    key(env, dialog, "Tab")
    type_text(env, PASSWORD)
    walk.screen("password")
    key(env, dialog, "alt+s")
    wait_gone("更改登录密码", env)
    saved("a password is stored for 管理员", folder,
          "select count(*) from aa_staff where name='管理员' and loginpwd like '$argon2id$%'", [(1,)])


def add_category(env, walk, folder):
    click(env, 582, 85)  # 基础数据 -> 产品分类
    tree = wait_for_window("^产品分类$", env)
    click(env, 340, 56)  # 新增同级
    wait_for_window("分类资料", env)
    type_text(env, CATEGORY)
    walk.screen("category")
    key(env, wait_for_window("分类资料", env), "alt+a")
    saved("the category is saved", folder, "select name from aa_goodstype", [(CATEGORY,)])
    wait_gone("分类资料", env)
    key(env, tree, "Escape")
    wait_gone("^产品分类$", env)


def fill_product(env, name, barcode, price):
    if barcode:
        fill(env, 886, 466, barcode)  # 条码
    fill(env, 625, 437, price)  # 销售价
    fill(env, 427, 136, name)  # 产品名称


def add_products(env, walk, folder):
    click(env, 656, 85)  # 基础数据 -> 产品目录
    time.sleep(2.0)
    click(env, 82, 228)  # the category, which the editor then presets
    click(env, 992, 145)  # 新增
    editor = wait_for_window("产品资料", env)
    time.sleep(1.0)
    for n, (name, barcode, price) in enumerate(PRODUCTS):
        fill_product(env, name, barcode, price)
        if n == 0:
            walk.screen("product-editor")
        # 保存新增 keeps the editor open for the next product, 保存退出 closes it after the last.
        key(env, editor, "alt+s" if n < len(PRODUCTS) - 1 else "alt+a")
        # The editor takes the next product once this one is saved.
        saved(f"product {n + 1} is saved", folder, "select count(*) from aa_goods", [(n + 1,)])
    wait_gone("产品资料", env)
    time.sleep(1.0)
    walk.screen("product-list")
    rows = query(folder, "select name, barcode, goodstypeid from aa_goods order by goodsid")
    assert [(name, barcode or "") for name, barcode, _ in rows] == [(p[0], p[1]) for p in PRODUCTS], rows
    category = query(folder, "select goodstypeid from aa_goodstype")[0][0]
    assert all(row[2] == category for row in rows), rows


def preview_before_printing(env, walk, folder):
    click(env, 178, 36)  # the ribbon tab 工具
    click(env, 40, 85)  # 我的设置
    dialog = wait_for_window("我的设置", env)
    click(env, 537, 304)  # 打印单据前先预览
    walk.screen("my-settings")
    key(env, dialog, "alt+s")
    wait_gone("我的设置", env)
    saved("the preview before printing is stored", folder, "select printpreview from aa_staff where name='管理员'",
          [(1,)])


def make_print_style(env, walk, folder):
    click(env, 114, 85)  # 工具 -> 打印配置
    # It takes three quarters of the 1280 x 800 screen as it shows: the buttons are clicked once it has.
    styles = wait_for_window("打印配置", env, size=(960, 600))
    click_in(env, styles, 866, 79)  # 新增样式: a style from the sample
    editor = wait_for_window("打印资料", env)
    type_text(env, STYLE)
    click_in(env, editor, 110, 162)  # 默认样式
    walk.screen("print-style")
    key(env, editor, "alt+s")
    # The editor closes once the style is saved, or a message says why it is not.
    wait_until("the print style's editor closes or says why not",
               lambda: window_shows("^提示$", env) or not window_shows("打印资料", env))
    if window_shows("^提示$", env):
        walk.screen("print-style-failed")
        raise AssertionError("saving a print style from the sample in a fresh program folder failed")
    walk.screen("print-styles")
    saved("the print style is saved", folder, "select stylename, PrintFile, defaultstyle from pr_printcfg",
          [(STYLE, "aa_barcode1.lbt", 1)])
    assert os.path.isfile(os.path.join(folder, "Print", "aa_barcode1.lbt"))

    # The designer over the new style, with the barcode selected to show its binding in the inspector.
    click_in(env, styles, 276, 42)  # the style's row
    click_in(env, styles, 866, 37)  # 编辑样式
    wait_for_window("标签设计", env)
    time.sleep(1.5)
    click(env, 600, 490)  # the barcode of the sample
    walk.screen("designer")
    click(env, 1225, 36)  # 关闭
    wait_gone("标签设计", env)
    key(env, styles, "alt+c")
    wait_gone("打印配置", env)


def print_labels(env, walk, cups, pdf):
    """From 产品目录: all three products, the style's preview, export to PDF, then print."""
    click(env, 480, 203)  # the first row
    run(["xdotool", "keydown", "shift"], env)
    click(env, 480, 243)  # to the third
    run(["xdotool", "keyup", "shift"], env)
    click(env, 1179, 145)  # 打印: the menu of print styles
    time.sleep(0.5)
    walk.screen("print-menu")
    click(env, 1203, 171)  # the style
    preview = wait_for_window("^预览", env)
    time.sleep(1.5)
    walk.screen("preview")

    click(env, 245, 37)  # 导出
    click(env, 278, 60)  # PDF 文件
    dialog = wait_for_window("^导出$", env)
    key(env, dialog, "ctrl+a")
    type_text(env, pdf)
    key(env, dialog, "Return")
    answer_message(env, walk, "exported")
    assert os.path.isfile(pdf), "the export wrote no PDF file"

    click(env, 204, 37)  # 打印, with the print dialog the sample template asks for
    dialog = wait_for_window("^打印$", env)
    walk.screen("print-dialog")
    key(env, dialog, "Return")  # the default printer: the test's queue
    job = cups.printer.wait_for_jobs(1)[0]
    assert job.startswith(b"%PDF"), job[:64]
    key(env, preview, "Escape")
    wait_gone("^预览", env)
    return job


def refused_print(env, walk, cups, folder):
    """A queue that refuses jobs (cupsreject): printing from the preview says so, and nothing counts."""
    before = query(folder, "select goodsid, printqty from aa_goods order by goodsid")
    logged = query(folder, "select count(*) from xt_log where logflag=0")
    cups._check(cups.tool("cupsreject", QUEUE))
    try:
        click(env, 480, 203)  # the three products again
        run(["xdotool", "keydown", "shift"], env)
        click(env, 480, 243)
        run(["xdotool", "keyup", "shift"], env)
        click(env, 1179, 145)  # 打印
        time.sleep(0.5)
        click(env, 1203, 171)  # the style
        preview = wait_for_window("^预览", env)
        time.sleep(1.5)
        click(env, 204, 37)  # 打印
        key(env, wait_for_window("^打印$", env), "Return")
        box = wait_for_window("^提示$", env)
        walk.screen("print-refused")
        key(env, box, "Return")
        wait_gone("^提示$", env)
        key(env, preview, "Escape")
        wait_gone("^预览", env)
    finally:
        cups._check(cups.tool("cupsaccept", QUEUE))
    assert query(folder, "select goodsid, printqty from aa_goods order by goodsid") == before
    assert query(folder, "select count(*) from xt_log where logflag=0") == logged
    error_log = os.path.join(folder, "ErrorLog", time.strftime("%Y-%m-%d") + ".txt")
    with open(error_log, "rb") as f:
        text = f.read().decode("utf-16-le", errors="replace")
    assert "[P_10000]" in text and QUEUE in text and "not accepting jobs" in text, text[-600:]


def label_pages(pdf, name, out, decoder):
    """The pages of an output as (text of the page, decoded symbols as (format, text))."""
    prefix = os.path.join(out, f"first-day-labels-{name}")
    subprocess.run(["pdftoppm", "-r", "300", "-png", pdf, prefix], check=True)
    images = sorted(f for f in os.listdir(out) if f.startswith(os.path.basename(prefix) + "-"))
    pages = []
    for n, image in enumerate(images, start=1):
        text = subprocess.run(["pdftotext", "-f", str(n), "-l", str(n), pdf, "-"], check=True,
                              capture_output=True, text=True).stdout
        decoded = subprocess.run([decoder, os.path.join(out, image)], check=True, capture_output=True,
                                 text=True).stdout
        symbols = [tuple(line.split("\t")[1:3]) for line in decoded.splitlines()]
        pages.append((text, symbols))
    return pages


def check_paper(pdf, output, size_mm=(60, 40)):
    """Every page of an output is on the sample template's paper, in whole points as pdfinfo gives it."""
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "9999", pdf], check=True, capture_output=True,
                          text=True).stdout
    sizes = [(round(float(w)), round(float(h)))
             for w, h in re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", info, re.MULTILINE)]
    wanted = tuple(round(mm / 25.4 * 72) for mm in size_mm)
    assert sizes and all(size == wanted for size in sizes), f"{output}: pages of {sizes} pt, not {wanted}"


def check_labels(pages, products, output):
    """One label per product, found by its code printed on it, with its name and price in full (a long
    name may wrap); its symbols carry the product's code or 条码 only; its 条码, when it has one, is among
    them; a product without 条码 gets no symbol of it."""
    seen = []
    for text, symbols in pages:
        owners = [p for p in products if p["code"] in text]
        assert len(owners) == 1, f"{output}: a label names {len(owners)} products: {text!r}"
        product = owners[0]
        seen.append(product["code"])
        # NFKC: the text of the print job may name a glyph shared with a Kangxi radical by the radical.
        joined = "".join(unicodedata.normalize("NFKC", text).split())
        for shown in (product["name"], product["price"]):
            assert "".join(shown.split()) in joined, f"{output}, {product['code']}: {shown!r} not in full in {text!r}"
        texts = {t for _, t in symbols}
        allowed = {product["code"], product["barcode"]} - {""}
        assert texts <= allowed, f"{output}, {product['code']}: symbols {symbols}, the product holds {allowed}"
        if product["barcode"]:
            assert product["barcode"] in texts, f"{output}, {product['code']}: no symbol of 条码 in {symbols}"
        else:
            linear_product_codes = [s for s in symbols if s[0].startswith(("EAN", "UPC"))]
            assert not linear_product_codes, f"{output}, {product['code']}: empty 条码 printed {symbols}"
    assert sorted(seen) == sorted(p["code"] for p in products), f"{output}: labels of {seen}"


def backup_file_dialog(env):
    click(env, 178, 36)  # 工具
    click(env, 194, 85)  # 备份数据, a menu button
    click(env, 210, 148)  # 手动备份
    return wait_for_window("备份文件", env)


def manual_backups(env, walk, folder, archive):
    data = os.path.join(folder, "TP_datacfg10.1.mdb")
    dialog = backup_file_dialog(env)
    key(env, dialog, "ctrl+a")
    type_text(env, data)
    walk.screen("backup-onto-data-file")
    key(env, dialog, "Return")
    # A message refuses the file; Escape closes it, and also a question, which it would answer No.
    box = wait_for_window("^(提示|询问|错误|警告)$", env)
    walk.screen("backup-refused")
    key(env, box, "Escape")
    time.sleep(1.0)
    for _ in range(2):  # back in the file dialog, if the program returned there: cancel it
        if window_shows("备份文件", env):
            key(env, wait_for_window("备份文件", env), "Escape")
            wait_gone("备份文件", env)
    with open(data, "rb") as f:
        head = f.read(16)
    assert head == b"SQLite format 3\0", f"the data file was overwritten by the backup: {head!r}"
    assert len(query(folder, "select goodsid from aa_goods")) == 3
    Walk.passed("a manual backup onto the data file is refused and leaves it whole")

    dialog = backup_file_dialog(env)
    walk.screen("backup-file")  # as it opens: the operator's home folder and a name by the date
    key(env, dialog, "ctrl+a")
    type_text(env, archive)
    key(env, dialog, "Return")
    answer_message(env, walk, "backup-done")
    with zipfile.ZipFile(archive) as zip_file:
        names = zip_file.namelist()
    assert any(n.endswith("_data.bak") for n in names), names


def change_and_restore(env, walk, folder, archive):
    click(env, 108, 36)  # the ribbon tab 基础数据; the product list is still open
    click(env, 992, 145)  # 新增
    editor = wait_for_window("产品资料", env)
    time.sleep(1.0)
    fill_product(env, CHANGE, "", "1")
    key(env, editor, "alt+a")
    wait_gone("产品资料", env)
    saved("the fourth product is saved", folder, "select count(*) from aa_goods where name=?", [(1,)], (CHANGE,))

    click(env, 178, 36)  # 工具
    click(env, 268, 85)  # 恢复数据
    dialog = wait_for_window("数据恢复", env)
    click(env, 454, 159)  # 选择备份文件
    chooser = wait_for_window("^打开$", env)
    type_text(env, archive)
    key(env, chooser, "Return")
    wait_gone("^打开$", env)
    time.sleep(2.0)
    walk.screen("restore")
    key(env, dialog, "alt+o")
    answer_message(env, walk, "restore-question")  # the question whose default is 确定
    answer_message(env, walk, "restore-done")  # "恢复成功！系统将重启！"


class RestartedProgram:
    """The program as the restore starts it again: not a child of the test, known by its window's pid."""

    def __init__(self, pid):
        self.pid = pid

    def running(self):
        return os.path.exists(f"/proc/{self.pid}") and "zombie" not in self._state()

    def _state(self):
        try:
            with open(f"/proc/{self.pid}/status") as f:
                return f.read()
        except OSError:
            return "zombie"

    def end(self):
        if self.running():
            os.kill(self.pid, 15)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app-dir", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--decoder", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for old in os.listdir(args.out):  # the screens of an earlier run would mix with this one's
        if old.startswith("first-day-"):
            os.remove(os.path.join(args.out, old))

    cups = PrivateCups(QUEUE)
    restarted = None
    try:
        cups.start()
        with desktop_session(args.app_dir, "vorla-first-day-", whole_folder=True) as (folder, env, processes):
            env["CUPS_SERVER"] = cups.socket_path
            walk = Walk(env, args.out)
            work = os.path.dirname(folder)
            check_manual(folder)
            program = start_program(folder, env, processes)
            try:
                first_start(env, walk, folder)
                walk.passed("logged in with the empty password and filled the company prompt")
                set_password(env, walk, folder)
                walk.passed("a login password is set")
                add_category(env, walk, folder)
                add_products(env, walk, folder)
                walk.passed("a category and three products are added")
                preview_before_printing(env, walk, folder)
                make_print_style(env, walk, folder)
                walk.passed("a print style made from the sample")

                pdf = os.path.join(work, "labels.pdf")
                job = print_labels(env, walk, cups, pdf)
                printed = os.path.join(work, "printed.pdf")
                with open(printed, "wb") as f:
                    f.write(job)
                products = [{"code": code, "barcode": barcode or "", "name": name, "price": f"{price:.2f}"}
                            for code, barcode, name, price
                            in query(folder, "select tablecode, barcode, name, outprice from aa_goods")]
                check_labels(label_pages(pdf, "pdf", args.out, args.decoder), products, "the PDF export")
                check_labels(label_pages(printed, "printer", args.out, args.decoder), products, "the printer")
                check_paper(pdf, "the PDF export")
                check_paper(printed, "the printer")
                walk.passed("every label of the PDF export and of the print job decodes to its product")
                # Two outputs of the same preview: each writes its counts and its log rows.
                counts = query(folder, "select tablecode, printqty from aa_goods order by goodsid")
                assert all(qty == 2 for _, qty in counts), f"print counts after two outputs: {counts}"
                logged = query(folder, "select billcode, count(*) from xt_log where logflag=0 "
                                       "group by billcode order by billcode")
                assert logged == [(p["code"], 2) for p in sorted(products, key=lambda p: p["code"])], logged
                walk.passed("the print counts and the print log rows equal the two outputs")
                refused_print(env, walk, cups, folder)
                walk.passed("a print the queue refuses says so and counts nothing")

                archive = os.path.join(work, "backups", "first-day.zip")
                os.makedirs(os.path.dirname(archive))
                manual_backups(env, walk, folder, archive)
                walk.passed("a good manual backup")
                change_and_restore(env, walk, folder, archive)
                program.wait(timeout=120)

                # The restored program starts again by itself; the password set before the backup holds.
                login = wait_for_window("系统登录", env)
                pid = run(["xdotool", "getwindowpid", login], env).stdout.strip()
                restarted = RestartedProgram(int(pid))
                log_in(env, PASSWORD)
                wait_for_window(MAIN_WINDOW, env)
                time.sleep(1.5)
                walk.screen("restarted")
                names = [name for (name,) in query(folder, "select name from aa_goods order by goodsid")]
                assert names == [p[0] for p in PRODUCTS], f"after the restore the products are {names}"
                walk.passed("the restore brought the backup back and the change is gone")

                main_window = wait_for_window(MAIN_WINDOW, env)
                key(env, main_window, "alt+F4")
                question = wait_for_window("询问", env)
                key(env, question, "alt+y")
                wait_until("the restarted program ends through its exit question", lambda: not restarted.running())
            except BaseException:
                screenshot(env, args.out, "first-day-failed.png")
                raise
    finally:
        if restarted is not None:
            restarted.end()
        cups.stop()
    print("the first day went through: start, password, catalogue, print style, printing and export, "
          "backup and restore")
    return 0


if __name__ == "__main__":
    sys.exit(main())
