#!/usr/bin/env python3
"""An RFC 3161 time-stamp server for the signing test: answers each HTTP POST of a time-stamp
query with `openssl ts -reply`, signed by the certificate and key of FOLDER. Listens on a port
of the loopback interface that the system picks, and writes the port's number to PORT-FILE once
it listens.

Usage: time_stamp_server.py FOLDER PORT-FILE   (FOLDER holds openssl-ts.cnf)
"""

import http.server
import os
import subprocess
import sys
import tempfile


def main():
    folder, port_file = sys.argv[1], sys.argv[2]

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            with tempfile.TemporaryDirectory(dir=folder) as work:
                with open(os.path.join(work, "query"), "wb") as file:
                    file.write(query)
                answer = subprocess.run(
                    ["openssl", "ts", "-reply", "-config", os.path.join(folder, "openssl-ts.cnf"),
                     "-queryfile", os.path.join(work, "query"), "-out", os.path.join(work, "reply")],
                    capture_output=True, check=False)
                if answer.returncode != 0:
                    sys.stderr.write(answer.stderr.decode(errors="replace"))
                    self.send_error(500)
                    return
                with open(os.path.join(work, "reply"), "rb") as file:
                    reply = file.read()
            with open(os.path.join(folder, "queries"), "a", encoding="ascii") as log:
                log.write("query\n")
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, format, *args):  # pylint: disable=redefined-builtin
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    with open(port_file + ".new", "w", encoding="ascii") as file:
        file.write(f"{server.server_address[1]}\n")
    os.rename(port_file + ".new", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
