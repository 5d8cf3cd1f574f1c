#!/usr/bin/env python3
"""A local HTTPS update site for the update tests: serves the files of a folder over TLS with the given
certificate. Some paths misbehave on purpose:
  /slow/...    answered only after a pause of 5 s;
  /silent/...  not answered for 8 s; if the client leaves first, "left" is written to silent.log in the
               folder, otherwise "answered" and the file follows;
  /stream/...  the file without a length, the connection closed at its end;
  /huge/...    a length of 3 GB announced, a few bytes sent.
Prints its port, then serves until it is killed.
  update_site.py <folder> <certificate.pem> <key.pem>
"""
import http.server
import os
import select
import ssl
import sys
import time
from functools import partial


def client_left(connection, seconds):
    """Whether the client closes the connection within the time (it sends nothing more after its request)."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        readable, _, _ = select.select([connection], [], [], max(0, deadline - time.time()))
        if not readable:
            return False
        try:
            if not connection.recv(1):
                return True
        except (ssl.SSLError, OSError):
            return True
    return False


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if "/slow/" in self.path:
            time.sleep(5)
        if "/silent/" in self.path:
            left = client_left(self.connection, 8)
            with open(os.path.join(self.directory, "silent.log"), "w") as log:
                log.write("left" if left else "answered")
            if left:
                return
        if "/stream/" in self.path:
            with open(self.translate_path(self.path), "rb") as f:
                data = f.read()
            self.close_connection = True
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            return
        if "/huge/" in self.path:
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Length", "3000000000")
            self.end_headers()
            self.wfile.write(b"MZ")
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def main():
    folder, certificate, key = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), partial(Handler, directory=folder))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
