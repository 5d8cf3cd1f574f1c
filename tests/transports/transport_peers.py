#!/usr/bin/python3
"""Loopback peers for the transport tests: an SMTP server (aiosmtpd), an FTP server (pyftpdlib), a
server that accepts connections and never answers, and an HTTPS netdisk service. Each prints
"PORT <n>" on its first line once it listens, and runs until it is killed."""
import argparse
import warnings
import hashlib
import json
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


# What the netdisk client takes of a reply (NetdiskService.h: NetdiskReplyLimit).
NETDISK_REPLY_LIMIT = 262144
MISBEHAVIOURS = ("flood", "announced", "longhtml", "trickle")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def announce(port):
    print("PORT %d" % port, flush=True)


def run_smtp(args):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult
    from email import policy
    from email.parser import BytesParser

    counter = [0]

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            counter[0] += 1
            n = counter[0]
            raw = envelope.original_content or envelope.content
            msg = BytesParser(policy=policy.default).parsebytes(raw)
            summary = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "tls": session.ssl is not None,
                "auth": session.authenticated,
                "subject": str(msg["subject"]),
                "from_name": msg["from"].addresses[0].display_name,
                "from_addr": msg["from"].addresses[0].addr_spec,
                "attachments": [],
                "raw_subject": [l for l in raw.split(b"\r\n") if l.startswith(b"Subject: ")][0][9:].decode(),
            }
            body = msg.get_body(preferencelist=("plain",))
            summary["body"] = body.get_content()
            summary["body_transfer"] = body["content-transfer-encoding"]
            for k, part in enumerate(msg.iter_attachments()):
                data = part.get_payload(decode=True)
                path = os.path.join(args.out, "mail%d-att%d.bin" % (n, k))
                with open(path, "wb") as f:
                    f.write(data)
                summary["attachments"].append({"filename": part.get_filename(), "path": path,
                                               "type": part.get_content_type()})
            with open(os.path.join(args.out, "mail%d.json" % n), "w", encoding="utf-8") as f:
                json.dump(summary, f, ensure_ascii=False)
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == args.user.encode() and auth_data.password == args.password.encode()
        return AuthResult(success=ok)

    kwargs = {}
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        kwargs["tls_context"] = context
        kwargs["require_starttls"] = True
    if args.user:
        kwargs["authenticator"] = authenticator
        kwargs["auth_required"] = True
        kwargs["auth_require_tls"] = bool(args.cert)
    port = free_port()
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    announce(port)
    while True:
        time.sleep(3600)


