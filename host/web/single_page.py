#!/usr/bin/env python3
"""Makes the one-file page: single_page.py INDEX_HTML GAME_JS MODULE_JS OUT_HTML.

The module (built with the wasm and the assets inside) and the page's script go inline into
the page, so the file opens from file:// where a browser fetches nothing beside it.
"""
import sys


def inline(script):
    # A script's text may not hold "</script"; split it where it appears.
    return "<script>\n" + script.replace("</script", "<\\/script") + "\n</script>"


def main():
    index, game, module, out = sys.argv[1:5]
    page = open(index, encoding="utf-8").read()
    tag = '<script src="game.js"></script>'
    if tag not in page:
        sys.exit("single_page: the page has no game.js tag")
    body = ("<script>window.VM_SINGLE_FILE = true;</script>\n" + inline(open(module, encoding="utf-8").read())
            + "\n" + inline(open(game, encoding="utf-8").read()))
    with open(out, "w", encoding="utf-8") as f:
        f.write(page.replace(tag, body))
    return 0


if __name__ == "__main__":
    sys.exit(main())
