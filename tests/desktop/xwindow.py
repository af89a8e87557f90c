#!/usr/bin/env python3
"""Helpers of the desktop window test, standard library only.

  xwindow.py compare WINDOW.xwd REFERENCE.png [DIFF.ppm]
      Exit 0 when the window capture shows the reference picture (sampled at each stored
      pixel's centre, so any whole or fitted scale compares), 1 otherwise.
  xwindow.py close WINDOW_ID
      Ask the window to close as a window manager's close button does (WM_DELETE_WINDOW).
"""

import ctypes
import ctypes.util
import struct
import sys
import zlib


def read_png_rgb(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                raise ValueError(path + ": expected 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def read_xwd_rgb(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolours = fields[19]
    if bits_per_pixel != 32 or depth < 24:
        raise ValueError(path + ": expected a 24-bit true-colour capture")
    pixels = data[header_size + 12 * ncolours:]
    order = "<" if byte_order == 0 else ">"

    def shift_of(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    shifts = [shift_of(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + 4 * width]
        values = struct.unpack(order + "%dI" % width, line)
        out = bytearray()
        for v in values:
            out += bytes(((v >> shifts[0]) & 255, (v >> shifts[1]) & 255, (v >> shifts[2]) & 255))
        rows.append(bytes(out))
    return width, height, rows


def compare(capture, reference, diff_path=None):
    cw, ch, crows = read_xwd_rgb(capture)
    rw, rh, rrows = read_png_rgb(reference)
    if cw < rw // 2 or ch < rh // 2 or rw == 0 or rh == 0:
        print("capture %dx%d cannot show a %dx%d picture" % (cw, ch, rw, rh))
        return 1
    bad = 0
    diff = bytearray()
    for y in range(rh):
        cy = (2 * y + 1) * ch // (2 * rh)
        for x in range(rw):
            cx = (2 * x + 1) * cw // (2 * rw)
            want = rrows[y][3 * x:3 * x + 3]
            got = crows[cy][3 * cx:3 * cx + 3]
            same = want == got
            bad += not same
            diff += want if same else b"\xff\x00\xff"
    print("%d of %d pixels differ (capture %dx%d, picture %dx%d)" % (bad, rw * rh, cw, ch, rw, rh))
    if bad and diff_path:
        with open(diff_path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (rw, rh) + bytes(diff))
    return 0 if bad == 0 else 1


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def close(window_id):
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("cannot open the display")
        return 1
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window_id
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)
    return 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "compare":
        return compare(argv[2], argv[3], argv[4] if len(argv) > 4 else None)
    if len(argv) == 3 and argv[1] == "close":
        return close(int(argv[2], 0))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
