"""A CUPS scheduler of a test's own for scripts: every folder in a temporary folder, listening on a socket
there only, with a raw queue whose device is a socket listener of the test (the way network label printers
take jobs). Programs reach it through CUPS_SERVER=<socket>."""

import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time


class JobListener:
    """The printer at the other end of the queue: each connection's bytes are one job."""

    def __init__(self):
        self._server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._server.bind(("127.0.0.1", 0))
        self._server.listen(4)
        self.port = self._server.getsockname()[1]
        self.jobs = []
        self._lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self._server.accept()
            except OSError:
                return
            with connection:
                data = bytearray()
                while chunk := connection.recv(65536):
                    data += chunk
            with self._lock:
                self.jobs.append(bytes(data))

    def wait_for_jobs(self, count, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            with self._lock:
                if len(self.jobs) >= count:
                    return list(self.jobs)
            time.sleep(0.2)
        raise AssertionError(f"the printer received {len(self.jobs)} job(s), not {count}, within {timeout} s")

    def close(self):
        self._server.close()


class PrivateCups:
    """cupsd in the foreground with its own configuration; `queue` is made the default printer."""

    def __init__(self, queue):
        # Short: a socket path has at most 107 characters.
        self.root = tempfile.mkdtemp(prefix="/tmp/vorla-cups-")
        os.chmod(self.root, 0o755)  # the backends run as an unprivileged user and must reach the spool
        self.socket_path = os.path.join(self.root, "cups.sock")
        self.queue = queue
        self.printer = JobListener()
        self._cupsd = None

    def start(self):
        for sub in ["spool", "cache", "state", "log"]:
            os.makedirs(os.path.join(self.root, sub))
        with open(os.path.join(self.root, "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.socket_path}\nLogLevel warn\nWebInterface no\nBrowsing no\n"
                    "DefaultAuthType None\n<Location />\n Order allow,deny\n Allow all\n</Location>\n"
                    "<Policy default>\n <Limit All>\n  Order allow,deny\n  Allow all\n </Limit>\n</Policy>\n")
        with open(os.path.join(self.root, "cups-files.conf"), "w") as f:
            r = self.root
            f.write(f"ServerRoot {r}\nRequestRoot {r}/spool\nCacheDir {r}/cache\nStateDir {r}/state\n"
                    f"TempDir {r}/spool\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                    f"ErrorLog {r}/log/error_log\nAccessLog {r}/log/access_log\nPageLog {r}/log/page_log\n")
        self._cupsd = subprocess.Popen(["/usr/sbin/cupsd", "-f", "-c", os.path.join(self.root, "cupsd.conf"),
                                        "-s", os.path.join(self.root, "cups-files.conf")],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        deadline = time.time() + 15
        while time.time() < deadline:
            if self._cupsd.poll() is not None:
                break
            if os.path.exists(self.socket_path) and self.tool("lpstat", "-r").returncode == 0:
                self._check(self.tool("lpadmin", "-p", self.queue, "-E", "-v",
                                      f"socket://127.0.0.1:{self.printer.port}", "-m", "raw"))
                self._check(self.tool("lpadmin", "-d", self.queue))
                return
            time.sleep(0.2)
        raise AssertionError(f"the test's cupsd did not come up: {self.error_log()}")

    def tool(self, name, *arguments):
        env = dict(os.environ, CUPS_SERVER=self.socket_path)
        return subprocess.run([shutil.which(name, path="/usr/sbin:/usr/bin:/sbin:/bin"), *arguments], env=env,
                              capture_output=True, text=True, timeout=15)

    def _check(self, result):
        if result.returncode != 0:
            raise AssertionError(f"{result.args}: {result.stdout}{result.stderr}")

    def error_log(self):
        try:
            with open(os.path.join(self.root, "log", "error_log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def stop(self):
        if self._cupsd is not None and self._cupsd.poll() is None:
            self._cupsd.terminate()
            try:
                self._cupsd.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._cupsd.kill()
        self.printer.close()
        shutil.rmtree(self.root, ignore_errors=True)
