#!/usr/bin/python3
"""Makes the program's desktop icons from its emblem (resources/report/emblema.png).

hacer_iconos.py EMBLEMA CARPETA writes CARPETA/<n>x<n>/orve-tambrilo.png for the usual hicolor
sizes and CARPETA/scalable/orve-tambrilo.svg. The emblem is centred on a square transparent
canvas and scaled by area averaging. Only the standard library: the emblem is an 8-bit RGB or
RGBA PNG without interlacing.
"""
import base64
import os
import struct
import sys
import zlib

TAMANOS = (16, 22, 24, 32, 48, 64, 128, 256)
NOMBRE = "orve-tambrilo"


def leer_png(ruta):
    with open(ruta, "rb") as f:
        datos = f.read()
    if datos[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{ruta}: not a PNG")
    pos, idat = 8, b""
    while pos < len(datos):
        largo, tipo = struct.unpack(">I4s", datos[pos:pos + 8])
        cuerpo = datos[pos + 8:pos + 8 + largo]
        if tipo == b"IHDR":
            ancho, alto, bits, color, _, _, entrelazado = struct.unpack(">IIBBBBB", cuerpo)
        elif tipo == b"IDAT":
            idat += cuerpo
        pos += 12 + largo
    canales = {2: 3, 6: 4}.get(color)
    if bits != 8 or canales is None or entrelazado:
        sys.exit(f"{ruta}: only 8-bit RGB or RGBA without interlacing")
    crudo = zlib.decompress(idat)
    paso = ancho * canales
    filas, previa, i = [], bytearray(paso), 0
    for _ in range(alto):
        filtro, linea = crudo[i], bytearray(crudo[i + 1:i + 1 + paso])
        i += 1 + paso
        for x in range(paso):
            a = linea[x - canales] if x >= canales else 0
            b = previa[x]
            c = previa[x - canales] if x >= canales else 0
            if filtro == 1:
                linea[x] = (linea[x] + a) & 255
            elif filtro == 2:
                linea[x] = (linea[x] + b) & 255
            elif filtro == 3:
                linea[x] = (linea[x] + (a + b) // 2) & 255
            elif filtro == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                linea[x] = (linea[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        filas.append(linea)
        previa = linea
    pixeles = [[tuple(f[x * canales:x * canales + canales]) + ((255,) if canales == 3 else ())
                for x in range(ancho)] for f in filas]
    return ancho, alto, pixeles


def cuadrar(ancho, alto, pixeles):
    """The emblem centred on a transparent square."""
    lado = max(ancho, alto)
    x0, y0 = (lado - ancho) // 2, (lado - alto) // 2
    cuadro = [[(0, 0, 0, 0)] * lado for _ in range(lado)]
    for y in range(alto):
        for x in range(ancho):
            cuadro[y0 + y][x0 + x] = pixeles[y][x]
    return lado, cuadro


def escalar(lado, cuadro, n):
    """Area averaging with premultiplied alpha: each target pixel is the mean of what it covers."""
    escala = lado / n
    salida = []
    for ty in range(n):
        fila = []
        ya, yb = ty * escala, (ty + 1) * escala
        for tx in range(n):
            xa, xb = tx * escala, (tx + 1) * escala
            suma = [0.0, 0.0, 0.0, 0.0]
            area = 0.0
            for sy in range(int(ya), min(lado, int(yb) + 1)):
                wy = min(yb, sy + 1) - max(ya, sy)
                if wy <= 0:
                    continue
                for sx in range(int(xa), min(lado, int(xb) + 1)):
                    wx = min(xb, sx + 1) - max(xa, sx)
                    if wx <= 0:
                        continue
                    w = wx * wy
                    r, g, b, a = cuadro[sy][sx]
                    suma[0] += r * a * w
                    suma[1] += g * a * w
                    suma[2] += b * a * w
                    suma[3] += a * w
                    area += w
            alfa = suma[3] / area if area else 0
            if suma[3]:
                fila.append(tuple(round(c / suma[3]) for c in suma[:3]) + (round(alfa),))
            else:
                fila.append((0, 0, 0, 0))
        salida.append(fila)
    return salida


def escribir_png(ruta, pixeles):
    n = len(pixeles)
    crudo = b"".join(b"\x00" + bytes(c for p in fila for c in p) for fila in pixeles)

    def trozo(tipo, cuerpo):
        return (struct.pack(">I", len(cuerpo)) + tipo + cuerpo +
                struct.pack(">I", zlib.crc32(tipo + cuerpo) & 0xFFFFFFFF))

    with open(ruta, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(trozo(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)))
        f.write(trozo(b"IDAT", zlib.compress(crudo, 9)))
        f.write(trozo(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("uso: hacer_iconos.py EMBLEMA CARPETA")
    emblema, carpeta = sys.argv[1], sys.argv[2]
    lado, cuadro = cuadrar(*leer_png(emblema))
    for n in TAMANOS:
        destino = os.path.join(carpeta, f"{n}x{n}")
        os.makedirs(destino, exist_ok=True)
        escribir_png(os.path.join(destino, NOMBRE + ".png"), escalar(lado, cuadro, n))
    # The scalable icon holds the largest drawing, smoothed by whoever scales it.
    grande = os.path.join(carpeta, "256x256", NOMBRE + ".png")
    with open(grande, "rb") as f:
        imagen = base64.b64encode(f.read()).decode("ascii")
    os.makedirs(os.path.join(carpeta, "scalable"), exist_ok=True)
    with open(os.path.join(carpeta, "scalable", NOMBRE + ".svg"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" '
                'xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="256" height="256" viewBox="0 0 256 256">\n'
                '  <title>ORVE-TAMBRILO</title>\n'
                f'  <image width="256" height="256" xlink:href="data:image/png;base64,{imagen}"/>\n'
                '</svg>\n')


if __name__ == "__main__":
    main()
