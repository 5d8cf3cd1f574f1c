#!/usr/bin/env python3
"""A local HTTPS update site for the update tests: serves the files of a folder over TLS with the given
certificate; a request whose path holds "/slow/" is answered only after a pause. Prints its port, then
serves until it is killed.
  update_site.py <folder> <certificate.pem> <key.pem>
"""
import http.server
import ssl
import sys
import time
from functools import partial


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if "/slow/" in self.path:
            time.sleep(5)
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
