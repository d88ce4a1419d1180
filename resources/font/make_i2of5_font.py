#!/usr/bin/python3
"""Builds i2of5txt.ttf, the font I2OF5TXT that draws Interleaved 2 of 5 barcodes.

Usage: make_i2of5_font.py OUTPUT_PATH

A text written in this font is "(" + one character per digit pair + ")". The pair with
value p (00..99) is the character p + 48 when p <= 49 and p + 142 when p >= 50 (Latin-1),
"(" draws the start pattern and ")" the stop pattern. Every glyph is drawn from x = 0 and
advances by exactly its width in modules, so consecutive glyphs join into one symbol.

Sizing: a narrow module is 36 units of a 1000-unit em and a wide one three narrow modules,
so a pair (two digits of 2 wide + 3 narrow elements each) is 18 modules, 648 units.
Bars cover the whole line (descender to ascender) so labels stacked a little apart overlap
into one taller symbol.

Run it with Debian's /usr/bin/python3, which has python3-fonttools.
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = "I2OF5TXT"
UNITS_PER_EM = 1000
ASCENDER = 800
DESCENDER = -200
NARROW = 36
WIDE = 3 * NARROW

# Widths of the five elements of each digit (N narrow, W wide), the ITF standard table.
DIGIT_PATTERNS = [
    "NNWWN",  # 0
    "WNNNW",  # 1
    "NWNNW",  # 2
    "WWNNN",  # 3
    "NNWNW",  # 4
    "WNWNN",  # 5
    "NWWNN",  # 6
    "NNNWW",  # 7
    "WNNWN",  # 8
    "NWNWN",  # 9
]

# Start: narrow bar, narrow space, narrow bar, narrow space. Stop: wide bar, narrow space,
# narrow bar. Each element list alternates bar, space, bar, ... starting with a bar.
START_ELEMENTS = [NARROW, NARROW, NARROW, NARROW]
STOP_ELEMENTS = [WIDE, NARROW, NARROW]

# Fixed timestamps keep the output identical from build to build (seconds since 1904).
TIMESTAMP = 3786825600  # 2024-01-01


def width(code):
    return WIDE if code == "W" else NARROW


def pair_elements(p):
    """Bars carry the first digit of the pair, spaces the second, interleaved."""
    bars = DIGIT_PATTERNS[p // 10]
    spaces = DIGIT_PATTERNS[p % 10]
    elements = []
    for bar, space in zip(bars, spaces):
        elements.append(width(bar))
        elements.append(width(space))
    return elements


def pair_code_point(p):
    return p + 48 if p <= 49 else p + 142


def draw_bars(elements):
    """A glyph with a filled rectangle for every bar; returns (glyph, advance)."""
    pen = TTGlyphPen(None)
    x = 0
    for i, w in enumerate(elements):
        if i % 2 == 0:
            # Clockwise outer contour, as TrueType wants for filled areas.
            pen.moveTo((x, DESCENDER))
            pen.lineTo((x, ASCENDER))
            pen.lineTo((x + w, ASCENDER))
            pen.lineTo((x + w, DESCENDER))
            pen.closePath()
        x += w
    return pen.glyph(), x


def empty_glyph():
    return TTGlyphPen(None).glyph()


def build(output_path):
    glyph_order = [".notdef", "space", "start", "stop"]
    glyphs = {".notdef": empty_glyph(), "space": empty_glyph()}
    metrics = {".notdef": (2 * NARROW * 9, 0), "space": (2 * NARROW * 9, 0)}
    cmap = {0x20: "space"}

    for name, elements, char in (("start", START_ELEMENTS, "("), ("stop", STOP_ELEMENTS, ")")):
        glyph, advance = draw_bars(elements)
        glyphs[name] = glyph
        metrics[name] = (advance, 0)
        cmap[ord(char)] = name

    for p in range(100):
        name = "pair%02d" % p
        glyph, advance = draw_bars(pair_elements(p))
        glyph_order.append(name)
        glyphs[name] = glyph
        metrics[name] = (advance, 0)
        cmap[pair_code_point(p)] = name

    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENDER, descent=DESCENDER, lineGap=0)
    fb.setupHead(unitsPerEm=UNITS_PER_EM, created=TIMESTAMP, modified=TIMESTAMP)
    fb.setupNameTable(
        {
            "familyName": FAMILY,
            "styleName": "Regular",
            "uniqueFontIdentifier": FAMILY + " Regular",
            "fullName": FAMILY,
            "psName": FAMILY,
            "version": "Version 1.000",
        }
    )
    fb.setupOS2(
        fsType=0,  # installable embedding: PDFs may carry the font
        usWeightClass=400,
        usWinAscent=ASCENDER,
        usWinDescent=-DESCENDER,
        sTypoAscender=ASCENDER,
        sTypoDescender=DESCENDER,
        sTypoLineGap=0,
        achVendID="ORVE",
        ulUnicodeRange1=0b11,  # Basic Latin, Latin-1 Supplement
        ulCodePageRange1=1,  # Latin 1
    )
    fb.setupPost()
    fb.setupMaxp()
    fb.save(output_path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_i2of5_font.py OUTPUT_PATH")
    build(sys.argv[1])
