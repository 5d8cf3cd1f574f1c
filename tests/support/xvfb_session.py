"""What the Xvfb tests of the real program share: a desktop of its own (Xvfb with openbox and a user of
its own), a program folder made from the build, xdotool steps, screenshots, and the login of the first
administrator up to the main window."""

import argparse
import contextlib
import os
import shutil
import subprocess
import sqlite3
import tempfile
import time

MAIN_WINDOW = "Vorla条码标签打印软件10.1"


def run(cmd, env, check=True):
    return subprocess.run(cmd, env=env, check=check, capture_output=True, text=True)


def wait_until(step, probe, timeout=60, interval=0.2):
    """Polls probe() until it returns a true value and returns that value; on a busy machine the program
    gets there late, so the timeout is far beyond the usual wait and the error names the step."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"{step}: not done within {timeout} s")
        time.sleep(interval)


def wait_for_window(title, env, timeout=60, size=None):
    """The window once it shows and the window manager has placed it: tests click at screen points in it.
    With size (width, height), also once it has that size: a dialog that sizes itself to the screen as it
    shows is drawn first at its own size."""
    def shown():
        found = run(["xdotool", "search", "--onlyvisible", "--name", title], env, check=False)
        ids = found.stdout.split()
        return ids[-1] if ids else None
    window = wait_until(f"the window '{title}' shows", shown, timeout)
    wait_until_placed(window, env, title, timeout, size)
    return window


def window_geometry(window, env):
    """The window's (x, y, width, height) on the screen, its frame left out; None when it is gone.
    (xwininfo, not xdotool: under a window manager's frame, xdotool reports a point off by the frame.)"""
    text = run(["xwininfo", "-id", window], env, check=False).stdout
    values = dict(line.strip().split(":", 1) for line in text.splitlines() if ":" in line)
    try:
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    except (KeyError, ValueError):
        return None


def click_in(env, window, x, y):
    """Clicks at the point (x, y) of the window's inside: a dialog's place depends on its owner's."""
    geometry = window_geometry(window, env)
    if geometry is None:
        raise AssertionError(f"the window {window} to click in is gone")
    click(env, geometry[0] + x, geometry[1] + y)


def wait_until_placed(window, env, title, timeout=60, size=None):
    """Waits until the window's position and size have read the same for a second (and its size is size,
    when given): on a busy machine a dialog shows before the window manager has centred it, or before it
    has resized itself."""
    readings = []

    def settled():
        readings.append(window_geometry(window, env))
        recent = readings[-5:]
        return (len(recent) == 5 and recent[0] is not None and recent.count(recent[0]) == 5
                and (size is None or recent[0][2:] == tuple(size)))
    wait_until(f"the window '{title}' takes its place{f' and its size {size}' if size else ''} "
               f"(last read {readings[-1:] or None})", settled, timeout, interval=0.25)


def set_clipboard(env, text, timeout=30):
    """Puts the text on the clipboard and waits until the clipboard gives it back: the owner xclip leaves
    runs on its own, and a paste before it has taken the clipboard would paste the text before."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def holds_text():
        read = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env, capture_output=True)
        return read.returncode == 0 and read.stdout.decode(errors="replace") == text
    wait_until(f"the clipboard holds {text!r}", holds_text, timeout)


def wait_for_rows(step, database, sql, args=(), expected=None, timeout=60):
    """The rows of the query once they equal expected (any rows, when expected is None): a save the
    program does on a worker thread lands after the window closes. The error shows the rows read last."""
    last = []

    def rows():
        try:
            with sqlite3.connect(database, timeout=5) as db:
                last[:] = [db.execute(sql, args).fetchall()]
        except sqlite3.OperationalError as error:  # the program holds the file for its write
            last[:] = [error]
            return None
        found = last[0]
        return (found or True) if (found == expected if expected is not None else found) else None
    try:
        wait_until(step, rows, timeout)
    except AssertionError as error:
        raise AssertionError(f"{error}; the query gives {last[0] if last else None!r}") from None
    return last[0]


def screenshot(env, out, name):
    time.sleep(0.6)  # let the window paint
    run(["import", "-window", "root", os.path.join(out, name)], env)


def key(env, window, *keys):
    run(["xdotool", "windowactivate", "--sync", window], env, check=False)
    for k in keys:
        run(["xdotool", "key", "--clearmodifiers", k], env)
        time.sleep(0.25)


def click(env, x, y, repeat=1):
    """Clicks at a point of the screen (the main window fills it)."""
    run(["xdotool", "mousemove", "--sync", str(x), str(y)], env)
    run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", "1"], env)
    time.sleep(0.5)


def make_program_folder(app_dir, work):
    """A program folder of its own in `work`, with the program and fresh database files from the build."""
    folder = os.path.join(work, "program")
    os.makedirs(folder)
    for name in ["vorla-label", "TP_datacfg10.1.mdb", "TP_gridcfg10.1.mdb", "TP_updatecfg10.1.mdb",
                 "config.ini", "clt_logo.ico"]:
        shutil.copy2(os.path.join(app_dir, name), folder)
    shutil.copytree(os.path.join(app_dir, "Navigator"), os.path.join(folder, "Navigator"))
    return folder


def start_xvfb(env, processes):
    """An Xvfb on a free display (it writes the number it took to a pipe); the environment's DISPLAY is
    set to it and the server added to `processes`."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    processes.append(xvfb)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        env["DISPLAY"] = ":" + pipe.readline().strip()


def start_desktop(work, processes):
    """Xvfb on a free display with openbox, and the environment of a user of its own in `work`; the
    processes are added to `processes` for the caller to end."""
    env = dict(os.environ)
    for var in ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "HOME"]:
        path = os.path.join(work, var.lower())
        os.makedirs(path, mode=0o700)
        env[var] = path
    env.pop("QT_QPA_PLATFORM", None)
    start_xvfb(env, processes)
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(wm)
    time.sleep(0.5)
    return env


