import os, sys, struct
out = sys.argv[1]; os.makedirs(out, exist_ok=True)
W = lambda v: struct.pack('<H', v & 0xFFFF)
def esc(pick, data=b'', out_size=0, no_in=False, no_out=False):
    return bytes([0, pick, 0xFF if no_in else 0]) + W(len(data)) + bytes([0xFF if no_out else 0, out_size]) + data
def esc_early(pick, data=b'', out_size=0):  # escapes before the document have no kind byte
    return esc(pick, data, out_size)[1:]
def text(s, lead=None, x=10, y=30, opaque=False, glyph=(6, 8)):
    units = s.encode('utf-16-le')
    b = bytes([1, 200 if lead is None else lead, len(s)]) + units + W(x) + W(y)
    for _ in range(min(len(s) + (0 if lead is None else 1), 6)):
        cx, cy = glyph
        b += bytes([cx - 1, cy - 1]) + b'\xff' * ((cx + 7) // 8 * cy)
    b += bytes([1 if opaque else 0]) + (bytes([2, 2, 20, 8]) if opaque else b'') + bytes([1])
    return b
def picture(w, h, grey, x=5, y=5):
    stride = ((w if grey else (w + 7) // 8) + 3) // 4 * 4
    return bytes([2, w - 1, h - 1, 1 if grey else 0]) + bytes((i * 37) & 0xFF for i in range(stride * h)) + W(x) + W(y)
def devmode(send_form, grey, orient=0, copies=0, small=True, w=60, l=40):
    return bytes([1, send_form, 1 if grey else 0, orient, copies, 1 if small else 0, w, l])
NODEV = bytes([0])
PAGE = bytes([3])
seeds = {
 'passthrough-cut': bytes([0]) + NODEV + bytes([1]) + esc_early(0, b'\x13\x00') + bytes([2]) + esc(2, W(3) + b'CT1') + esc(2, W(10) + b'\x1bQ2'),
 'barcode-mode': bytes([1]) + devmode(0, False) + bytes([0, 5]) + text('B12345', lead=0) + text('more') + text('', lead=2) + picture(16, 8, False) + text('plain'),
 'position-commands-sjis': bytes([2]) + devmode(1, False) + bytes([0, 3]) + text('\u30e9\u30d9\u30eb', lead=1) + picture(8, 8, True) + text('\u65e5\u672c', lead=1, x=50, y=60),
 'copies-and-technology': bytes([3]) + NODEV + bytes([2]) + esc_early(1, struct.pack('<I', 3), 4) + esc_early(3, b'', 63) + bytes([3]) + esc(0, b'\x11\x00') + esc(0, b'\x14\x00') + esc(3, b'', 16, no_out=True),
 'grey-bands-adaptive': bytes([4]) + devmode(2, True, 1, 1) + bytes([0, 6]) + text('label', opaque=True) + picture(30, 20, True) + PAGE + text('\x1bAB', lead=0) + picture(9, 9, False) + text('x', lead=2),
 'viewer-landscape': bytes([0]) + devmode(3, False, 1, 2) + bytes([0, 3]) + text('viewer') + picture(40, 40, False) + PAGE,
 'odd-escapes': bytes([1]) + NODEV + bytes([1]) + esc_early(250, b'\xff' * 5) + bytes([3]) + esc(2, b'\x05', 0) + esc(2, W(0xFFFF) + b'abc') + esc(0, b'\x13'),
}
for n, d in seeds.items(): open(os.path.join(out, n), 'wb').write(d)
