"""Serves the files of one folder on 127.0.0.1 with sendfile, so the server is not what is measured.

Usage: loopback_server.py FOLDER PORT_FILE  (writes the port it listens on to PORT_FILE)
"""
import http.server
import os
import socketserver
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def copyfile(self, source, outputfile):
        outputfile.flush()
        size = os.fstat(source.fileno()).st_size
        offset = 0
        while offset < size:
            sent = os.sendfile(self.connection.fileno(), source.fileno(), offset, size - offset)
            if sent == 0:
                break
            offset += sent

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    # Parallel clients connect at once: the default backlog of 5 drops the rest, which then
    # retry a second later.
    request_queue_size = 64


folder, port_file = sys.argv[1], sys.argv[2]
os.chdir(folder)
server = Server(("127.0.0.1", 0), Handler)
with open(port_file, "w") as out:
    out.write(str(server.server_address[1]))
server.serve_forever()