def run_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer, ThreadedFTPServer
    from pyftpdlib.log import config_logging
    import logging
    config_logging(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    base = FTPHandler
    if args.cert:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler
        base.certfile = args.cert
        base.keyfile = args.key

    class Listing:
        """The names of a listing as a producer: "flood-listing" sends 2 MB of names at once,
        "trickle-listing" two bytes a second for up to 6 s."""

        def __init__(self, how):
            self.how = how
            self.sent = 0

        def more(self):
            if self.how == "flood-listing" and self.sent < 2 * 1048576:
                self.sent += 65536
                return b"backup.zip\r\n" * (65536 // 12) + b"x" * (65536 % 12)
            if self.how == "trickle-listing" and self.sent < 12:
                time.sleep(0.5)
                self.sent += 1
                return b"a"
            return b""

    class Handler(base):
        def ftp_NLST(self, path):
            if args.misbehave not in ("flood-listing", "trickle-listing"):
                return super().ftp_NLST(path)
            return self.push_dtp_data(Listing(args.misbehave), isproducer=True, cmd="NLST")

        def ftp_FEAT(self, line):
            if args.misbehave != "flood-feat":
                return super().ftp_FEAT(line)
            self.push("211-Features supported:\r\n" + " UTF8\r\n" * 50000 + "211 End FEAT.\r\n")

        def on_file_received(self, file):
            with open(os.path.join(args.out, "commands.log"), "a", encoding="utf-8") as f:
                f.write("RECEIVED %s\n" % os.path.relpath(file, args.root))

        def pre_process_command(self, line, cmd, arg):
            with open(os.path.join(args.out, "commands.log"), "a", encoding="utf-8") as f:
                f.write(line + "\n")
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0.1
    Handler.passive_ports = None
    # A trickling listing blocks its session's thread only: a new control connection is served at once.
    server = (ThreadedFTPServer if args.misbehave else FTPServer)(("127.0.0.1", 0), Handler)
    announce(server.socket.getsockname()[1])
    server.serve_forever()


def run_silent(args):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    announce(listener.getsockname()[1])
    held = []
    while True:
        conn, _ = listener.accept()
        held.append(conn)  # never answered


class Netdisk:
    def __init__(self, out, app_key, secret):
        self.out = out
        self.app_key = app_key
        self.secret = secret
        self.lock = threading.Lock()
        self.uploads = {}
        self.next_id = 1
        self.tokens = {"AT-code": "RT-code"}

    def log(self, entry):
        with self.lock, open(os.path.join(self.out, "requests.log"), "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def parse_multipart(content_type, body):
    boundary = content_type.split("boundary=", 1)[1].strip().strip('"').encode()
    fields = []
    for chunk in body.split(b"--" + boundary)[1:]:
        if chunk.startswith(b"--"):
            break
        head, _, data = chunk[2:].partition(b"\r\n\r\n")
        data = data[:-2]  # the CR LF before the next boundary
        headers = head.decode("utf-8", "replace")
        name = headers.split('name="', 1)[1].split('"', 1)[0]
        filename = headers.split('filename="', 1)[1].split('"', 1)[0] if 'filename="' in headers else None
        fields.append((name, filename, data, headers))
    return fields


def make_handler(disk):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def reply(self, status, body):
            data = body if isinstance(body, bytes) else json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def misbehave(self, how):
            """Replies as a hostile service would: "flood" sends a body just past the client's limit
            without announcing its length, "announced" announces 1 GB and sends a little, "longhtml" an
            error page of 100 KB, "trickle" two bytes a second for up to 6 s."""
            self.close_connection = True
            if how == "longhtml":
                return self.reply(500, b"<html>" + b"e" * 100000 + b"</html>")
            self.send_response(200)
            if how == "announced":
                self.send_header("Content-Length", "1073741824")
            elif how == "trickle":
                self.send_header("Content-Length", "1000")
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                if how == "flood":
                    self.wfile.write(b"x" * (NETDISK_REPLY_LIMIT + 1000))
                elif how == "announced":
                    self.wfile.write(b'{"errno":0}')
                elif how == "trickle":
                    self.wfile.write(b'{"md5":"')
                    for _ in range(12):
                        time.sleep(0.5)
                        self.wfile.write(b"a")
                        self.wfile.flush()
            except OSError:
                pass  # the client left

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
            q = {k: v[0] for k, v in query.items()}
            if url.path.startswith("/text/"):
                status = int(url.path.split("/")[2])
                return self.reply(status, ("body of %d 中文" % status).encode())
            if url.path != "/oauth/2.0/token":
                return self.reply(404, b"not found")
            disk.log({"kind": "token", "raw_query": url.query, "query": q})
            if q.get("code") in MISBEHAVIOURS:
                return self.misbehave(q["code"])
            if q.get("client_id") != disk.app_key or q.get("client_secret") != disk.secret:
                return self.reply(401, {"error": "invalid_client", "error_description": "unknown client"})
            if q.get("grant_type") == "authorization_code":
                code = q.get("code", "")
                if code == "html":
                    return self.reply(500, b"<html>oops</html>")
                if code == "badexpiry":
                    return self.reply(200, {"access_token": "A", "refresh_token": "R", "expires_in": "soon"})
                if code == "emptytoken":
                    return self.reply(200, {"access_token": "", "refresh_token": "R", "expires_in": 1})
                if q.get("redirect_uri") != "oob" or not code.startswith("good"):
                    return self.reply(400, {"error": "invalid_grant", "error_description": "bad code"})
                return self.reply(200, {"access_token": "AT-code", "refresh_token": "RT-code",
                                        "expires_in": 2592000, "scope": "basic netdisk"})
            if q.get("grant_type") == "refresh_token":
                if q.get("refresh_token") not in disk.tokens.values() or "redirect_uri" in q:
                    return self.reply(400, {"error": "expired_token", "error_description": "refresh token invalid"})
                return self.reply(200, {"access_token": "AT-refresh", "refresh_token": "RT-refresh",
                                        "expires_in": 2592000})
            return self.reply(400, {"error": "unsupported_grant_type", "error_description": ""})

        def do_POST(self):
            url = urllib.parse.urlsplit(self.path)
            q = {k: v[0] for k, v in urllib.parse.parse_qs(url.query, keep_blank_values=True).items()}
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            fields = parse_multipart(self.headers["Content-Type"], body)
            form = {name: data for name, _, data, _ in fields}
            if q.get("access_token") not in ("AT-code", "AT-refresh", "AT-stored"):
                return self.reply(200, {"errno": -6, "error_code": 111})
            method = q.get("method")
            if url.path == "/rest/2.0/xpan/file" and method == "precreate":
                path = form["path"].decode()
                disk.log({"kind": "precreate", "path": path, "size": form["size"].decode(),
                          "fields": [name for name, _, _, _ in fields]})
                if "precreate-html" in path:
                    return self.reply(502, b"<html>bad gateway</html>")
                for how in MISBEHAVIOURS:
                    if "precreate-" + how in path:
                        return self.misbehave(how)
                with disk.lock:
                    upload_id = "U%d" % disk.next_id
                    disk.next_id += 1
                    disk.uploads[upload_id] = {"path": path, "size": int(form["size"]),
                                               "block_list": json.loads(form["block_list"]),
                                               "content_md5": form["content-md5"].decode(), "parts": {}}
                return self.reply(200, {"errno": 0, "uploadid": upload_id, "return_type": 1, "block_list": []})
            if url.path == "/rest/2.0/pcs/superfile2" and method == "upload":
                upload = disk.uploads.get(q.get("uploadid"))
                seq = int(q.get("partseq", "-1"))
                name, filename, data, headers = fields[0]
                disk.log({"kind": "block", "path": q.get("path"), "partseq": seq, "filename": filename,
                          "size": len(data)})
                if upload is None or q.get("path") != upload["path"] or q.get("type") != "tmpfile" or name != "file":
                    return self.reply(400, {"error_code": 31299, "error_msg": "bad block request"})
                if "trickle-block" in upload["path"]:
                    return self.misbehave("trickle")
                if "nomd5-block-%d" % seq in upload["path"]:
                    return self.reply(200, {"error_code": 31363, "request_id": 1})
                part_path = os.path.join(disk.out, "%s-%d.part" % (q["uploadid"], seq))
                with open(part_path, "wb") as f:
                    f.write(data)
                digest = hashlib.md5(data).hexdigest()
                upload["parts"][seq] = (part_path, digest)
                return self.reply(200, {"md5": digest, "partseq": str(seq), "request_id": 2})
            if url.path == "/rest/2.0/xpan/file" and method == "create":
                upload = disk.uploads.get(form["uploadid"].decode())
                server_list = json.loads(form["block_list"])
                disk.log({"kind": "create", "path": form["path"].decode(), "block_list": server_list,
                          "mode": form["mode"].decode()})
                if upload is None:
                    return self.reply(200, {"errno": 10})
                if "create-errno" in upload["path"]:
                    return self.reply(200, {"errno": -8})
                parts = [upload["parts"].get(i) for i in range(len(upload["parts"]))]
                if (server_list != [p[1] for p in parts] or server_list != upload["block_list"]
                        or any(p is None for p in parts)):
                    return self.reply(200, {"errno": 31352, "why": "block lists differ"})
                whole = hashlib.md5()
                size = 0
                target = os.path.join(disk.out, "files", upload["path"].lstrip("/"))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as out:
                    for part_path, _ in parts:
                        with open(part_path, "rb") as f:
                            data = f.read()
                        os.remove(part_path)
                        whole.update(data)
                        size += len(data)
                        if upload["size"] <= 16 * 1048576:
                            out.write(data)
                if whole.hexdigest() != upload["content_md5"] or size != upload["size"]:
                    return self.reply(200, {"errno": 31190, "why": "content differs"})
                with open(target + ".md5", "w") as f:
                    f.write(whole.hexdigest())
                return self.reply(200, {"errno": "0" if "string-errno" in upload["path"] else 0,
                                        "path": upload["path"], "size": size})
            return self.reply(404, b"not found")

    return Handler


def run_netdisk(args):
    disk = Netdisk(args.out, args.app_key, args.secret)
    server = ThreadingHTTPServer(("127.0.0.1", 0), make_handler(disk))
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    announce(server.server_address[1])
    server.serve_forever()


def main():
    warnings.simplefilter("ignore")
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["smtp", "ftp", "silent", "netdisk"])
    parser.add_argument("--out", default=".")
    parser.add_argument("--root", default=".")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--app-key", default="")
    parser.add_argument("--secret", default="")
    parser.add_argument("--misbehave", default="")
    args = parser.parse_args()
    {"smtp": run_smtp, "ftp": run_ftp, "silent": run_silent, "netdisk": run_netdisk}[args.kind](args)


if __name__ == "__main__":
    sys.exit(main())
