#!/usr/bin/env python3
"""Serves the files of a folder on 127.0.0.1 as fast as the loopback allows (sendfile), for bench/click_to_paint.sh.

   click_to_paint_server.py FOLDER PORT

GET /NAME answers with the file NAME, Content-Type text/html and its Content-Length; anything else is 404."""

import os
import socket
import sys
import threading


def serve(connection, folder):
    with connection:
        request = b""
        while b"\r\n\r\n" not in request:
            chunk = connection.recv(65536)
            if not chunk:
                return
            request += chunk
        name = request.split(b" ", 2)[1].decode("ascii", "replace").lstrip("/")
        path = os.path.join(folder, os.path.basename(name))
        if not name or not os.path.isfile(path):
            connection.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        size = os.path.getsize(path)
        head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % size
        connection.sendall(head.encode("ascii"))
        with open(path, "rb") as body:
            connection.sendfile(body)


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, folder), daemon=True).start()


if __name__ == "__main__":
    main()
