#!/usr/bin/env python3
"""Serves the browser build's site (build-web/site: the page, the program
and the day archives under zipgames/) on 127.0.0.1 and prints its address.

Usage: serve-web.py [--port N] [--isolation] [--no-cache] [SITE_DIR]

--port N      the port (default 8080; 0 for a free one, printed)
--isolation   adds Cross-Origin-Opener-Policy / Cross-Origin-Embedder-Policy,
              which a build with threads needs (SharedArrayBuffer)
--no-cache    tells the browser to keep nothing (Cache-Control: no-store)
"""

import argparse
import functools
import http.server
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".data": "application/octet-stream",
    ".zip": "application/zip",
    ".script": "text/plain; charset=utf-8",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    isolation = False
    no_cache = False

    def end_headers(self):
        if self.isolation:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        if self.no_cache:
            self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("serve-web: %s %s\n" % (self.address_string(), format % args))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", nargs="?", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--isolation", action="store_true")
    parser.add_argument("--no-cache", action="store_true")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args(argv)
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.stderr.write("serve-web: %s holds no page: build it with scripts/web-build.sh\n" % args.site)
        return 2

    handler = type("Handler", (SiteHandler,), {"isolation": args.isolation, "no_cache": args.no_cache})
    if args.quiet:
        handler.log_message = lambda self, format, *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port),
                                             functools.partial(handler, directory=args.site))
    print("serving %s at http://127.0.0.1:%d/" % (args.site, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
