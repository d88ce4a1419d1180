#!/usr/bin/python3
"""Turns the user's guide (Markdown, docs/guia.md) into HTML with Debian's python3-markdown.

hacer_guia.py GUIA.md CARPETA writes CARPETA/index.html, copies the pictures the guide shows
(relative to the guide's folder) beside it, and writes for every section with an id a small page
seccion-<id>.html that leads to it: the desktop's openers drop the "#section" of a local file's
address, so the help buttons open these pages instead.
"""
import html
import os
import re
import shutil
import sys

import markdown

PLANTILLA = """<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{titulo}</title>
<style>
body {{ font-family: "Liberation Sans", Arial, sans-serif; max-width: 60em; margin: 0 auto;
       padding: 1em 2em; line-height: 1.45; color: #222; }}
h1, h2, h3 {{ color: #804040; }}
img {{ max-width: 100%; border: 1px solid #ccc; }}
table {{ border-collapse: collapse; margin: 1em 0; }}
th, td {{ border: 1px solid #bbb; padding: 0.3em 0.6em; vertical-align: top; text-align: left; }}
th {{ background: #f0e8e8; }}
code {{ background: #f4f4f4; padding: 0 0.2em; }}
nav.toc {{ background: #faf6f6; border: 1px solid #e0d0d0; padding: 0.5em 1.5em; }}
</style>
</head>
<body>
{cuerpo}
</body>
</html>
"""

REDIRECCION = """<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta http-equiv="refresh" content="0; url=index.html#{id}">
<title>{titulo}</title>
</head>
<body>
<p><a href="index.html#{id}">{titulo}</a></p>
</body>
</html>
"""


def main():
    if len(sys.argv) != 3:
        sys.exit("uso: hacer_guia.py GUIA.md CARPETA")
    fuente, carpeta = sys.argv[1], sys.argv[2]
    with open(fuente, encoding="utf-8") as f:
        texto = f.read()
    os.makedirs(carpeta, exist_ok=True)
    md = markdown.Markdown(extensions=["attr_list", "tables", "toc", "sane_lists"],
                           extension_configs={"toc": {"title": "Contenido", "toc_depth": "2-3"}},
                           output_format="html")
    cuerpo = md.convert(texto)
    titulo = re.search(r"^# (.+?)(\s*\{.*\})?$", texto, re.M).group(1)
    with open(os.path.join(carpeta, "index.html"), "w", encoding="utf-8") as f:
        f.write(PLANTILLA.format(titulo=html.escape(titulo), cuerpo=cuerpo))
    origen = os.path.dirname(os.path.abspath(fuente))
    for imagen in sorted(set(re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", texto))):
        ruta = os.path.join(origen, imagen)
        if not os.path.isfile(ruta):
            sys.exit(f"{fuente}: the picture {imagen} does not exist")
        shutil.copyfile(ruta, os.path.join(carpeta, os.path.basename(imagen)))

    def secciones(entradas):
        for e in entradas:
            yield e
            yield from secciones(e["children"])

    for s in secciones(md.toc_tokens):
        with open(os.path.join(carpeta, f"seccion-{s['id']}.html"), "w", encoding="utf-8") as f:
            f.write(REDIRECCION.format(id=s["id"], titulo=html.escape(html.unescape(s["name"]))))


if __name__ == "__main__":
    main()