def start_program(folder, env, processes):
    """Starts the program as a desktop launcher does, in the user's home folder."""
    program = subprocess.Popen([os.path.join(folder, "vorla-label")], env=env, cwd=env["HOME"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    processes.append(program)
    return program


def log_in(env, password=""):
    """At the login dialog: Down opens the operator list, Enter picks its first row (the first
    administrator) and moves to the password, Enter there logs in with the password typed."""
    login = wait_for_window("系统登录", env)
    key(env, login, "Down")
    time.sleep(1.0)
    key(env, login, "Return")
    if password:
        run(["xdotool", "type", "--delay", "40", password], env)
    key(env, login, "Return")


def log_in_as_first_administrator(env):
    """Logs in as the first administrator with the empty password; returns the main window once it
    shows."""
    log_in(env)
    main_window = wait_for_window(MAIN_WINDOW, env)
    time.sleep(1.5)  # the navigator page and the status bar fill in
    return main_window


def close_main_window(env, program, out, name):
    """Closes the main window through its exit question and waits for the program to end with 0."""
    main_window = wait_for_window(MAIN_WINDOW, env)
    key(env, main_window, "alt+F4")
    question = wait_for_window("询问", env)
    screenshot(env, out, name)
    key(env, question, "alt+y")
    program.wait(timeout=120)
    output = program.stdout.read()
    if program.returncode != 0:
        raise AssertionError(f"the program ended with {program.returncode}: {output}")


def end_processes(processes):
    """Ends the processes that are still running, the last started first."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()


def script_arguments():
    """The arguments of every Xvfb script: --app-dir, the folder of the built program, and --out, where the
    screenshots go (made when missing)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--app-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    return args


def copy_program_folder(app_dir, work):
    """A copy in `work` of the whole program folder of the build, as a shop copies it onto its computer."""
    folder = os.path.join(work, "program")
    shutil.copytree(app_dir, folder, symlinks=True)
    return folder


@contextlib.contextmanager
def desktop_session(app_dir, prefix, whole_folder=False):
    """A work folder of its own with a program folder made from the build (the whole of it with
    whole_folder) and a desktop: yields (program folder, environment, processes). Afterwards the processes
    still running are ended and the work folder is removed."""
    work = tempfile.mkdtemp(prefix=prefix)
    processes = []
    try:
        folder = (copy_program_folder if whole_folder else make_program_folder)(app_dir, work)
        env = start_desktop(work, processes)
        yield folder, env, processes
    finally:
        end_processes(processes)
        shutil.rmtree(work, ignore_errors=True)
