#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/: the shipped
data files and small fixtures, each in the input form of its target.
    python3 tests/fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")


def shipped(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# The field reader: byte 0 the number of calls, then a byte per call (0 string,
# 1 integer), then the file.
S, I = 0, 1


def fields(calls, text):
    return bytes([len(calls)] + calls) + text


write("field_reader", "palette", fields([I] * 48, shipped("defpal.tcr")))
write("field_reader", "info", fields([S, S, I, I, I, S], shipped("info.twc")))
write("field_reader", "app2", fields([S, S, I, I, I, S], shipped("app2.twc")))
write("field_reader", "quoted", fields([S, S, S, I], b'"a, b\r\nc" ,  x  \t \r\n"q"z,7\r\n'))
write("field_reader", "lf_lines", fields([I, I, S, S], b"63\n0\nab\ncd\n\r\n"))
write("field_reader", "ctrl_z", fields([I, I, I], b"1,2\x1a3,4\r\n"))
write("field_reader", "numbers", fields([I] * 16,
      b"&HFF,&o17,&777,1E2,2.5,-2.5,3.5,-32768,32767%,1.5#,7!,"
      b"12&,  \t\n 7,1D4,.5,1e-1000\r\n"))
write("field_reader", "mismatch", fields([I, I], b"1.5%,32768\r\n"))
write("field_reader", "overflow", fields([I], b"99999999999999999999\r\n"))
write("field_reader", "nuls", fields([S, I, S], b"a\0b,1\0 2\0,\"x\0y\"\r\n"))

# The palette file as it is.
write("palette", "shipped", shipped("defpal.tcr"))
write("palette", "short", b"1,2,3\r\n4,5\r\n")
write("palette", "wrapping", b"-1,64,127\r\n" + b"0,0,0\r\n" * 15)
write("palette", "lf_only", b"1\n2\n3\n" * 16)
write("palette", "overflow", b"32768,0,0\r\n")


# Content files: the kind, the text, x and y offsets, colour and font name.
def content(text, x, y, colour, font, kind=b"Text"):
    return b"%s\r\n\"%s\"\r\n%d\r\n%d\r\n%d\r\n%s\r\n" % (kind, text, x, y, colour, font)


write("content", "info", shipped("info.twc"))
write("content", "app2", shipped("app2.twc"))
write("content", "markup", content(b"$bB$b$uU$u$iI$i$c12C$c$$\r\r\tx\xff", 4, 3, 0, b"sansbold"))
write("content", "centred", content(b"one\rthree", -53, 0, 1, b"mssans"))
write("content", "right", content(b"r", -54, 0, 1, b"fixed"))
write("content", "other_kind", b"Note\r\n")
write("content", "kind_only", b"Text\r\n")
write("content", "missing_font", content(b"x", 0, 0, 0, b"nothere"))
write("content", "dotted_font", content(b"x", 0, 0, 0, b"mssans.fnt"))
write("content", "missing_dir", content(b"x", 0, 0, 0, b"sub\\x"))
write("content", "leaving_fonts", content(b"x", 0, 0, 0, b"..\\x"))
write("content", "far_offset", content(b"x", 32767, -32768, 99, b"mssans"))


# Fonts with a text: x, y, colour (16-bit), attributes (8-bit), the text's length
# (16-bit), the text, the font file.
def drawn(font, text, x=3, y=3, colour=0, attr=0):
    return struct.pack("<hhhBH", x, y, colour, attr, len(text)) + text + font


def font(records, words=()):
    body = b"\x00\x01" + b"".join(struct.pack("<hhi", *r) for r in records)
    return body + b"".join(struct.pack("<H", w) for w in words)


MARKUP = b"Files $bbold$b $uunder$u $iitalic$i $c12red$c0 $$5\rnext\t\xff$"
for name in ("mssans", "fixed", "sansbold"):
    write("font", name, drawn(shipped("fonts/%s.fnt" % name), MARKUP))
write("font", "centred", drawn(shipped("fonts/mssans.fnt"), b"wide line\rx", x=-1))
write("font", "right", drawn(shipped("fonts/fixed.fnt"), b"r\rlonger", x=-2, attr=7))
write("font", "shared_bitmap", drawn(font([(8, 2, 1027)] * 128, [0x8000, 0xC000]), b"AB C", 10, 20))
write("font", "header_only", drawn(b"\x00\x01", b"A"))
write("font", "bad_header", drawn(b"\x01\x00" + bytes(1024), b"A"))
write("font", "empty", drawn(b"", b"A"))
write("font", "rows_out_of_range", drawn(font([(8, -1, 1027)] * 128), b"A"))
write("font", "bitmap_pos_zero", drawn(font([(8, 1, 0)] * 128), b"A"))
write("font", "tall", drawn(font([(-3, 16383, 1027)] * 128, [0xFFFF] * 4), b"AA", y=-100, attr=3))
# A whole input's worth of glyphs 16383 rows tall: far more rows than the raster
# has, which must cost no more than the rows that show.
TALL = font([(1, 16383, 1027)] * 128, [0xFFFF] * 8)
write("font", "tall_long_text", drawn(TALL, b"A" * (4096 - 9 - len(TALL)), attr=7))

# Inputs longer than the windows files are read through: 16 KB for a text file,
# 64 KB for byte access. A field may hold 32767 bytes; one byte more is too many.
write("field_reader", "window_crossing", fields([S, I, S], b'"' + b"a" * 20000 + b'",7\r\nz\r\n'))
write("field_reader", "too_long", fields([S], b"b" * 33000 + b"\r\n"))
write("palette", "window_crossing", b"1,2,3\r\n" * 8 + b" " * 17000 + b"4,5,6\r\n" * 8)
write("content", "long_text", content(b"x" * 20000, 0, 0, 0, b"mssans"))
write("content", "too_long", content(b"y" * 33000, 0, 0, 0, b"mssans"))
# "A" reads a bitmap that crosses the end of the first 64 KB window, "B" one past it.
BIG = font([(8, 12, 65530)] * 34 + [(8, 12, 70001)] * 94)
BIG += bytes(65529 - len(BIG)) + struct.pack("<H", 0xFFFF) * 12
BIG += bytes(70000 - len(BIG)) + struct.pack("<H", 0xC003) * 12
write("font", "past_the_window", drawn(BIG, b"AB\rBA", attr=5))
