"""What the Xvfb tests of the real program share: a desktop of its own (Xvfb with openbox and a user of
its own), a program folder made from the build, xdotool steps, screenshots, and the login of the first
administrator up to the main window."""

import argparse
import contextlib
import os
import shutil
import subprocess
import tempfile
import time

MAIN_WINDOW = "Vorla条码标签打印软件10.1"


def run(cmd, env, check=True):
    return subprocess.run(cmd, env=env, check=check, capture_output=True, text=True)


def wait_for_window(title, env, timeout=30):
    """The window once it shows and the window manager has placed it: tests click at screen points in it."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = run(["xdotool", "search", "--onlyvisible", "--name", title], env, check=False)
        ids = found.stdout.split()
        if ids:
            wait_until_placed(ids[-1], env, deadline)
            return ids[-1]
        time.sleep(0.2)
    raise AssertionError(f"no window '{title}' within {timeout} s")


def wait_until_placed(window, env, deadline):
    """Waits until the window's position and size read the same twice: on a busy machine a dialog shows
    before the window manager has centred it."""
    last = None
    while time.time() < deadline:
        geometry = run(["xdotool", "getwindowgeometry", window], env, check=False).stdout
        if geometry and geometry == last:
            return
        last = geometry
        time.sleep(0.25)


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
    program.wait(timeout=30)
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
