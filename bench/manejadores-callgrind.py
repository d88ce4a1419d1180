#!/usr/bin/env python3
"""Instructions spent in the program's own handlers during an edit, from a callgrind output
file recorded with --separate-callers deep enough to reach the function that plays the edit.

A handler is the program's code (namespace orve) that the toolkit calls: a slot, a lambda
connected to a signal, an event filter, an overridden event or editing function. Every
instruction run under a handler counts, the toolkit's calls it makes included, except the
toolkit's own implementation an override hands the event on to (an override of `event` calling
`QTableView::event`): that default work is what a plain widget does too, and it counts again
only where it calls back into the program. The calls the benchmark makes to drive the form are
not handlers.

    manejadores-callgrind.py CALLGRIND_OUT DRIVER_FUNCTION EDITS
"""
import re
import sys

archivo, conductor, ediciones = sys.argv[1], sys.argv[2], int(sys.argv[3])
nombres = {}


def nombre(texto):
    m = re.match(r"\((\d+)\)(?: (.*))?", texto)
    if not m:
        return texto
    if m.group(2):
        nombres[m.group(1)] = m.group(2)
    return nombres[m.group(1)]


def propio(f):
    return f.startswith("orve::")


def metodo(f):
    return f.split("(")[0].split("::")[-1]


def veredicto(cadena):
    """'programa', 'toolkit', 'conductor' (the benchmark's own calls into the program, as
    setting the current cell) or 'cortada' (the chain ends before it can tell)."""
    for i, f in enumerate(cadena):
        if conductor in f:
            return "toolkit"
        if propio(f):
            resto = cadena[i:]
            for j, g in enumerate(resto):
                if conductor in g:
                    return "conductor" if propio(resto[j - 1]) else "programa"
                if not propio(g):
                    return "programa"
            return "cortada"
        if i + 1 < len(cadena) and propio(cadena[i + 1]) and metodo(f) == metodo(cadena[i + 1]):
            return "toolkit"  # an override handing on to its base
    return "cortada"


costos = {"programa": 0, "toolkit": 0, "conductor": 0, "cortada": 0}
por_manejador = {}
cadena = None
saltar = False
for linea in open(archivo, encoding="utf-8", errors="replace"):
    if saltar:  # the inclusive cost of a call, counted at the callee
        saltar = False
        continue
    if linea.startswith("fn="):
        cadena = nombre(linea[3:].rstrip("\n")).split("'")
    elif linea.startswith("cfn="):
        nombre(linea[4:].rstrip("\n"))  # names are also first given at a call
    elif linea.startswith("calls="):
        saltar = True
    elif cadena and (linea[0].isdigit() or linea[0] in "+-*"):
        partes = linea.split()
        if len(partes) < 2:
            continue
        costo = int(partes[1])
        v = veredicto(cadena)
        costos[v] += costo
        if v == "programa":
            # the outermost program frame of the chain is the handler
            manejador = [f for f in cadena if propio(f) and conductor not in f][-1]
            por_manejador[manejador] = por_manejador.get(manejador, 0) + costo

for n, c in sorted(por_manejador.items(), key=lambda kv: -kv[1])[:12]:
    print(f"{c // ediciones:>9}  {n[:110]}")
print(f"{costos['toolkit'] // ediciones:>9}  toolkit's own work per edit")
print(f"{costos['conductor'] // ediciones:>9}  the benchmark's own calls into the program per edit")
if costos["cortada"]:
    print(f"{costos['cortada'] // ediciones:>9}  per edit under chains too deep to tell")
print(f"{costos['programa'] // ediciones:>9}  instructions per edit in the program's handlers")
